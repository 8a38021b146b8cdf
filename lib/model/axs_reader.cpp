/*
 * Reads the head of an AXS/PVS file into an axs_head, checks it and passes its counts on to the
 * shared model tables. mgraxs goes first: it finds each marker, reads the records after it in the
 * file's order, and stops the run on a wrong version, a negative count or switches that do not go
 * together. refuse_counts_beyond then holds the same counts against a size in bytes, and
 * set_table_counts copies them into the shared state without any check of its own. The head
 * carries everything between the three steps.
 */
#include "model/axs_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "base/units.h"
#include "har/sequential_search.h"
#include "model/axt_reader_stores.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr std::string_view caller = "MGRAXS";

std::string file_of(int32_t unit) { return "'" + units::file_name(unit) + "'"; }

// The values of one data record, taken in order after its four leading characters.
class data_record {
public:
    // Reads one whole record and makes sure that it holds the four leading characters and
    // values_bytes more: three integers need 4 + 12 = 16 bytes. A longer record is accepted and
    // its tail ignored. The next_ functions do not check bounds, so a caller must not take more
    // than the values_bytes it announced here.
    data_record(int32_t unit, std::string_view marker, std::size_t values_bytes, std::string& errmes) {
        const int32_t ios = units::read_record(unit, bytes_);
        if (ios == units::iostat_end_of_file) {
            kv_output::kv_to_out('t', 0, " %% Unexpected end of file after marker '", marker, "' in file ",
                                 file_of(unit), ".");
            termination::error_stop(caller, errmes, termination::end_of_file_error, ios, unit);
        } else if (ios != 0) {
            termination::error_stop(caller, errmes, termination::read_error, ios, unit);
        } else if (bytes_.size() < 4 + values_bytes) {
            kv_output::kv_to_out('t', 0, " %% A record after marker '", marker, "' in file ", file_of(unit), " holds ",
                                 std::to_string(bytes_.size()), " bytes; ", std::to_string(4 + values_bytes),
                                 " expected.");
            termination::error_stop(caller, errmes, termination::read_error, units::iostat_bad_record, unit);
        }
        // An error hook may take the stop over; what is missing then reads as zeros.
        bytes_.resize(std::max(bytes_.size(), 4 + values_bytes));
    }

    int32_t next_int() {
        int32_t v = 0;
        // Copied rather than cast, since the offset in the byte buffer need not be aligned for an
        // integer. The bytes are taken in the machine's own order.
        std::memcpy(&v, bytes_.data() + at_, sizeof v);
        at_ += sizeof v;
        return v;
    }
    bool next_flag() { return next_int() != 0; }
    void next_text(std::string& field, std::size_t length) {
        fixed::assign(field, std::string_view(reinterpret_cast<const char*>(bytes_.data() + at_), length));
        at_ += length;
    }

private:
    std::vector<std::byte> bytes_;
    std::size_t at_ = 4;
};

// Reads one record per call, filling the fields in the order listed, which must be the file's
// order. The marker serves the error messages; it does not move the file.
void read_ints(int32_t unit, std::string_view marker, std::initializer_list<int32_t*> fields, std::string& errmes) {
    data_record r(unit, marker, 4 * fields.size(), errmes);
    for (int32_t* f : fields) *f = r.next_int();
}

using named_count = std::pair<std::string_view, int32_t>;

// The counts that size the model tables, and those of the program's own actions (NEQPG to
// NEQSTP), to which the run adds the Command file's statements: a WRITE or DISPLAY count below
// 0 would leave the program's own statements undone in a run that ends well.
std::vector<named_count> table_counts(const axs_head& h) {
    // Both the check for negative counts and refuse_counts_beyond walk this list, so a count left
    // out of it is checked by neither.
    return {{"NUMCVC", h.numcvc}, {"XCVCSN", h.xcvcsn}, {"NUMBVC", h.numbvc}, {"XBVCSN", h.xbvcsn},
            {"NUMIG", h.numig}, {"TCSRIG", h.tcsrig}, {"TCSMVC", h.tcsmvc}, {"NUMIN", h.numin},
            {"NUMFM", h.numfm}, {"TOPEQOCCINFO", h.topeqoccinfo}, {"TOPVCOCCINFO", h.topvcoccinfo},
            {"MXPVRS", h.mxpvrs}, {"MXPVIS", h.mxpvis}, {"MXPVLG", h.mxpvlg}, {"MXPVOP", h.mxpvop},
            {"MXPVIN", h.mxpvin}, {"MXPVRC", h.mxpvrc}, {"MXPVIC", h.mxpvic}, {"MXPVNS", h.mxpvns},
            {"MXPVSTR", h.mxpvstr}, {"NUMCS", h.numcs}, {"NUMVC", h.numvc}, {"NUMEQ", h.numeq},
            {"NUMFL", h.numfl}, {"NUMST", h.numst}, {"NUMSS", h.numss}, {"NUMRD", h.numrd},
            {"NUMWR", h.numwr}, {"NUMDS", h.numds}, {"NVCSTN", h.nvcstn}, {"NEQSTN", h.neqstn},
            {"NCSSTN", h.ncsstn}, {"NUMAS", h.numas}, {"NUMTR", h.numtr}, {"NUMCP", h.numcp},
            {"NEQPG", h.neqpg}, {"NDSPG", h.ndspg}, {"NWRPG", h.nwrpg}, {"TNUMCE", h.tnumce},
            {"NEQSTP", h.neqstp}};
}

