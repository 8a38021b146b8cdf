#include "sparselu/lu50_flo.h"

#include <algorithm>
#include <cstddef>

#include "sparselu/lu50flo_elimination.h"
#include "sparselu/lu50flo_pivot_search.h"
#include "sparselu/m_lu50flo.h"

namespace m_lu50flo {

namespace {

std::size_t at(int32_t position) { return static_cast<std::size_t>(position); }

// The columns and rows left in the active matrix take the positions after the pivots, in
// increasing order; those set aside already hold the last ones.
void number_the_rest(const elimination& e, int32_t np) {
    int32_t position = np;
    for (int32_t j = 1; j <= e.n; ++j)
        if (!lu50flo_types::used_col[at(j)]) e.iq(++position) = j;
    position = np;
    for (int32_t i = 1; i <= e.m; ++i)
        if (!lu50flo_types::used_row[at(i)]) e.ip(i) = ++position;
}

}  // namespace

void lu50_flo(std::vector<rowvec_p>& row_col_map, std::vector<ivec_p>& col_row_map, int32_t m, int32_t n, int32_t* ip,
              int32_t* iq, int32_t& np, int32_t& nnum_sing, int32_t iblock, float u) {
    module& state = vars();
    if (state.pivs.size() < at(iblock)) state.pivs.resize(at(iblock));
    pivot_save& saved = state.pivs[at(iblock - 1)];
    elimination e(row_col_map, col_row_map, m, n, ip, iq);
    pivot_search search(e, saved, iblock, u);
    if (!state.attempt_reuse) search.build_cost_tree();

    const float f = std::clamp(state.lu_eps_col, 0.0f, 1.0f);
    std::fill_n(ip, m, 0);
    std::fill_n(iq, n, 0);
    np = 0;
    nnum_sing = 0;
    if (state.lu_reuse_u < 0.0f) state.lu_reuse_u = u;
    if (!state.attempt_reuse) {
        saved.ipiv.assign(at(n), 0);
        saved.jpiv.assign(at(n), 0);
    } else if (saved.jpiv.size() < at(n)) {
        saved.ipiv.resize(at(n), 0);
        saved.jpiv.resize(at(n), 0);
    }

    for (int32_t i = 1; i <= m; ++i) {
        int32_t ipiv = 0;
        int32_t jpiv = 0;
        const bool reused = state.attempt_reuse && i <= saved.nselect && search.reuse_saved(i, ipiv, jpiv);
        if (!reused) search.search(i, ipiv, jpiv);
        if (jpiv == 0) break;
        if (ipiv > 0) {
            np += 1;
            e.iq(np) = jpiv;
            e.ip(ipiv) = np;
            saved.jpiv[at(np - 1)] = jpiv;
            saved.ipiv[at(np - 1)] = ipiv;
            e.apply_pivot(ipiv, jpiv, f, m - i);
            if (np + e.ncol_dense == n) break;
        } else {
            // Set aside whatever the limit of dense columns, or it would be chosen again at
            // every later step and each time counted as another column without pivot.
            nnum_sing += 1;
            e.set_aside(jpiv);
            if (nnum_sing == 1) {
                state.singular_j = jpiv;
                state.nto_sing = i - 1;
            }
        }
    }
    saved.nselect = np;
    number_the_rest(e, np);
}

}  // namespace m_lu50flo
