/*
 * Converts a block to row and column vectors, runs the pivot search on them and fills INFO from
 * the pivot counts, then starts the dependency analysis if the block is singular and no dependent
 * columns are recorded yet.
 */
#include "sparselu/lu48interface.h"

#include <algorithm>

#include "base/kv_output.h"
#include "sparselu/lu48_singularity.h"
#include "sparselu/lu50_flo.h"
#include "sparselu/lu50flo_methods.h"

namespace m_lu50flo {

void lu48interface(int32_t m, int32_t n, int32_t ne, int32_t /*la*/, const float* a, const int32_t* irn, int32_t* iq,
                   const float* cntl, const int32_t* /*icntl*/, int32_t* ip, int32_t& np, int32_t* info, float& rinfo,
                   int32_t iblock, std::optional<std::vector<int32_t>>& lindepj) {
    // The pivot search replaces iq by the column order, so the starts are copied for the later
    // analysis.
    const std::vector<int32_t> col_starts(iq, iq + n);
    std::vector<lu50flo_types::rowvec_p> rows;
    std::vector<lu50flo_types::ivec_p> cols;
    lu50flo_methods::convert_hsl(rows, cols, m, n, ne, irn, col_starts.data(), a);
    // Limits the threshold to 0 to 1: 1.5 gives 1, -0.2 gives 0.
    const float u = cntl[1] <= 1.0f ? std::max(cntl[1], 0.0f) : 1.0f;
    int32_t nnum_sing = 0;
    lu50_flo(rows, cols, m, n, ip, iq, np, nnum_sing, iblock, u);
    std::vector<lu50flo_types::rowvec_p>().swap(rows);
    std::vector<lu50flo_types::ivec_p>().swap(cols);

    std::fill_n(info, 7, 0);
    info[2] = ne;
    info[6] = m - np;
    rinfo = 1.0E7f;
    info[4] = m - nnum_sing;
    if (nnum_sing != 0) info[0] = 1;
    if (nnum_sing > 0 && !lindepj) {
        kv_output::kv_to_out_1('t', 0, "Found numerical singularity in model. Starting the analysis:");
        singularity_analysis({m, n, ne, a, irn, col_starts.data(), iblock, u}, np, lindepj);
    }
}

}  // namespace m_lu50flo
