/*
 * Passes a master's work to its servants through files. The master writes the job values, the
 * closure with the shocks, and the set tables; the servant reads the job and set files back with
 * mgrjsl and mgrssl. The two sides agree on header names, types and sizes, so a change to a writer
 * needs the same change in its reader. Writers fill a staged file and publish it as their last
 * step, while readers stop the run when a header does not fit the servant's own counts. Results,
 * lists and tables travel through the shared model modules rather than as arguments.
 */
#include "multistep/servant_job_files.h"

#include <algorithm>
#include <limits>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kvbas1_variables.h"
#include "base/termination.h"
#include "base/installation_constants.h"
#include "base/run_control.h"
#include "base/units.h"
#include "base/os_services.h"
#include "files/file_suffixes.h"
#include "files/open_file.h"
#include "files/positioning.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/component_lists.h"
#include "har/har_files.h"
#include "har/get_routines.h"
#include "har/sequential_blocks.h"
#include "har/sequential_search.h"
#include "tables/condensation_tables.h"
#include "har/labelled_reads.h"
#include "har/metadata_queries.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"
#include "model/solution_storage.h"
#include "model/subset_maps.h"
#include "multistep/staged_file.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace servant_job_files {

namespace {

// While it lives, the double data of new headers reach the file as 8-byte reals.
class keep_doubles {
public:
    keep_doubles() : saved_(kvbas1_variables::vars().writehav3char) { kvbas1_variables::vars().writehav3char = "a"; }
    keep_doubles(const keep_doubles&) = delete;
    keep_doubles& operator=(const keep_doubles&) = delete;
    // The old setting comes back however the scope is left, so the object should live only as long
    // as the writes that need doubles.
    ~keep_doubles() { kvbas1_variables::vars().writehav3char = saved_; }

private:
    std::string saved_;
};

int32_t flag(bool b) { return b ? 1 : 0; }

// The rows x cols header must be just that size (and of type t), or the file is refused.
void check_size(std::string_view caller, int32_t unit, std::string_view header, char type, int32_t rows, int32_t cols,
                std::string_view file, std::string& errmes) {
    // dims starts as ones, so dimensions the header does not use pass the test that all beyond the
    // second are 1. A vector of n integers is asked for as n by 1.
    char found = type;
    int32_t numdim = 0, total = 0;
    size_array4 dims{};
    dims.fill(1);
    hahmd7(unit, header, true, true, true, type, found, numdim, dims, total, errmes);
    if (found != type || dims[0] != rows || dims[1] != cols ||
        !std::all_of(dims.begin() + 2, dims.end(), [](int32_t d) { return d == 1; })) {
        termination::error_stop(
            caller, "E-Header " + std::string(header) + " of the wrong size on Slave Job file " + std::string(file),
            termination::ordinary_error);
    }
}

int32_t read_integers(std::string_view caller, int32_t unit, std::string_view header, std::span<int32_t> values,
                      std::string_view file, std::string& errmes) {
    const auto n = static_cast<int32_t>(values.size());
    // The size is checked first because getimc then fills the caller's span. The span needs at
    // least one element, since the first is returned.
    check_size(caller, unit, header, 'i', n, 1, file, errmes);
    std::string lname(70, ' ');
    getimc(unit, header, values, n, 1, n, 1, lname, errmes);
    return values[0];
}

bool read_logical(std::string_view caller, int32_t unit, std::string_view header, std::string_view refusal,
                  std::string_view file, std::string& errmes) {
    int32_t value = 0;
    read_integers(caller, unit, header, std::span<int32_t>(&value, 1), file, errmes);
    // The inverse of flag: 1 is true, 0 is false, and another integer stops the run with the
    // caller's message.
    if (value != 0 && value != 1) termination::error_stop(caller, refusal, termination::ordinary_error);
    return value == 1;
}

}  // namespace

