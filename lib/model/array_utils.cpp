/*
 * Gives flat spans over the arrays that the pointer records reach, and turns a list of element
 * numbers into one position. Both rest on the same layout, contiguous with the first index
 * fastest.
 */
#include "model/array_utils.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"

namespace array_utils {
namespace {

// Every value of the view's array: the arrays are contiguous with lower bounds 1.
template <class T>
std::span<T> flat(const mgbas1::view<T>& v) {
    // Tested first because extent has no meaning without an array. Extents 3, 4 and 2 give a span
    // of 24 values.
    if (v.data == nullptr || v.rank < 1) return {};
    int64_t n = 1;
    for (int32_t d = 1; d <= v.rank; ++d) n *= v.extent(d);
    return {v.data, static_cast<std::size_t>(n)};
}

}  // namespace

void flatten_ptr_array(const mgbas1::tpcsvcrpointers& cvrp, const mgbas1::tpcsvcdpointers& cvdp,
                       const mgbas1::tpcsvcipointers& cvip, std::span<float>& r_ptr, std::span<double>& d_ptr,
                       std::span<int32_t>& i_ptr, int32_t pointerdim) {
    // Emptied before the range check, so no view of an earlier call survives a refused pointerdim.
    r_ptr = {};
    d_ptr = {};
    i_ptr = {};
    if (pointerdim < 1 || pointerdim > 14) {
        termination::error_stop("flatten_ptr_array", "Pointer Dim to large for Cflatten", termination::internal_error);
    }
    r_ptr = flat(cvrp.slot(pointerdim));
    d_ptr = flat(cvdp.slot(pointerdim));
    i_ptr = flat(cvip.slot(pointerdim));
}

}  // namespace array_utils

int32_t mrdfor(int32_t n, const array_utils::ten_args& i, const array_utils::ten_args& m, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRDFOR"};
    kv_callinfo::call_frame frame(name);
    if (n < 0 || n > 10) {
        kv_output::kv_to_out('t', 0, R"(\\n Not implemented for N = )", m_str::str_from_int(n), ".");
        fixed::assign(errmes, "E-NOT YET IMPLEMENTED");
        termination::error_stop("MRDFOR", errmes, termination::ordinary_error);
    }
    // Returned early because the next step reads element n - 1.
    if (n == 0) return 1;
    // Innermost bracket first: (i(n) - 1), then (i(k) - 1) + m(k) * (...) outwards.
    int64_t inner = i[static_cast<std::size_t>(n - 1)] - 1;
    for (int32_t k = n - 1; k >= 1; --k) {
        const auto at = static_cast<std::size_t>(k - 1);
        // For i = (2, 3) and m = (4, 5), inner starts at 2, becomes 1 + 4 * 2 = 9, and the result
        // is 10. The sum is kept in 64 bits until the final cast.
        inner = (i[at] - 1) + int64_t{m[at]} * inner;
    }
    return static_cast<int32_t>(inner + 1);
}

void mrvccl(int32_t /*modvn*/, int32_t nind, const array_utils::ten_args& i, const array_utils::ten_args& m,
            int32_t& colnum, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRVCCL"};
    kv_callinfo::call_frame frame(name);
    colnum = mrdfor(nind, i, m, errmes);
}
