// One-dimensional views of the model arrays that the pointer records reach: every value of
// the member's array in column-major order, aliasing the array (nothing is copied).
#pragma once

#include <cstdint>
#include <span>

#include "tables/pointer_records.h"

namespace array_utils {

// The three views of member `pointerdim` (1 to 14) of the records; a member that holds no
// array gives an empty view. A pointerdim outside 1 to 14 is an internal error.
void flatten_ptr_array(const mgbas1::tpcsvcrpointers& cvrp, const mgbas1::tpcsvcdpointers& cvdp,
                       const mgbas1::tpcsvcipointers& cvip, std::span<float>& r_ptr, std::span<double>& d_ptr,
                       std::span<int32_t>& i_ptr, int32_t pointerdim);

}  // namespace array_utils
