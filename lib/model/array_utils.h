// One-dimensional views of the model arrays that the pointer records reach: every value of
// the member's array in column-major order, aliasing the array (nothing is copied); and the
// position of a variable's component among its columns.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "tables/pointer_records.h"

namespace array_utils {

// The three views of member `pointerdim` (1 to 14) of the records; a member that holds no
// array gives an empty view. A pointerdim outside 1 to 14 is an internal error.
void flatten_ptr_array(const mgbas1::tpcsvcrpointers& cvrp, const mgbas1::tpcsvcdpointers& cvdp,
                       const mgbas1::tpcsvcipointers& cvip, std::span<float>& r_ptr, std::span<double>& d_ptr,
                       std::span<int32_t>& i_ptr, int32_t pointerdim);

}  // namespace array_utils

namespace array_utils {
// Element numbers and dimension sizes of up to ten arguments (i1..i10, m1..m10).
using ten_args = std::array<int32_t, 10>;
}  // namespace array_utils

// The position of element (i(1), ..., i(n)) in an array of sizes (m(1), ..., m(n)), first
// index fastest: 1 for n = 0; the last size does not enter. n outside 0 to 10 ends the run.
int32_t mrdfor(int32_t n, const array_utils::ten_args& i, const array_utils::ten_args& m, std::string& errmes);
// colnum = mrdfor(nind, ...): the column of a variable's component among its columns
// (modvn, the variable, is not used).
void mrvccl(int32_t modvn, int32_t nind, const array_utils::ten_args& i, const array_utils::ten_args& m,
            int32_t& colnum, std::string& errmes);