void write_job_file(std::string_view file, int32_t kmstsl, int32_t totrow, const job_values& v, bool rupiv,
                    std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWFSL"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "MGWFSL";
    auto& s = pvinc5::sol();
    if (kmstsl < 1 || kmstsl > 3) termination::error_stop(caller, "E-Unexpected KMSTSL", termination::internal_error);
    // Calculation 1 has its results in cumcol with mmnrow rows, calculations 2 and 3 in mstsol
    // with dim1_mstsol rows. Rows and subtotals are checked against the store that applies before
    // the file is started.
    const int32_t rdim = kmstsl == 1 ? s.mmnrow : s.dim1_mstsol;
    if (totrow < 0 || totrow > rdim || s.nsubto < 0 || s.nsubto > s.mmsbt || (kmstsl > 1 && kmstsl > s.dmstsl)) {
        termination::error_stop(caller, "E-Results store does not hold TOTROW rows", termination::internal_error);
    }
    multistep::staged_file job(caller, file, "SLJOBUN", "header", "Slave Job Info", errmes);
    const int32_t unit = job.unit();

    // Made 512 long to agree with the length given to putcv and with the buffer mgrjsl reads into.
    const std::string cmf = fixed::make(fixed::trim(v.mastercmffile), 512);
    putcv(unit, "MCMF", std::span<const std::string>(&cmf, 1), 1, 1, 1, 512, "Master Command file name", errmes);
    const auto put1 = [&](std::string_view header, int32_t value, std::string_view lname) {
        putiv(unit, header, std::span<const int32_t>(&value, 1), 1, 1, 1, 1, lname, errmes);
    };
    put1("LNZ1", v.use48 && rupiv ? v.lhsnz1 : 0, "LHSNZ1");
    putiv(unit, "NZBG", v.mmnz, 3, 1, 3, 1, "LHSNZ1", errmes);
    put1("US48", flag(v.use48), "USE48 - true if value is 1, false if value is 0");
    const std::array<int32_t, 2> ks = {v.ksint, v.ksinta};
    putiv(unit, "KSNT", ks, 2, 1, 2, 1, "KSINT", errmes);
    // mgrjsl takes these three by position, so their order is part of the file format.
    const std::array<double, 3> si = {v.sidone, v.silen, v.sitot};
    sizes15 dims{}, start{}, count{};
    dims.fill(1), start.fill(1), count.fill(1);
    dims[0] = 3, count[0] = 3;
    {
        // Kept as 8-byte reals: a fraction such as 1/3 narrowed to 4 bytes would set the
        // servant's steps off from the master's by a unit in the last place.
        const keep_doubles doubles;
        // The scope ends with this write, so the results in MSTS below go out under the setting
        // that was there before.
        putv3dv(unit, "SIDN", 1, dims, 3, si, start, count, "SIDONE, SILEN, SITOT (doubles)", false, errmes);
    }
    put1("CPDA", flag(v.cpdoac), "CPDOAC - true if value is 1, false if value is 0");
    put1("PSP1", flag(v.dopostsimpass1), "DoPostsimPass1 - true if value is 1, false if value is 0");
    // With no rows there is no MSTS header. The reader decides by its own totrow, so master and
    // servant must have the same number of rows.
    if (totrow > 0) {
        const std::string_view lname = "Endogenous results from first step (inc subtotals)";
        if (kmstsl == 1) {
            putrs(unit, "MSTS", s.cumcol.store(), s.mmnrow, s.mmsbt + 1, 1, 1, totrow, s.nsubto + 1, lname, errmes);
        } else {
            // mstsol holds the calculations side by side, each mmsbt + 1 columns wide. With mmsbt
            // = 2, calculation 3 starts at column (3 - 1) * 3 + 1 = 7, and with nsubto = 1 columns
            // 7 and 8 are written.
            putrs(unit, "MSTS", s.mstsol.store(), s.dim1_mstsol, (s.mmsbt + 1) * s.dmstsl, 1,
                  (kmstsl - 1) * (s.mmsbt + 1) + 1, totrow, s.nsubto + 1, lname, errmes);
        }
    }
    put1("P2L2", flag(v.piv2lh2valid), "PIV2LH2Valid - true if value is 1, false if value is 0");
    const std::array<int32_t, 2> cndx = {flag(v.cndwk_copied), v.tsxlst};
    putiv(unit, "CNDX", cndx, 2, 1, 2, 1, "CND Work file copied (1) or not (0), TSXLST", errmes);
    job.publish(errmes);
}

