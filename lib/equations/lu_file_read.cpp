// Reading an old LU file back: the family and size of its factors, the factors with their
// keep array and scale factors, and its pivot threshold.

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "equations/lu28_file_checks.h"
#include "equations/lu48_file_checks.h"
#include "equations/lu_file.h"
#include "equations/single_records.h"
#include "files/positioning.h"
#include "files/sequential_files.h"
#include "har/get_routines.h"
#include "har/har_files.h"
#include "har/sequential_blocks.h"
#include "har/sequential_search.h"
#include "har/style_columns.h"
#include "har/write_style.h"

namespace {

constexpr std::string_view fill = "    ";

int32_t size_of(auto s) { return static_cast<int32_t>(std::min<std::size_t>(s.size(), INT32_MAX)); }

// One LU file being read by the routine `caller`, in the style the file records.
class lu_reader {
public:
    lu_reader(int32_t unit, std::string_view caller, std::string& errmes)
        : unit_(unit), caller_(caller), errmes_(errmes) {
        kvrew(unit, errmes);
        std::string style = "  ";
        kvflwt("rd", unit, style, errmes);
        ha_ = style == "ha";
    }
    bool ha() const { return ha_; }

    [[noreturn]] void internal_stop(std::string_view text) {
        error_text::stop_with_errmes(caller_, text, termination::internal_error, errmes_);
    }
    // Counts of the file that do not agree with each other or with the model: the user's
    // damaged file, named with the text of the count that failed.
    void expect(bool ok, std::string_view text) {
        if (ok) return;
        kv_output::kv_to_out_1('t', 0, " ");
        kviefn(0, unit_, "%% Cannot use the LU decomposition on the LU file", errmes_);
        kv_output::kv_to_out_1('t', 0, " (Its counts do not agree: use an LU file that a run of this model saved.)");
        error_text::stop_with_errmes(caller_, text, termination::reached_by_input, errmes_);
    }

    // Whether the file holds a header ("ha") or a tag record ("4b", left just behind it).
    bool has(std::string_view header) {
        if (ha_) return har_files::file_has_header(unit_, header);
        std::string tempch = fixed::blanks(header.size());
        bool found = false;
        psfils(unit_, header, tempch, found, errmes_);
        return found;
    }
    void position_after(std::string_view tag) {
        std::string tempch = fixed::blanks(tag.size());
        posfil(unit_, tag, tempch, errmes_);
    }
    void rewind() { kvrew(unit_, errmes_); }
    int32_t count() { return single_records::read_int(unit_, caller_, errmes_); }
    // The total of the next block-record run, which stays unread.
    int32_t next_total() {
        int32_t n = 0;
        rhmd1v2(unit_, true, true, n, errmes_);
        return n;
    }
    int32_t values_of(std::string_view header) {
        bool found = false;
        int32_t n = 0;
        rhmdv2(unit_, "ha", header, true, found, n, errmes_);
        return n;
    }

    // The first `capacity` elements of the caller's array, which must hold them.
    template <typename T>
    std::span<T> within(std::span<T> v, int32_t capacity) {
        if (capacity < 0 || static_cast<std::size_t>(capacity) > v.size()) internal_stop("E-Capacity beyond the array");
        return v.first(static_cast<std::size_t>(capacity));
    }

    // An array into v(1..capacity): a header read as a column, or the next block-record
    // run. Returns the number of values read.
    int32_t reals(std::string_view header, std::span<float> v, int32_t capacity, std::string_view dimnam) {
        return style_columns::read_reals(unit_, ha_, header, within(v, capacity), 1, dimnam, caller_, errmes_);
    }
    int32_t ints(std::string_view header, std::span<int32_t> v, int32_t capacity, std::string_view dimnam) {
        return style_columns::read_ints(unit_, ha_, header, within(v, capacity), 1, dimnam, caller_, errmes_);
    }
    void skip_array() {
        std::string tfilpb = fixed::blanks(4);
        skarb(unit_, 1, fill, tfilpb, errmes_);
    }

