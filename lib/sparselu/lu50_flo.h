// The package's pivot search of one square diagonal block: threshold pivoting by a
// Markowitz-type cost, the candidate columns in two cost-ordered trees of which each step
// examines a few nodes, dense columns set aside for the full processing of the
// factorisation, numerically zero columns set aside and counted, and the block's pivots
// saved for reuse on a later matrix of the same structure (m_lu50flo.h).
#pragma once

#include <cstdint>
#include <vector>

#include "sparselu/lu50flo_types.h"

namespace m_lu50flo {

// Chooses the pivots of the block held in the vectors (element 0 unused; consumed) with
// threshold u (0..1). Out, by element 1: ip(i) = position of row i, iq(k) = the column in
// position k; np = the pivots of the sparse phase (positions 1..np), nnum_sing = the columns
// set aside without a pivot. The positions after np, the columns and rows set aside last,
// are left to the full processing. pivs(iblock) receives the pivots unless they are reused,
// singular_j and nto_sing the first column found without a pivot.
void lu50_flo(std::vector<lu50flo_types::rowvec_p>& row_col_map, std::vector<lu50flo_types::ivec_p>& col_row_map,
              int32_t m, int32_t n, int32_t* ip, int32_t* iq, int32_t& np, int32_t& nnum_sing, int32_t iblock,
              float u);

}  // namespace m_lu50flo