// Reads the part of the job file that action names and leaves the other fields of v as they were.
// cmffile and psp1 take one header each, ksint takes KSNT and SIDN, and rest takes those two again
// with the remaining headers. Each call opens and closes the file, so the values can be fetched in
// stages. Only rest uses totrow and fills the results store.
void mgrjsl(std::string_view action, std::string_view file, int32_t totrow, job_values& v, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRJSL"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "MGRJSL";
    const std::string_view act = fixed::trim(action);
    if (act != "cmffile" && act != "psp1" && act != "ksint" && act != "rest") {
        termination::error_stop(caller, "E-Unexpected ACTION: " + std::string(action), termination::internal_error);
    }
    const std::string fname(fixed::trim(file));
    // The servant's log shows neither the opening of its job file nor the headers read.
    const run_control::echo_off quiet_headers(errmes);
    bool echo_openings = false;
    // The present setting must be read before kvsefo changes it; it is put back after the job file
    // is closed.
    kvefo(echo_openings, errmes);
    kvsefo(false, errmes);
    multistep::published_file job(caller, fname, "SLJOBUN", "Slave Job", errmes);
    const int32_t unit = job.unit();

    if (act == "cmffile") {
        std::string cmf(512, ' ');
        int32_t nread = 0, chl = 0;
        std::string lname(70, ' ');
        getcvn(unit, "MCMF", std::span<std::string>(&cmf, 1), 1, 1, nread, chl, lname, errmes);
        if (nread != 1) {
            termination::error_stop(caller, "E-Header MCMF of the wrong size on Slave Job file " + fname,
                                    termination::ordinary_error);
        }
        fixed::assign(v.mastercmffile, fixed::trim(cmf));
    } else if (act == "psp1") {
        v.dopostsimpass1 =
            read_logical(caller, unit, "PSP1", "E-Unexpected integer value for MasterDoPostsimPass1", fname, errmes);
    } else {
        std::array<int32_t, 2> ks{};
        read_integers(caller, unit, "KSNT", ks, fname, errmes);
        if (ks[0] < 1 || ks[1] < 1) {
            termination::error_stop(caller, "E-Unexpected KSINT on Slave Job file " + fname,
                                    termination::ordinary_error);
        }
        v.ksint = ks[0];
        v.ksinta = ks[1];
        char found = 'r';
        int32_t numdim = 0, total = 0;
        size_array4 sizes{};
        sizes.fill(1);
        hahmd7(unit, "SIDN", true, true, true, 'r', found, numdim, sizes, total, errmes);
        if (total != 3) {
            termination::error_stop(caller, "E-Header SIDN of the wrong size on Slave Job file " + fname,
                                    termination::ordinary_error);
        }
        std::array<double, 3> si{};
        block_sizes dims{}, start{}, count{};
        dims.fill(1), start.fill(1), count.fill(1);
        dims[0] = 3, count[0] = 3;
        std::string lname(70, ' ');
        getv3dvc(unit, "SIDN", dims, si, 1, start, count, false, lname, errmes);
        v.sidone = si[0], v.silen = si[1], v.sitot = si[2];
        if (act == "rest") {
            v.cpdoac = read_logical(caller, unit, "CPDA", "E-Unexpected integer value for MasterCPDOAC", fname, errmes);
            int32_t lnz1 = 0;
            read_integers(caller, unit, "LNZ1", std::span<int32_t>(&lnz1, 1), fname, errmes);
            std::array<int32_t, 3> nz{};
            read_integers(caller, unit, "NZBG", nz, fname, errmes);
            // The four counts are read into locals first, so v receives none of them if one is
            // negative.
            if (lnz1 < 0 || std::any_of(nz.begin(), nz.end(), [](int32_t n) { return n < 0; })) {
                termination::error_stop(caller, "E-Negative store size on Slave Job file " + fname,
                                        termination::ordinary_error);
            }
            v.lhsnz1 = lnz1;
            v.mmnz = nz;
            v.use48 = read_logical(caller, unit, "US48", "E-Unexpected value for USE48", fname, errmes);
            auto& s = pvinc5::sol();
            // The servant's store must hold mmnrow rows by mmsbt + 1 columns. The product is
            // formed in 64 bits, as 100000 rows by 30000 columns would not fit in 32.
            if (totrow < 0 || totrow > s.mmnrow || s.nsubto < 0 || s.nsubto > s.mmsbt ||
                s.cumcol.size() < int64_t{s.mmnrow} * (s.mmsbt + 1)) {
                termination::error_stop(caller, "E-Results store does not hold TOTROW rows", termination::internal_error);
            }
            if (totrow > 0) {
                // nsubto is the servant's own here, so a file with another number of rows or
                // subtotals is refused before getrsc writes into the store.
                check_size(caller, unit, "MSTS", 'r', totrow, s.nsubto + 1, fname, errmes);
                // The results go into cumcol even where the master took them from mstsol.
                getrsc(unit, "MSTS", s.cumcol.store(), s.mmnrow, s.mmsbt + 1, 1, 1, totrow, s.nsubto + 1, lname,
                       errmes);
            }
            v.piv2lh2valid = read_logical(caller, unit, "P2L2", "E-Unexpected value for PIV2LH2Valid", fname, errmes);
            std::array<int32_t, 2> cndx{};
            read_integers(caller, unit, "CNDX", cndx, fname, errmes);
            if ((cndx[0] != 0 && cndx[0] != 1) || cndx[1] < 0) {
                termination::error_stop(caller, "E-Unexpected values of CNDX on Slave Job file " + fname,
                                        termination::ordinary_error);
            }
            v.cndwk_copied = cndx[0] == 1;
            v.tsxlst = cndx[1];
        }
    }
    job.close(errmes);
    kvsefo(echo_openings, errmes);
}

