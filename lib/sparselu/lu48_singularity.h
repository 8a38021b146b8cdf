// The search for the columns of a numerically singular block that depend on each other.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace m_lu50flo {

// The block as the block entry takes it (arrays by element 1, col_starts the column starts).
struct block_input {
    int32_t m;
    int32_t n;
    int32_t ne;
    const float* a;
    const int32_t* irn;
    const int32_t* col_starts;
    int32_t iblock;
    float u;  // the threshold
};

// Starting from the first column the pivot search found without a pivot (singular_j) and
// the pivots it made before it, eliminates the candidates in turn, each pass with the
// column found dependent in front, until a pass confirms the set; sets lindepj to it (or,
// with a warning, to the last list found dependent) and np to the pivots of the last pass.
void singularity_analysis(const block_input& block, int32_t& np, std::optional<std::vector<int32_t>>& lindepj);

}  // namespace m_lu50flo
