// The Equations file's matrix block read back in either style.
#include "simfiles/equations_file_read.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "base/kvbas1_variables.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "files/positioning.h"
#include "files/sequential_files.h"
#include "har/get_routines.h"
#include "har/har_files.h"
#include "har/model_headers.h"
#include "har/read_write_error_handler.h"
#include "har/sequential_blocks_common.h"
#include "har/sequential_search.h"
#include "har/style_columns.h"
#include "har/write_style.h"

namespace {

constexpr std::string_view caller = "RDEQ4";
constexpr std::string_view fill = "    ";

int32_t clamp4(int64_t n) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(n, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
int64_t capacity_of(auto arr) { return static_cast<int64_t>(arr.size()); }
std::string text(int64_t n) { return m_str::str_from_int8(n).chars(); }

// The Equations file being read, in the style it records.
struct eq4_file {
    int32_t unit;
    bool ha;
    std::string& errmes;

    // Every refusal says which file it is about.
    void name_it() const { kviefn(0, unit, "Cannot use the matrix on the Equations file", errmes); }

    // The number of values of a header, which must be there; a "4b" file is left just behind
    // the tag, at the values.
    int32_t values_of(std::string_view header) const {
        bool found = false;
        int32_t n = 0;
        rhmdv2(unit, ha ? "ha" : "4b", header, true, found, n, errmes);
        return n;
    }

    // A count on the file beyond the caller's array: the parameter report naming the
    // capacity, ending with `stop_text` or, when it is empty, with the parameter report's own
    // text, as the block readers end it; the user's error either way (a damaged file).
    void check_capacity(int64_t need, int64_t have, std::string_view name, std::string_view stop_text) const {
        if (need <= have) return;
        name_it();
        if (stop_text.empty()) incpar(need, have, name, errmes, termination::reached_by_input);
        kv_output::kv_to_out('t', 0, "\\\\n (Parameter problem with '", fixed::trim(name),
                             "'.)\\\\n (Current value is ", text(have), " but should be at least ", text(need),
                             ".)\\\\n");
        // The caller's arrays are as long as the file's own counts say: the file is damaged.
        error_text::stop_with_errmes(caller, stop_text, termination::reached_by_input, errmes);
    }

    // Counts of the file that must agree.
    void expect_count(int64_t n, int64_t want, std::string_view header, std::string_view stop_text) const {
        if (n == want) return;
        name_it();
        kv_output::kv_to_out('t', 0, " (It holds ", text(n), " where ", text(want), " are needed.)");
        read_write_error_handler::refuse_file_header(caller, unit, header, stop_text, errmes);
    }

    // The matrix does not describe itself: reported, then the plain error.
    [[noreturn]] void refuse(std::initializer_list<std::string> lines) const {
        name_it();
        for (const std::string& line : lines) kv_output::kv_to_out_1('t', 0, line);
        error_text::stop_with_errmes(caller, "E--TYPE: 2", termination::ordinary_error, errmes);
    }
};

int32_t rows_4b(const eq4_file& f, std::string_view who = caller) {
    std::string tempch = fixed::blanks(4);
    posfil(f.unit, "NROW", tempch, f.errmes);
    std::vector<std::byte> record;
    int32_t ios = sequential_blocks::read_next_record(f.unit, record);
    if (ios == 0 && record.size() < fill.size() + sizeof(int32_t)) ios = units::iostat_bad_record;
    if (ios != 0) {
        stop_on_read_failure(who,
                             ios == units::iostat_end_of_file ? "E--END OF FILE DURING READ" : "E--READ ERROR", ios,
                             f.unit, f.errmes);
    }
    const std::string head(reinterpret_cast<const char*>(record.data()), fill.size());
    if (head != fill) {
        read_write_error_handler::refuse_file_header(who, f.unit, "NROW", "E--TYPE: 3  POSITION: 110", f.errmes);
    }
    int32_t r = 0;
    std::memcpy(&r, record.data() + fill.size(), sizeof r);
    return r;
}

int32_t rows_ha(const eq4_file& f) {
    int32_t r = 0;
    int32_t nrread = 0;
    int32_t ncread = 0;
    std::string lname = fixed::blanks(70);
    getivn(f.unit, "NROW", std::span(&r, 1), 1, 1, nrread, ncread, lname, f.errmes);
    f.expect_count(int64_t{nrread} * ncread, 1, "NROW", "E--TYPE: 3  POSITION: 120");
    return r;
}

// A header that may be missing: its number of values, -1 when it is absent.
int32_t optional_values(const eq4_file& f, std::string_view header, bool& found) {
    int32_t n = -1;
    rhmdv2(f.unit, f.ha ? "ha" : "4b", header, false, found, n, f.errmes);
    return found ? n : -1;
}

// EQLB as the file's style holds it: a header in the index, or a tag record in "4b".
bool has_labels(const eq4_file& f) {
    if (f.ha) return har_files::file_has_header(f.unit, "EQLB");
    bool found = false;
    psfils(f.unit, "EQLB", kvbas1_variables::vars().tfilpb, found, f.errmes);
    return found;
}

}  // namespace

void rdeq4(int32_t eqsuni, const eq4_matrix_arrays& to, int32_t entst, int32_t ptrst, std::string& model,
           int32_t& versio, std::string& modeli, int32_t& nvar, int32_t& nequat, int32_t& totnz, int32_t& totnum,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"RDEQ4"};
    kv_callinfo::call_frame frame(name);
    tstlei(1, entst, "E 3 100", errmes);
    tstlei(1, ptrst, "E 3 105", errmes);
    std::string style = "  ";
    kvflwt("rd", eqsuni, style, errmes);
    const eq4_file f{eqsuni, style == "ha", errmes};