namespace {

[[noreturn]] void refuse_set_file(std::string_view what, std::string_view file) {
    termination::error_stop("MGRSSL", "E-" + std::string(what) + " on Slave Set file " + std::string(file),
                            termination::ordinary_error);
}

// Rows 1..n of a 64-bit table as 32-bit integers for the file.
std::vector<int32_t> narrowed(const mrmgcom1::column<int64_t>& c, int64_t n) {
    std::vector<int32_t> out;
    for (int64_t i = 1; i <= n; ++i) {
        // Rows count from 1 and the vector from 0, so row i becomes out[i - 1]. A value outside
        // the 32-bit range stops the run, since a cast would change it. With n = 0 the vector is
        // empty.
        const int64_t v = c(i);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            termination::error_stop("MGWFSL", "E-Subset map value too large for Slave Set file",
                                    termination::internal_error);
        }
        out.push_back(static_cast<int32_t>(v));
    }
    return out;
}

}  // namespace

// The file's order is OREX, ORND, SHCK, SHOC, then SHCI under cpdoac, and UVAL. The shocks are
// read from the master's open unit swkun and the lists come from the shared modules, so both must
// belong to the same run. The position of swkun has changed on return.
void write_servant_work_file(int32_t swkun, std::string_view file, bool cpdoac, float ulu28, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWFSL"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "MGWFSL";
    constexpr std::string_view blank_tag = "    ";
    const auto& c = pvinc1::vars();
    const auto& s = pvinc5::sol();
    int32_t mmrlr = 0;
    kvbnf1("mmrlr", mmrlr, errmes);

    // The shocks first, from the master's own file, into a store of the master's capacity.
    if (s.tshock < 0 || s.tshock > s.mmshk) {
        termination::error_stop(caller, "E-N1/TSHOCK problem", termination::internal_error);
    }
    std::vector<float> shock(static_cast<std::size_t>(std::max(s.mmshk, 1)), 0.0f);
    // The rewind makes the search for the tag start at the beginning of the file, wherever earlier
    // use left the unit.
    kvrew(swkun, errmes);
    std::string tempch = fixed::blanks(4);
    posfil(swkun, cpdoac ? "SHCI" : "SHOC", tempch, errmes);
    std::string tfilpb = fixed::blanks(4);
    int32_t n1 = 0;
    r1r1bd(swkun, "MMSHK", shock, 1, n1, blank_tag, tfilpb, errmes);
    // The count found in the block must agree with tshock, the number of shocks written to the
    // servant's file below.
    if (n1 != s.tshock) termination::error_stop(caller, "E-N1/TSHOCK problem", termination::internal_error);

    multistep::staged_file copy(caller, file, "SLSWKUN", "unformatted", "Slave Top-Solution", errmes);
    const int32_t unit = copy.unit();
    std::string echo = fixed::blanks(5);
    kveha(echo, errmes);
    kvseha("off", errmes);
    const std::vector<int32_t> none(1, 0);
    const auto list = [&](const auto& col) {
        // An empty store is passed as a single zero, so that the span has an element. The count
        // given before it still says how many belong to the list.
        return col.store().empty() ? std::span<const int32_t>(none) : std::span<const int32_t>(col.store());
    };
    wrptr(unit, "OREX", "4b", "Exogenous components (condensed only)", c.numcvc, c.excmp.store(), s.texlst,
          list(s.exlst), errmes);
    wrptr(unit, "ORND", "4b", "Endogenous components (condensed only)", c.numcvc, c.endcmp.store(), s.tndlst,
          list(s.endlst), errmes);
    wrptr(unit, "SHCK", "4b", "Shocked components (condensed only)", c.numcvc, c.shcomp.store(), s.tshlst,
          list(s.shlst), errmes);
    kvseha(fixed::trim(echo), errmes);
    const auto tag = [&](std::string_view t4) {
        // A tag is a record of its own that holds just the four characters.
        const int32_t ios = units::write_record(unit, {std::as_bytes(std::span(t4.data(), t4.size()))});
        if (ios != 0) termination::error_stop(caller, errmes, termination::write_error, ios, unit);
    };
    tag("SHOC");
    wr1r1b(unit, shock, 1, s.tshock, mmrlr, blank_tag, errmes);
    // SHCI repeats the values just written under SHOC, so both tags lead to the same shocks.
    if (cpdoac) {
        tag("SHCI");
        wr1r1b(unit, shock, 1, s.tshock, mmrlr, blank_tag, errmes);
    }
    tag("UVAL");
    const std::array<float, 1> u = {ulu28};
    wr1r1b(unit, u, 1, 1, mmrlr, blank_tag, errmes);
    copy.publish(errmes);
}

