#include <cstddef>
#include <limits>

#include "sparselu/lu50flo_methods.h"
#include "sparselu/lu50flo_pivot_search.h"

namespace m_lu50flo {

namespace {

std::size_t at(int32_t position) { return static_cast<std::size_t>(position); }

bool taken(int32_t j) { return lu50flo_types::used_col[at(j)] != 0; }

// The first node of each kind is examined whatever the depth, so that a depth of 0 searches
// as 1 does instead of finding no pivot and leaving the whole block to the dense phase.
bool within(float bound, int32_t examined) { return examined == 0 || bound > static_cast<float>(examined); }

// The record of the column examined next is asked for while the one before is costed.
void prefetch_column(const std::vector<ivec_p>& cols, int32_t j) {
    if (j == 0) return;
    const ivec_p* col = &cols[at(j)];
    __builtin_prefetch(col);
    __builtin_prefetch(reinterpret_cast<const char*>(col) + 64);
}

}  // namespace

pivot_search::pivot_search(elimination& e, pivot_save& saved, int32_t iblock, float u)
    : e_(e), saved_(saved), iblock_(iblock), u_(u) {
    rb_tree::reset_sentinel();
    e_.piv_costs.assign(at(e_.n) + 1, rb_tree::rb_node_t{});
    e_.known_costs = rb_tree::nilptr;
    e_.stale.reset(e_.n, e_.m);
    stash_.reserve(at(e_.n));
}

void pivot_search::build_cost_tree() {
    for (int32_t j = 1; j <= e_.n; ++j) {
        if (taken(j)) continue;
        rb_tree::rb_node_t* node = &e_.piv_costs[at(j)];
        int32_t ipiv = 0;
        lu50flo_methods::current_cost(e_.cols[at(j)], e_.rows, node->cost, vars().lutreataszero, u_, ipiv);
        node->column = j;
        rb_tree::rbinsert(e_.known_costs, node);
    }
}

void pivot_search::consider(rb_tree::rb_node_t* node, float& best, int32_t& ipiv, int32_t& jpiv) {
    int32_t row = 0;
    lu50flo_methods::current_cost(e_.cols[at(node->column)], e_.rows, node->cost, vars().lutreataszero, u_, row);
    if (node->cost < best) {
        best = node->cost;
        jpiv = node->column;
        ipiv = row;
    }
}

// The number of nodes examined grows with the share of the block already eliminated. A
// column's cost is at least its count less 2, so a column whose count says it cannot win
// keeps its stored cost, and the stale set is left at the first such count.
void pivot_search::search(int32_t i, int32_t& ipiv, int32_t& jpiv) {
    const int32_t depth = vars().lu_max_search;
    float best = std::numeric_limits<float>::max();
    stash_.clear();

    // The tree and the stale set are each taken from their first on, in order: the node after
    // one is its successor, which stays the first when the one before is deleted.
    const float cost_nodes = static_cast<float>(i) * (0.1f * static_cast<float>(depth)) / static_cast<float>(e_.m);
    rb_tree::rb_node_t* next = rb_tree::minimum(e_.known_costs);
    for (int32_t k = 0; next != rb_tree::nilptr && within(cost_nodes, k); ++k) {
        rb_tree::rb_node_t* node = next;
        next = rb_tree::successor(node);
        if (next != rb_tree::nilptr) prefetch_column(e_.cols, next->column);
        rb_tree::rbdelete(e_.known_costs, node);
        if (taken(node->column)) continue;
        if (best > static_cast<float>(e_.cols[at(node->column)].nelement - 2)) consider(node, best, ipiv, jpiv);
        stash_.push_back(node);
    }

    const float stale_nodes = static_cast<float>(int64_t{depth} * i) / static_cast<float>(e_.m);
    int32_t next_stale = e_.stale.first();
    for (int32_t l = 0; next_stale != 0 && within(stale_nodes, l); ++l) {
        rb_tree::rb_node_t* node = &e_.piv_costs[at(next_stale)];
        if (node->cost - 2.0f > best) break;
        const int32_t j = next_stale;
        next_stale = e_.stale.after(j);
        prefetch_column(e_.cols, next_stale);
        e_.stale.remove(j);
        node->column = -node->column;
        if (taken(node->column)) continue;
        consider(node, best, ipiv, jpiv);
        stash_.push_back(node);
    }

    for (auto node = stash_.rbegin(); node != stash_.rend(); ++node) rb_tree::rbinsert(e_.known_costs, *node);
}

}  // namespace m_lu50flo
