// Whether a saved matching that lost some of its entries still serves the default road's
// analysis: each diagonal block that lost one must still have a full matching of its own.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lu48 {

// The pattern by columns (column j's rows at rows[starts[j-1]-1 ..], up to the next start,
// the last up to `entries`), the matching iperm (row i matched to column iperm[i-1]), the
// indices of the matrix in matched order by position (`order`) and the orders of its
// diagonal blocks in that order. True when every block holding a row of `lost` (rows whose
// matched column no longer holds them) has a full matching on the pattern, rows and columns
// both taken from the block.
bool blocks_keep_full_matchings(int32_t n, std::span<const int32_t> rows, std::span<const int32_t> starts,
                                int32_t entries, std::span<const int32_t> iperm, std::span<const int32_t> order,
                                std::span<const int32_t> block_orders, const std::vector<int32_t>& lost);

}  // namespace lu48