void copy_master_file(std::string_view from, std::string_view to, std::string& errmes) {
    // Records still in the program's buffers have to reach the file before it is copied by name.
    units::flush();
    kvcpfl(fixed::trim(from), fixed::trim(to), errmes);
}

void copy_auxiliary_files(std::string_view caller, std::string_view axsfil, std::string_view axtfil,
                          std::string_view servant_xs, std::string_view servant_xt, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWFSL"};
    kv_callinfo::call_frame frame(name);
    const std::string_view code = fixed::trim(caller);
    if (code != "mg" && code != "pv") {
        termination::error_stop("MGWFSL", "E-Unexpected CALLER:" + std::string(caller), termination::internal_error);
    }
    const bool mg = code == "mg";
    std::string xssuf = fixed::blanks(4), xtsuf = fixed::blanks(4);
    int32_t lsuf = 0;
    // The caller code picks the suffixes: axs and axt for mg, pvs and pvt for pv. Source and copy
    // get the same suffix, so the servant's names are passed without one.
    kvsuf(mg ? "axs" : "pvs", xssuf, lsuf, errmes);
    kvsuf(mg ? "axt" : "pvt", xtsuf, lsuf, errmes);
    const auto with = [](std::string_view file, const std::string& suffix) {
        return std::string(fixed::trim(file)) + std::string(fixed::trim(suffix));
    };
    copy_master_file(with(axsfil, xssuf), with(servant_xs, xssuf), errmes);
    copy_master_file(with(axtfil, xtsuf), with(servant_xt, xtsuf), errmes);
}

