// Block geometry: the cut of a block into rectangular slices of at most a given number of
// values (it fixes the bytes of the old-style full records), the count of leading
// dimensions that form contiguous runs of the source, and the argument test of the block
// copies. Counts are 1-based; dimension 1 varies fastest. Sizes are reckoned in 64 bits.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace har_data_write_methods {

// Per slice, the (first, last) index of dimensions 1 to 7; dimensions beyond the block 1.
using slice_bounds = std::array<int32_t, 14>;

// Cuts the block of counts numtousearray(1..acdim) (each at least 1) into slices of at
// most `maxwrt` values (1 <= maxwrt <= the block's size) in column-major order.
void compute_appropriate_slice(int32_t acdim, std::span<const int64_t> numtousearray, int64_t maxwrt,
                               std::vector<slice_bounds>& st_end_pos, std::vector<int32_t>& nwrites,
                               int32_t& nrec);

// Leading dimensions taken whole, from position 1 and without a map.
int32_t determine_mem_cont_dim(int32_t acdim, std::span<const int64_t> numtousearray,
                               std::span<const int64_t> dimarray, std::span<const int32_t> nssmap,
                               std::span<const int64_t> stposarray);

// Ends the run (internal error, caller "copy_Header_r_r") when the block or its target do
// not fit.
void test_copy_input(int32_t acdim, bool copywithgaps, std::span<const int32_t> nssmap,
                     std::span<const int64_t> stposarray, std::span<const int64_t> dimarray,
                     std::span<const int64_t> numtousearray, std::span<const int64_t> dimoutarray,
                     int64_t stposoutarray, int64_t sizeoutarray);

}  // namespace har_data_write_methods