    rmodel(eqsuni, true, style, model, versio, modeli, errmes);
    // Names and counts go to both arrays, so neither may be shorter than the file's list.
    f.check_capacity(f.values_of("VARS"), std::min(capacity_of(to.var), capacity_of(to.ncomp)), to.mmvnme_name, "");
    kvrew(eqsuni, errmes);  // the tag search then finds VARS again without passing the whole file
    int32_t mmaxle = 0;
    rdvars(eqsuni, true, style, to.mmvnme_name, mmaxle, nvar, to.var, to.ncomp, errmes);

    int64_t columns = 0;
    for (int32_t k = 0; k < nvar; ++k) columns += to.ncomp[static_cast<std::size_t>(k)];
    f.check_capacity(int64_t{ptrst} + columns, capacity_of(to.colptr), to.mmtcol_name, "E-MMTCOL too small");
    totnum = clamp4(columns);

    nequat = f.ha ? rows_ha(f) : rows_4b(f);
    f.check_capacity(nequat, to.mmtote, to.mmtote_name, "E-MMTOTE too small");
    if (nequat < 0) f.refuse({" (Its number of equations is " + text(nequat) + ".)"});
    kv_output::kv_to_out('t', 0, " The model has ", text(totnum), " variables and ", text(nequat), " equations.");

    const int32_t nz = f.values_of("NONZ");
    f.check_capacity(int64_t{entst} + nz - 1, capacity_of(to.a), to.llicn_name, "");
    totnz = style_columns::read_reals(eqsuni, f.ha, "NONZ", to.a, entst, to.llicn_name, caller, errmes);
    f.check_capacity(int64_t{entst} + f.values_of("RPOS") - 1, capacity_of(to.irn), to.llirn_name, "");
    f.expect_count(style_columns::read_ints(eqsuni, f.ha, "RPOS", to.irn, entst, to.llirn_name, caller, errmes),
                   totnz, "RPOS", "E--TYPE: 3  POSITION: 130");
    f.check_capacity(int64_t{ptrst} + f.values_of("CPTR") - 1, capacity_of(to.colptr), to.mmtcol_name, "");
    f.expect_count(style_columns::read_ints(eqsuni, f.ha, "CPTR", to.colptr, ptrst, to.mmtcol_name, caller, errmes),
                   columns, "CPTR", "E--TYPE: 3  POSITION: 140");

    // From here every position lies inside the arrays: the capacities were checked.
    const auto at = [](std::span<int32_t> v, int64_t k) -> int32_t& { return v[static_cast<std::size_t>(k - 1)]; };
    at(to.colptr, int64_t{ptrst} + totnum) = totnz + 1;
    for (int64_t i = entst; i < int64_t{entst} + totnz; ++i) {
        const int32_t row = at(to.irn, i);
        if (row >= 1 && row <= nequat) continue;
        f.refuse({"\\\\n **STOP because a row is out of range.", " When I = " + text(i) + " IRN(I) = " + text(row),
                  " but number of equations is " + text(nequat) + ".\\\\n"});
    }
    for (int64_t j = ptrst; j < int64_t{ptrst} + totnum; ++j) {
        const int32_t here = at(to.colptr, j);
        const int32_t next = at(to.colptr, j + 1);
        if (here >= 1 && here <= next) continue;
        f.refuse({" **STOP because inconsistent column pointer (COLPTR) input.",
                  " When I = " + text(j) + " COLPTR(I) = " + text(here),
                  " but COLPTR(I+1) = " + text(next) + ".\\\\n"});
    }
    // The closing pointer moves with the others, so that every column ends where the next begins.
    if (entst > 1) {
        for (int64_t j = ptrst; j <= int64_t{ptrst} + totnum; ++j) at(to.colptr, j) += entst - 1;
    }
}

void rdneq(int32_t eqsun, bool knowreadtype, std::string_view readtype, equations_file_counts& counts,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"RDNEQ"};
    kv_callinfo::call_frame frame(name);
    std::string style = fixed::make(readtype, 2);
    if (!knowreadtype) kvflwt("rd", eqsun, style, errmes);
    if (style != "ha" && style != "4b") {
        error_text::stop_with_errmes("RDNEQ", "E-Unexpected ThisReadType:" + style, termination::internal_error,
                                     errmes);
    }
    counts = equations_file_counts{};
    rdneqsl(eqsun, true, style, counts.sets, errmes);
    const eq4_file f{eqsun, style == "ha", errmes};
    counts.nrow = f.ha ? rows_ha(f) : rows_4b(f, "RDNEQ");
    counts.nz = f.values_of("NONZ");
    counts.ncol = f.values_of("CPTR");
    bool have_names = false, have_sets = false;
    if (f.ha) {
        counts.numeq = f.values_of("EQNM");
        counts.neqstn = f.values_of("EQAR");
        have_names = have_sets = true;
    } else {
        counts.numeq = optional_values(f, "EQNM", have_names);
        counts.neqstn = have_names ? optional_values(f, "EQAR", have_sets) : 0;
    }
    counts.eqinav = have_names && have_sets && has_labels(f);
}