void write_set_file(std::string_view file, int32_t tpstel, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWFSL"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "MGWFSL";
    auto& m = mrmgcom1::vars();
    const auto& e = pvinc3::vars();
    const auto& p6 = pvinc6::vars();
    multistep::staged_file sets(caller, file, "SLSETUN", "header", "Slave Set", errmes);
    const int32_t unit = sets.unit();
    // Tables without entries get no header. mgrssl makes the same tests on its own counts, so both
    // sides must agree on numst, numss and numrd.
    if (m.numst > 0) {
        putiv(unit, "SSZ ", m.ssz.store(), m.numst, 1, m.numst, 1, "SSZ - set sizes", errmes);
        putiv(unit, "ELAD", m.stadd.store(), m.numst, 1, m.numst, 1, "ELAD", errmes);
    }
    if (tpstel < 0 || tpstel > e.stel.size()) {
        // Tested before putcv takes that many names from the store.
        termination::error_stop(caller, "E-TPSTEL beyond the element store", termination::internal_error);
    }
    if (tpstel > 0) putcv(unit, "STEL", e.stel.store(), tpstel, 1, tpstel, lengths::llstel, "STEL", errmes);
    // The map tables are 64-bit in memory and 32-bit in the file. An empty one gives no SSMP
    // header, which the reader takes as no entries.
    const std::vector<int32_t> ssmp = narrowed(p6.ssmp, p6.nssmp);
    if (!ssmp.empty()) {
        putiv(unit, "SSMP", ssmp, static_cast<int32_t>(ssmp.size()), 1, static_cast<int32_t>(ssmp.size()), 1, "SSMAP",
              errmes);
    }
    if (m.numss > 0) {
        const std::vector<int32_t> ssios = narrowed(m.ssios, m.numss);
        putiv(unit, "SSIO", ssios, m.numss, 1, m.numss, 1, "SSIOS", errmes);
    }
    // There is one entry more than there are subsets, so this header is written even when numss is
    // 0.
    const std::vector<int32_t> ssmpst = narrowed(m.ssmpst, int64_t{m.numss} + 1);
    putiv(unit, "SSMS", ssmpst, m.numss + 1, 1, m.numss + 1, 1, "SSMPST", errmes);
    if (m.numrd > 0) {
        putcv(unit, "RDTX", m.rdtxor.store(), m.numrd, 1, m.numrd, 1, "RDTXOR", errmes);
        putcv(unit, "RDLN", m.rdlnm.store(), m.numrd, 1, m.numrd, 70, "RDLNM", errmes);
    }
    sets.publish(errmes);
}

