// The entry through which the package's LU analysis takes one square diagonal block: the
// block in the argument form of the LU50 analysis, the package's pivot search, and the
// results in the LU50 form. A numerically singular block is reported in INFO, and the first
// one of an analysis is searched for a set of columns that depend on each other.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace m_lu50flo {

// Arrays by their element 1: a, irn the NE entries by columns; iq(1..n) the column starts in,
// iq(k) = the column in position k out; ip(i) out = the position of row i; cntl[4] (only
// the threshold cntl(2) is read); icntl[7] and la are not read; info[7] out = (1 when
// singular, 0, NE, 0, M - columns without pivot, 0, M - NP); rinfo out = 1.0E7. iblock selects
// the block's saved pivots. When the block is singular and lindepj is unset, the dependent
// columns (numbered in the block) are found and lindepj is set to them.
void lu48interface(int32_t m, int32_t n, int32_t ne, int32_t la, const float* a, const int32_t* irn, int32_t* iq,
                   const float* cntl, const int32_t* icntl, int32_t* ip, int32_t& np, int32_t* info, float& rinfo,
                   int32_t iblock, std::optional<std::vector<int32_t>>& lindepj);

}  // namespace m_lu50flo
