// Tuning of the package's own sparse LU factorisation, as the Command file sets it.
#pragma once

#include "base/run_state.h"

#include <cstdint>

namespace m_lu50flo {

struct module {
    int32_t lu_max_search = 32;        // search depth of the pivot search
    float lu_eps_col = 0.05f;          // dense-column fraction
    float lutreataszero = 0.0f;        // zero tolerance
    int32_t lu_max_col_dense = 40000;  // most columns screened as dense
    float lu_reuse_u = -1.0f;          // least relative size of a reused pivot; negative: not set
    bool kvluoptimize = false;
    void reset() { *this = module(); }
};

inline module& vars() {
    static run_state::registered<module> m;
    return m;
}

}  // namespace m_lu50flo
