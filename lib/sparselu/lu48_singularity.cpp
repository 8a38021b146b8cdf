#include "sparselu/lu48_singularity.h"

#include <cstddef>

#include "base/kv_output.h"
#include "sparselu/lu50flo_elimination.h"
#include "sparselu/lu50flo_methods.h"
#include "sparselu/m_lu50flo.h"

namespace m_lu50flo {

namespace {

std::size_t at(int32_t position) { return static_cast<std::size_t>(position); }

constexpr float zero_tolerance = 1.0E-5f;
constexpr int32_t last_pass = 20;

// One pass over the candidate list: the block built afresh, the columns outside the list
// with 250 or more entries set aside, the candidates scaled to a largest magnitude of 1 and
// eliminated in list order. True when a zero column or a candidate without pivot shows a
// dependency: singular_j is that column and nto_sing the candidates before it, which
// jpiv(1..nto_sing) holds.
bool eliminate_candidates(const block_input& block, const std::vector<int32_t>& candidates, int32_t& np) {
    module& state = vars();
    pivot_save& saved = state.pivs[at(block.iblock - 1)];
    std::vector<rowvec_p> rows;
    std::vector<ivec_p> cols;
    lu50flo_methods::convert_hsl(rows, cols, block.m, block.n, block.ne, block.irn, block.col_starts, block.a);
    state.attempt_reuse = true;  // leaves the cost trees alone
    std::vector<int32_t> work_ip(at(block.m)), work_iq(at(block.n));
    elimination e(rows, cols, block.m, block.n, work_ip.data(), work_iq.data());
    np = 0;

    const auto rows_to_go = static_cast<int32_t>(block.m - candidates.size());
    std::vector<uint8_t> listed(at(block.n) + 1, 0);
    for (const int32_t j : candidates) listed[at(j)] = 1;
    std::vector<int32_t> others;
    for (int32_t j = 1; j <= block.n; ++j)
        if (!listed[at(j)]) others.push_back(j);
    e.screen_dense_columns(others.data(), static_cast<int32_t>(others.size()), 0.0f, rows_to_go);
    for (int32_t j = 1; j <= block.n; ++j)
        if (!lu50flo_types::used_col[at(j)]) lu50flo_types::merge_col_val_vec(cols[at(j)]);
    for (int32_t i = 1; i <= block.m; ++i)
        if (!lu50flo_types::used_row[at(i)]) lu50flo_types::filter_row_col(rows[at(i)]);

    int32_t zero_columns = 0;
    for (const int32_t j : candidates) {
        ivec_p& col = cols[at(j)];
        const float largest = lu50flo_methods::get_maxent(col);
        if (largest == 0.0f) {
            saved.jpiv[at(zero_columns)] = j;
            state.nto_sing = zero_columns;
            state.singular_j = j;
            zero_columns += 1;
            continue;
        }
        for (int32_t k = 0; k < col.base.vec_len; ++k) col.base.rvec[at(k)] /= largest;
        col.maxent = 1.0f;
    }

    bool dependent = zero_columns > 0;
    for (int32_t r = 1; !dependent && r <= static_cast<int32_t>(candidates.size()); ++r) {
        const int32_t j = candidates[at(r - 1)];
        float cost = 0.0f;
        int32_t ipiv = 0;
        lu50flo_methods::current_cost(cols[at(j)], rows, cost, zero_tolerance, block.u, ipiv);
        if (ipiv == 0) {
            state.nto_sing = r - 1;
            state.singular_j = j;
            dependent = true;
            break;
        }
        saved.jpiv[at(r - 1)] = j;
        saved.ipiv[at(r - 1)] = ipiv;
        e.apply_pivot(ipiv, j, 1.1f, block.m - r);
        np += 1;
    }
    state.attempt_reuse = false;
    return dependent;
}

}  // namespace

void singularity_analysis(const block_input& block, int32_t& np, std::optional<std::vector<int32_t>>& lindepj) {
    module& state = vars();
    const std::vector<int32_t>& jpiv = state.pivs[at(block.iblock - 1)].jpiv;
    // The column last found without pivot and the pivots before it: a dependent list.
    const auto found_list = [&] {
        std::vector<int32_t> list(1, state.singular_j);
        list.insert(list.end(), jpiv.begin(), jpiv.begin() + state.nto_sing);
        return list;
    };
    for (int32_t p = 0;; ++p) {
        const std::vector<int32_t> candidates = found_list();
        const bool dependent = eliminate_candidates(block, candidates, np);
        // A pass that finds no dependency has analysed nothing, even where the list it was
        // given is as long as the passes so far (a lone column the search found without pivot).
        if (dependent && p >= state.nto_sing) {
            kv_output::kv_to_out_1('t', 0, "Fully analysed singularity. Please see below for involved components.");
            lindepj.emplace(1, state.singular_j);
            lindepj->insert(lindepj->end(), jpiv.begin(), jpiv.begin() + p);
            return;
        }
        // Passes that end short name the last list found dependent (by this pass, or else
        // by the one before it or the search), not a part of it that need not be dependent.
        if (!dependent || p == last_pass) {
            kv_output::kv_to_out_1('t', 0, "\\\\n   %%W-Failed to fully analyse singularity due to numerics");
            kv_output::kv_to_out_1(
                't', 0, "   The following output will only contain a subset of the linear dependent system\\\\n");
            lindepj.emplace(dependent ? found_list() : candidates);
            return;
        }
    }
}

}  // namespace m_lu50flo