[[noreturn]] void refuse_count(int32_t unit, const named_count& count, std::string_view why, std::string& errmes) {
    kv_output::kv_to_out('t', 0, " %% Count ", count.first, " = ", std::to_string(count.second), " on AXS/PVS file ",
                         file_of(unit), why);
    fixed::assign(errmes, "E-Bad count on AXS/PVS file");
    termination::error_stop(caller, errmes, termination::ordinary_error);
}

[[noreturn]] void refuse_version(int32_t rqvno, int32_t vnofl, std::string& errmes) {
    kv_output::kv_to_out('t', 0, " [RQVNO=", std::to_string(rqvno), " but version number on AXS/PVS file is ",
                         std::to_string(vnofl), ".]");
    kv_output::kv_to_out_1('t', 0,
                           R"(\\n %% This AXS/PVS file must have been written by a different version of MIRTA.\\n   It is not compatible with the program you are running.)");
    kv_output::kv_to_out_1('t', 0, R"(\\n You need to rerun the current version of MIRTA first.)");
    fixed::assign(errmes, "E-Incompatible Auxiliary files");
    termination::error_stop(caller, errmes, termination::ordinary_error);
}

// The switches that the library relies on: a statement file whose switches no program of this
// library has is damaged or foreign, refused here before a later check takes it for an
// inconsistency of the program.
void refuse_foreign_flags(int32_t unit, const axs_head& h, std::string& errmes) {
    // The first case that applies is the one reported. Each case sets the reason for the printed
    // line and the message in errmes, and the final else is the way out for a head in order.
    std::string why;
    if (h.lowmem) {
        why = "LOWMEM is true";
        fixed::assign(errmes, "E-LOWMEM and RUNTSS incompatible");
    } else if (!h.pgdoeq && h.numeq > 0) {
        // The equations' tables are read, and the simulation made, only with PGDOEQ.
        why = "PGDOEQ is false and NUMEQ is " + std::to_string(h.numeq);
        fixed::assign(errmes, "E-Program flag inconsistency");
    } else if (h.ucshm) {
        why = "UCSHM is true";
        fixed::assign(errmes, "E-Expect UCSHM false");
    } else if (h.pgdoeq && (h.ndewk || h.pgdost || !h.pcshm || !h.skpsmd)) {
        why = "PGDOEQ is true with NDEWK, PGDOST true or PCSHM, SKPSMD false";
        fixed::assign(errmes, "E-Program flag inconsistency");
    } else if (!h.skpsmd && h.neqpg > 0) {
        // With PGDOEQ true, a false SKPSMD has already been caught above, so this case is reached
        // just with PGDOEQ false.
        why = "SKPSMD is false and NEQPG is " + std::to_string(h.neqpg);
        fixed::assign(errmes, "E-SKPSMD problem");
    } else {
        return;
    }
    kv_output::kv_to_out('t', 0, " %% Switches of AXS/PVS file ", file_of(unit), ": ", why, ".");
    termination::error_stop(caller, errmes, termination::ordinary_error);
}

}  // namespace

