#include "model/array_utils.h"

#include "base/termination.h"

namespace array_utils {
namespace {

// Every value of the view's array: the arrays are contiguous with lower bounds 1.
template <class T>
std::span<T> flat(const mgbas1::view<T>& v) {
    if (v.data == nullptr || v.rank < 1) return {};
    int64_t n = 1;
    for (int32_t d = 1; d <= v.rank; ++d) n *= v.extent(d);
    return {v.data, static_cast<std::size_t>(n)};
}

}  // namespace

void flatten_ptr_array(const mgbas1::tpcsvcrpointers& cvrp, const mgbas1::tpcsvcdpointers& cvdp,
                       const mgbas1::tpcsvcipointers& cvip, std::span<float>& r_ptr, std::span<double>& d_ptr,
                       std::span<int32_t>& i_ptr, int32_t pointerdim) {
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