    // A file whose contents would index outside the arrays: the user's damaged file.
    [[noreturn]] void refuse(std::string_view why) {
        kv_output::kv_to_out_1('t', 0, " ");
        kviefn(0, unit_, "%% Cannot use the LU decomposition on the LU file", errmes_);
        kv_output::kv_to_out('t', 0, " (Its contents are damaged: ", std::string(why), ".)");
        error_text::stop_with_errmes(caller_, "E-Damaged LU file", termination::ordinary_error, errmes_);
    }

private:
    int32_t unit_;
    std::string_view caller_;
    std::string& errmes_;
    bool ha_ = false;
};

void read_lu48(lu_reader& r, int32_t n, lu_idisp& idisp, const lu_file_arrays& to, int32_t lhsnz,
               std::string& errmes) {
    int32_t lunz = 0;
    if (r.ha()) {
        lunz = r.reals("LU48", to.a, to.mmnz48, to.dnam48);
        r.expect(r.ints("IR48", to.irn, to.mmnz48, to.dnam48) == lunz, "N2 /= lunz ");
    } else {
        lunz = r.count();
        r.expect(r.reals("", to.a, to.mmnz48, to.dnam48) == lunz, "N3 /= lunz ");
        r.expect(r.ints("", to.irn, to.mmnz48, to.dnam48) == lunz, "N2 /= lunz ");
    }
    const int32_t nkeep = r.ints("IK48", to.ikeep1, size_of(to.ikeep1), to.dnamkp);
    idisp[1] = lunz;
    r.expect(int64_t{6} * n + 4 < nkeep, "E-NIKeep1Read error");
    const auto keep = [&](int64_t k) { return to.ikeep1[static_cast<std::size_t>(k - 1)]; };
    r.expect(nkeep == int64_t{6} * n + 2 + int64_t{3} * keep(int64_t{6} * n + 5),
             "NIKeep1Read /=  6*NENDOG+2+3*nblock ");
    if (lhsnz >= 0 && keep(int64_t{6} * n + 2) - int64_t{1} != lhsnz) {
        kv_output::kv_to_out_1('t', 0,
                               "\\\\n %% Cannot use this LU file since the number of LHS nonzeros when\\\\n  LU decomp "
                               "was calculated is different from the \\\\n   current number of LHS nonzeros.\\\\n");
        error_text::stop_with_errmes("NVRLU", "E-LHSNZ mismatch on LU file", termination::ordinary_error, errmes);
    }
    const std::string fault = lu48_factor_fault(n, lunz, to.irn, to.ikeep1.first(static_cast<std::size_t>(nkeep)));
    if (!fault.empty()) r.refuse(fault);
}

// The "4b" records of the LU28 family.
void read_lu28_records(lu_reader& r, bool all, int32_t n, lu_idisp& idisp, const lu_file_arrays& to, int32_t lhscst,
                       std::string& errmes) {
    const int32_t below = lhscst - 1;
    r.position_after("LU28");
    idisp[0] = r.count();
    idisp[1] = r.next_total();
    incpar(int64_t{to.llicn} + idisp[1] - lhscst + 1, to.llicn, to.name1, errmes);
    r.rewind();
    r.position_after("LU28");
    // The same record read again.
    if (r.count() != idisp[0]) r.internal_stop("n2 /= idisp(1) ");
    int32_t n3 = 0;
    if (all) {
        n3 = r.reals("", to.a, below, to.name1);
    } else {
        r.skip_array();
    }
    const int32_t nicn = r.ints("", to.icn, below, to.name1);
    r.expect(nicn == idisp[1], "N2 /= idisp(2) ");
    // The values' total is that of the run whose total idisp(2) holds: the same record.
    if (all && n3 != nicn) r.internal_stop("N2 /= N3 ");
    r.expect(r.ints("", to.ikeep1, size_of(to.ikeep1), to.dnamkp) == 5 * n, "N2 /= 5*NENDOG ");
}

// The LU28 family in either style; its factors are checked before anything uses them.
void read_lu28(lu_reader& r, bool all, int32_t n, lu_idisp& idisp, const lu_file_arrays& to, int32_t lhscst,
               std::string& errmes) {
    const int32_t below = lhscst - 1;
    int32_t nicn = 0;
    if (r.ha()) {
        r.expect(r.ints("LU28", idisp, 2, "IDISP") == 2, "E-Expect 2 values in LU28");
        const int32_t nr = all ? r.reals("AE28", to.a, below, to.name1) : idisp[1];
        nicn = r.ints("IC28", to.icn, below, to.name1);
        r.expect(nicn == nr, "N2 /= idisp(2) ");
        r.expect(r.ints("IK28", to.ikeep1, size_of(to.ikeep1), to.dnamkp) == 5 * n, "NIKeep1Read /= 5*NENDOG ");
    } else {
        read_lu28_records(r, all, n, idisp, to, lhscst, errmes);
        nicn = idisp[1];
    }
    const std::string fault = lu28_factor_fault(n, idisp[0], idisp[1], to.icn.first(static_cast<std::size_t>(nicn)),
                                                to.ikeep1.first(static_cast<std::size_t>(5 * n)));
    if (!fault.empty()) r.refuse(fault);
}

void read_scaling(lu_reader& r, int32_t n, const lu_file_arrays& to) {
    r.expect(r.reals("RSCL", to.rscal, to.mmtend, to.name2) == n, "nendog /= N3 ");
    r.expect(r.reals("CSCL", to.cscal, to.mmtend, to.name2) == n, "nendog /= N3 ");
}

}  // namespace