void mgraxs(int32_t axsun, int32_t rqvno, axs_head& h, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRAXS"};
    kv_callinfo::call_frame frame(name);
    std::string tempch(4, ' ');

    bool found = false;
    // The version comes before all else, because the layout read below is the one that belongs to
    // rqvno. psfils reports a missing marker in found, so a file without one ends in
    // refuse_version with -1 as its version.
    psfils(axsun, "XSVN", tempch, found, errmes);
    // Shown as the file's version when the file has none.
    int32_t vnofl = -1;
    if (found) read_ints(axsun, "XSVN", {&vnofl}, errmes);
    if (!found || vnofl != rqvno) return refuse_version(rqvno, vnofl, errmes);
    h.vnofl = vnofl;

    posfil(axsun, "BENF", tempch, errmes);
    // Five records follow this one marker, with 4, 3, 1, 1 and 2 integers. Merging or reordering
    // the calls would put values into the wrong fields.
    read_ints(axsun, "BENF", {&h.numcvc, &h.xcvcsn, &h.numbvc, &h.xbvcsn}, errmes);
    read_ints(axsun, "BENF", {&h.numig, &h.tcsrig, &h.tcsmvc}, errmes);
    read_ints(axsun, "BENF", {&h.numin}, errmes);
    read_ints(axsun, "BENF", {&h.numfm}, errmes);
    read_ints(axsun, "BENF", {&h.topeqoccinfo, &h.topvcoccinfo}, errmes);

    posfil(axsun, "PVEN", tempch, errmes);
    read_ints(axsun, "PVEN",
              {&h.mxpvrs, &h.mxpvis, &h.mxpvlg, &h.mxpvop, &h.mxpvin, &h.mxpvrc, &h.mxpvic, &h.mxpvns, &h.mxpvstr},
              errmes);

    posfil(axsun, "BPNF", tempch, errmes);
    {
        // 17 switches of four bytes each, so the record must hold at least 4 + 68 = 72 bytes.
        // Their order here is their order in the file.
        const std::initializer_list<bool*> flags = {&h.pgdods, &h.pgdoeq, &h.pgdoud, &h.skpsmd, &h.pgdsim, &h.pgdost,
                                                    &h.lowmem, &h.pgdowr, &h.ndewk,  &h.extuf,  &h.extif,  &h.anyinu,
                                                    &h.ucshm,  &h.pcshm,  &h.oldtx,  &h.pgdoas, &h.allexs};
        data_record r(axsun, "BPNF", 4 * flags.size(), errmes);
        for (bool* f : flags) *f = r.next_flag();
    }
    read_ints(axsun, "BPNF",
              {&h.numcs, &h.numvc, &h.numeq, &h.numfl, &h.numst, &h.numss, &h.numrd, &h.numwr, &h.numds, &h.nvcstn,
               &h.neqstn, &h.ncsstn, &h.numas, &h.numtr, &h.numcp},
              errmes);
    // pgdocp is not among the switches read above: it is cleared when there is nothing to count,
    // and otherwise keeps the value the caller gave it.
    if (h.numcp == 0) h.pgdocp = false;
    read_ints(axsun, "BPNF", {&h.neqpg, &h.ndspg, &h.nwrpg, &h.tnumce, &h.neqstp}, errmes);
    {
        data_record r(axsun, "BPNF", 512, errmes);
        r.next_text(h.inffil, 512);
    }
    {
        data_record r(axsun, "BPNF", 40, errmes);
        r.next_text(h.datexs, 40);
    }

    // The negative counts are refused first, so the switch checks that follow can take a count
    // that is not above 0 as exactly 0.
    for (const named_count& count : table_counts(h)) {
        if (count.second < 0) refuse_count(axsun, count, " is negative.", errmes);
    }
    refuse_foreign_flags(axsun, h, errmes);

    // Keeps a second copy of the file's own counts and switches, made after the checks, so that a
    // later change to numig or numds leaves numigo and numdso as they were read.
    h.numigo = h.numig;
    h.numdso = h.numds;
    h.numwro = h.numwr;
    h.numtro = h.numtr;
    h.numaso = h.numas;
    h.numflo = h.numfl;
    h.dodso = h.pgdods;
    h.dowro = h.pgdowr;
    h.doaso = h.pgdoas;
    h.naspg = h.numas;
}

void refuse_counts_beyond(int32_t axsun, const axs_head& h, int64_t bytes, std::string& errmes) {
    for (const named_count& count : table_counts(h)) {
        // A count equal to bytes still passes: with bytes = 5000, a NUMST of 5000 is accepted and
        // 5001 stops the run. The comparison is made in 64 bits, so a large byte total is not cut.
        if (count.second > bytes) {
            refuse_count(axsun, count, " is larger than its description files can describe.", errmes);
        }
    }
}

void set_table_counts(const axs_head& h) {
    auto& v = mrmgcom1::vars();
    v.numig = h.numig;
    v.tcsrig = h.tcsrig;
    v.numfm = h.numfm;
    v.numcs = h.numcs;
    v.ncsstn = h.ncsstn;
    v.numst = h.numst;
    v.numss = h.numss;
    v.numfl = h.numfl;
    v.numrd = h.numrd;
    v.numwr = h.numwr;
    v.numds = h.numds;
    v.numtr = h.numtr;
    v.numvc = h.numvc;
    v.nvcstn = h.nvcstn;
    v.tcsmvc = h.tcsmvc;
    v.numeq = h.numeq;
    v.neqstn = h.neqstn;
    v.topeqoccinfo = h.topeqoccinfo;
    v.topvcoccinfo = h.topvcoccinfo;
    // These four counts live in the state of other modules, not in mrmgcom1, but must come from
    // the same head to agree with the tables above.
    pvinc1::vars().numcvc = h.numcvc;
    pvinc1::vars().numbvc = h.numbvc;
    pvinc5::vars().numin = h.numin;
    pvcomp::vars().numcp = h.numcp;
}
