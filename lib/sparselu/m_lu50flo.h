// Tuning of the package's own sparse LU factorisation, as the Command file sets it, and
// the state its analysis keeps from one step to the next.
#pragma once

#include "base/run_state.h"

#include <cstdint>
#include <vector>

namespace m_lu50flo {

// The pivots a block's last search chose: pivot k is (ipiv[k-1], jpiv[k-1]).
struct pivot_save {
    int32_t nselect = 0;
    std::vector<int32_t> ipiv;
    std::vector<int32_t> jpiv;
};

struct module {
    int32_t lu_max_search = 32;        // search depth of the pivot search
    float lu_eps_col = 0.05f;          // dense-column fraction
    float lutreataszero = 0.0f;        // zero tolerance
    int32_t lu_max_col_dense = 40000;  // most columns screened as dense
    float lu_reuse_u = -1.0f;          // least relative size of a reused pivot; negative: not set
    bool kvluoptimize = false;

    // Kept between analyses: take each block's saved pivots again while this is set.
    bool attempt_reuse = false;
    std::vector<pivot_save> pivs;  // one per block of the last block triangular form
    int32_t singular_j = 0;        // first column of the block found without a pivot
    int32_t nto_sing = 0;          // pivots made before it

    void reset() { *this = module(); }
};

inline module& vars() {
    static run_state::registered<module> m;
    return m;
}

}  // namespace m_lu50flo
