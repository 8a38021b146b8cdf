// Writing the LU part of an LU file in either style.
#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kvbas1_variables.h"
#include "base/termination.h"
#include "equations/lu_file.h"
#include "equations/single_records.h"
#include "har/put_routines.h"
#include "har/sequential_blocks.h"
#include "sparselu/lu48_keep.h"

namespace {

constexpr std::string_view caller = "NVWLU";
constexpr std::string_view fill = "    ";
constexpr std::size_t long_name_length = 70;

[[noreturn]] void internal_stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

// The size is clamped to INT32_MAX, so a longer span cannot turn into a negative number when it is
// compared with the 32-bit counts below.
int32_t size_of(auto s) { return static_cast<int32_t>(std::min<std::size_t>(s.size(), INT32_MAX)); }

// One array as a header (a column) or as a block-record run.
class lu_writer {
public:
    // The style is settled once, from programenvfilewritetype, and holds for everything this
    // writer puts out. The two record lengths are fetched into a text of their own, so that
    // whatever errmes already holds is not taken for a failure here. A failed fetch ends the run
    // in either style, although only the block style uses the lengths.
    lu_writer(int32_t unit, std::string& errmes)
        : unit_(unit), errmes_(errmes), ha_(kvbas1_variables::vars().programenvfilewritetype == "ha") {
        std::string constant_errmes;
        kvbnf1("mmrlr", mmrlr_, constant_errmes);
        kvbnf1("mmrli", mmrli_, constant_errmes);
        if (error_text::is_error(constant_errmes)) {
            termination::error_stop(caller, constant_errmes, termination::internal_error);
        }
    }
    bool ha() const { return ha_; }
    void tag(std::string_view t) { single_records::write_tag(unit_, caller, t, errmes_); }
    void count(int32_t v) { single_records::write_int(unit_, caller, v, errmes_); }

    // The header and long name go out only in the "ha" style. The block style ignores them, so its
    // callers pass empty texts and write a tag first. Nothing here compares n with the length of
    // v; the callers do that beforehand.
    void reals(std::string_view header, std::string_view lname, std::span<const float> v, int32_t n) {
        if (ha_) {
            putrv(unit_, header, v, size_of(v), 1, n, 1, fixed::make(lname, long_name_length), errmes_);
        } else {
            wr1r1b(unit_, v, 1, n, mmrlr_, fill, errmes_);
        }
    }
    void ints(std::string_view header, std::string_view lname, std::span<const int32_t> v, int32_t n) {
        if (ha_) {
            putiv(unit_, header, v, size_of(v), 1, n, 1, fixed::make(lname, long_name_length), errmes_);
        } else {
            wr1i1b(unit_, v, 1, n, mmrli_, fill, errmes_);
        }
    }

private:
    int32_t unit_;
    std::string& errmes_;
    bool ha_;
    int32_t mmrlr_ = 0;
    int32_t mmrli_ = 0;
};

// The checks run before anything of the LU48 part is written. In the block style lunz gets a
// record of its own, ahead of the arrays it measures.
void write_lu48(lu_writer& w, int32_t n, int32_t lunz, std::span<const float> a, std::span<const int32_t> irn,
                std::span<const int32_t> ikeep1, std::string& errmes) {
    if (lunz > std::min(size_of(a), size_of(irn))) internal_stop("E-LUNZ,DimA,DimIRN error", errmes);
    const lu48::keep_layout layout(n, n);
    if (size_of(ikeep1) < layout.block_count()) internal_stop("E-NBLOCK problem", errmes);
    // The number of blocks is stored inside the keep array, at the 1-based position block_count().
    // The length test above must therefore come before this read.
    const int32_t nblock = ikeep1[static_cast<std::size_t>(layout.block_count() - 1)];
    // The block count is checked for its range first and only then used to work out how much of
    // ikeep1 is in use.
    if (nblock < 1 || nblock > n || layout.stored_length(nblock) > size_of(ikeep1)) {
        internal_stop("E-NBLOCK problem", errmes);
    }
    // The narrowing loses nothing, because the length was just found to be no larger than
    // size_of(ikeep1), which fits 32 bits.
    const auto nkeep = static_cast<int32_t>(layout.stored_length(nblock));
    if (w.ha()) {
        w.reals("LU48", "A array - entries", a, lunz);
        w.ints("IR48", "IRN array - row positions", irn, lunz);
        w.ints("IK48", "IKEEP1 array", ikeep1, nkeep);
        return;
    }
    w.tag("LU48");
    w.count(lunz);
    w.reals("", "", a, lunz);
    w.ints("", "", irn, lunz);
    w.ints("", "", ikeep1, nkeep);
}

void write_lu28(lu_writer& w, int32_t n, const lu_idisp& idisp, std::span<const float> a,
                std::span<const int32_t> icn, std::span<const int32_t> ikeep1, std::string& errmes) {
    const int32_t lunz = idisp[1];
    if (lunz > std::min(size_of(a), size_of(icn))) internal_stop("E-LUNZ,DimA,DimICN error", errmes);
    // The product is formed in 64 bits: n = 500000000 gives 2500000000, which a 32-bit product
    // could not hold. Once the test has passed, 5 * n fits, and the plain products further down
    // rely on that.
    if (int64_t{5} * n > size_of(ikeep1)) internal_stop("E-IKEEP1 shorter than 5*NENDOG", errmes);
    if (w.ha()) {
        w.ints("LU28", "IDISP(1,2)", idisp, 2);
        w.reals("AE28", "A array - entries", a, lunz);
        w.ints("IC28", "ICN array - column positions", icn, lunz);
        w.ints("IK28", "IKEEP1 array", ikeep1, 5 * n);
        return;
    }
    w.tag("LU28");
    w.count(idisp[0]);
    w.reals("", "", a, lunz);
    w.ints("", "", icn, lunz);
    w.ints("", "", ikeep1, 5 * n);
}

}  // namespace

// The parts go out in a fixed order: the pivot value, the LU arrays, then any scaling. With use48
// the positions come from irn and icn is not touched; otherwise it is the other way round. Both
// roads take the number of entries from idisp[1].
void nvwlu(int32_t luunit, bool use48, float u, int32_t nendog, const lu_idisp& idisp, std::span<const float> a,
           std::span<const int32_t> icn, std::span<const int32_t> irn, std::span<const int32_t> ikeep1, bool scaleq,
           std::span<const float> rscal, std::span<const float> cscal, std::string& errmes) {
    static const kv_callinfo::routine_name name{"NVWLU"};
    kv_callinfo::call_frame frame(name);
    lu_writer w(luunit, errmes);
    if (w.ha()) {
        // The header routine takes arrays, so the single value is passed as a span of length one.
        w.reals("UVAL", "Value of pivot U parameter", std::span(&u, 1), 1);
    } else {
        w.tag("UVAL");
        single_records::write_real(luunit, caller, u, errmes);
    }
    if (use48) {
        write_lu48(w, nendog, idisp[1], a, irn, ikeep1, errmes);
    } else {
        write_lu28(w, nendog, idisp, a, icn, ikeep1, errmes);
    }
    // Without scaling the output ends here, and rscal and cscal are not even checked for length.
    if (!scaleq) return;
    if (nendog > std::min(size_of(rscal), size_of(cscal))) internal_stop("E-DSCAL less than NENDOG", errmes);
    // In the block style one tag covers both scaling arrays, so their order matters; in the other
    // style each has its own header.
    if (!w.ha()) w.tag("SCAL");
    w.reals("RSCL", "RSCAL array - row scaling values", rscal, nendog);
    w.reals("CSCL", "CSCAL array - column scaling values", cscal, nendog);
}