// The numbers of sets and subsets come from the servant's own tables, which must be set up before
// the call; the file supplies sizes, positions, element names and maps. The set and subset numbers
// are held in locals until they have passed their range tests. tpstelread returns the number of
// element names, 0 when the file has none.
void mgrssl(std::string_view file, int32_t& tpstelread, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRSSL"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "MGRSSL";
    auto& m = mrmgcom1::vars();
    auto& e = pvinc3::vars();
    auto& p6 = pvinc6::vars();
    const std::string fname(fixed::trim(file));
    multistep::published_file sets(caller, fname, "SLSETUN", "Slave Set", errmes);
    const int32_t unit = sets.unit();
    std::string lname(70, ' ');
    const auto count_of = [&](std::string_view header) {
        int32_t n = 0;
        hahmd0(unit, header, n, errmes);
        return n;
    };
    const auto integers = [&](std::string_view header, int32_t n) {
        std::vector<int32_t> v(static_cast<std::size_t>(std::max(n, 1)), 0);
        // With n = 0 the file is not asked, because the writer leaves out the header of an empty
        // table. Otherwise the header must have exactly the size the servant expects.
        if (n == 0) return std::vector<int32_t>();
        if (count_of(header) != n) refuse_set_file("Header " + std::string(header) + " of the wrong size", fname);
        getimc(unit, header, v, n, 1, n, 1, lname, errmes);
        return v;
    };

    // Everything is checked before the model tables change.
    const std::vector<int32_t> ssz = integers("SSZ ", m.numst);
    const std::vector<int32_t> elad = integers("ELAD", m.numst);
    // The master writes no names when its sets hold none, and no subset maps when its subsets
    // have no elements (sets read from headers of no elements).
    const int32_t tpstel = m.numst > 0 && har_files::file_has_header(unit, "STEL") ? count_of("STEL") : 0;
    for (int32_t i = 0; i < m.numst; ++i) {
        // The last element of a set is at elad + ssz - 1: position 5 with size 3 ends at 7, so
        // tpstel must be at least 7. An empty set at position 1 ends at 0 and passes even without
        // names. The sum is 64-bit, so a large position from the file cannot overflow it.
        if (ssz[i] < 0 || elad[i] < 1 || int64_t{elad[i]} + ssz[i] - 1 > tpstel) {
            refuse_set_file("Set size or element position out of range", fname);
        }
    }
    const int32_t nssmp = m.numss > 0 && har_files::file_has_header(unit, "SSMP") ? count_of("SSMP") : 0;
    const std::vector<int32_t> ssmp = integers("SSMP", nssmp);
    const std::vector<int32_t> ssios = integers("SSIO", m.numss);
    const std::vector<int32_t> ssmpst = integers("SSMS", m.numss + 1);
    // The maps need not lie in subset order (a set formula's subset gets its map when the
    // formula runs), so each start is checked on its own. SSIO is an intertemporal subset's
    // offset, "not set" (negative) for the others: no position to check.
    for (int32_t q = 0; q <= m.numss; ++q) {
        // A start of nssmp + 1 is accepted, as for a map without entries at the end: with nssmp =
        // 10, 11 passes and 12 is refused.
        if (ssmpst[q] < 1 || ssmpst[q] > nssmp + 1) {
            refuse_set_file("Subset map start out of range", fname);
        }
    }
    if (std::any_of(ssmp.begin(), ssmp.end(), [](int32_t v) { return v < 1; })) {
        refuse_set_file("Subset map entry out of range", fname);
    }

    // The model tables change from here on. The locals count from 0 and the tables from 1, hence
    // the shift.
    for (int32_t i = 0; i < m.numst; ++i) {
        m.ssz(i + 1) = ssz[i];
        m.stadd(i + 1) = elad[i];
    }
    tpstelread = tpstel;
    if (tpstel > 0) {
        mgincp(tpstel, e.mmel, "MMEL", errmes);
        int32_t nread = 0, chl = 0;
        getcvn(unit, "STEL", e.stel.store(), tpstel, 1, nread, chl, lname, errmes);
    }
    // The code given to allssm depends on whether a map store exists already. At least one place
    // is asked for, even when the file has no maps.
    if (p6.ssmp.allocated()) {
        pvinc6::allssm("d", std::max(nssmp, 1), errmes);
    } else {
        pvinc6::allssm("p", std::max(nssmp, 1), errmes);
    }
    p6.nssmp = nssmp;
    for (int32_t i = 0; i < nssmp; ++i) p6.ssmp(i + 1) = ssmp[i];
    for (int32_t q = 0; q < m.numss; ++q) m.ssios(q + 1) = ssios[q];
    for (int32_t q = 0; q <= m.numss; ++q) m.ssmpst(q + 1) = ssmpst[q];
    if (m.numrd > 0) {
        // RDTX is read straight into the table, so its count is tested first.
        if (count_of("RDTX") != m.numrd) refuse_set_file("Header RDTX of the wrong size", fname);
        int32_t nread = 0, chl = 0;
        getcvn(unit, "RDTX", m.rdtxor.store(), m.numrd, 1, nread, chl, lname, errmes);
    }
    sets.close(errmes);
}

}  // namespace servant_job_files
