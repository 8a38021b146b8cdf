// The analysis of the default road: lu48a's results (KEEP, the kept pattern in IRN, the map
// in JCN) from the maximum matching of max_matching.h, the block triangular form of ms13d
// and the package's pivot search on every non-triangular diagonal block (lu48interface.h).
// It keeps the matching and the block triangular form of its last call, and takes them
// again, with each block's saved pivots, while m_lu50flo::attempt_reuse is set and they fit
// the new pattern.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/run_state.h"
#include "sparselu/lu48_controls.h"

namespace lu48mod {

// What the last analysis found; an empty array has not been computed.
struct module {
    std::vector<int32_t> diag_perm;     // the column matched to each row
    std::vector<int32_t> strong_perm;   // the block triangular order of the columns in matched order
    std::vector<int32_t> block_starts;  // first position of each of its strong components
    int32_t nblock_save = 0;            // their number
    void reset() { *this = module(); }
};

inline module& vars() {
    static run_state::registered<module> m;
    return m;
}

// Arrays by their element 1, as lu48a takes them (lu48_analyse.h), without IW: M = N; JOB 1,
// 2 and 3 all choose pivots freely; ICNTL(7) to ICNTL(9) are not read. A structurally
// singular matrix gives INFO(1) = -4 with INFO(10) the structural rank and the rows without a
// column from KEEP(1), the columns without a row from KEEP(M+1), both in increasing order.
// When a diagonal block is numerically singular and lindepj is unset, lindepj receives one
// set of linearly dependent columns, numbered as the given matrix's. Lines about what was
// reused go to the terminal and log. A successful call sets m_lu50flo::attempt_reuse; a
// change of complementarity states in the previous step (cplog9) clears it.
void lu48a_clean(int32_t m, int32_t n, int32_t ne, int32_t job, int32_t la, float* a, int32_t* irn, int32_t* jcn,
                 int32_t* keep, const lu48::cntl_array& cntl, const lu48::icntl_array& icntl,
                 lu48::info_array& info, float& rinfo, std::optional<std::vector<int32_t>>& lindepj);

}  // namespace lu48mod