void lu_file_contents(int32_t unit, bool& lu48, bool& scaled, std::string& errmes) {
    lu_reader r(unit, "MGSIM_KVLU48", errmes);
    lu48 = r.has("LU48");
    r.rewind();
    scaled = r.has(r.ha() ? "RSCL" : "SCAL");
}

void nvrnlu(int32_t oldnvu, bool& use48, int32_t& lunz, std::string& errmes) {
    static const kv_callinfo::routine_name name{"NVRNLU"};
    kv_callinfo::call_frame frame(name);
    lu_reader r(oldnvu, "NVRNLU", errmes);
    use48 = r.has("LU48");
    if (use48) {
        lunz = r.ha() ? r.values_of("LU48") : r.count();
        return;
    }
    r.rewind();
    if (r.ha()) {
        lunz = r.values_of("AE28");
        return;
    }
    r.position_after("LU28");
    r.count();
    lunz = r.next_total();
}

void nvrlu(int32_t oldnvu, std::string_view action, int32_t nendog, lu_idisp& idisp, const lu_file_arrays& to,
           bool& use48, bool& scaleq, int32_t lhscst, int32_t lhsnz, std::string& errmes) {
    static const kv_callinfo::routine_name name{"NVRLU"};
    kv_callinfo::call_frame frame(name);
    const bool all = action == "all";
    if (!all && action != "pivot") {
        error_text::stop_with_errmes("NVRLU", "E-Unexpected action", termination::internal_error, errmes);
    }
    lu_reader r(oldnvu, "NVRLU", errmes);
    use48 = r.has("LU48");
    if (use48) {
        if (!all) r.internal_stop("E-cannot read pivots from LU48 LU file");
        read_lu48(r, nendog, idisp, to, lhsnz, errmes);
    } else {
        read_lu28(r, all, nendog, idisp, to, lhscst, errmes);
    }
    if (!all) return;
    scaleq = r.has(r.ha() ? "RSCL" : "SCAL");
    if (scaleq) read_scaling(r, nendog, to);
    kv_output::kv_to_out_1('t', 0, "\\\\n  (Old LU decomposition read.)");
    if (scaleq) kv_output::kv_to_out_1('t', 0, "  (Equations are scaled.)");
}

float lu_file_pivot_threshold(int32_t luunit, std::string& errmes) {
    lu_reader r(luunit, "NVUSP", errmes);
    if (!r.ha()) {
        r.position_after("UVAL");
        return single_records::read_real(luunit, "NVUSP", errmes);
    }
    float u = 0.0f;
    std::string lname = fixed::blanks(70);
    getrmc(luunit, "UVAL", std::span(&u, 1), 1, 1, 1, 1, lname, errmes);
    return u;
}
