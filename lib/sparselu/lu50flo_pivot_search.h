// The steps of the package's pivot search (lu50_flo.h): the choice of a pivot from the cost
// trees and the test of a saved pivot for reuse.
#pragma once

#include <cstdint>
#include <vector>

#include "sparselu/lu50flo_elimination.h"
#include "sparselu/m_lu50flo.h"

namespace m_lu50flo {

class pivot_search {
public:
    pivot_search(elimination& e, pivot_save& saved, int32_t iblock, float u);

    // Every column not taken in the cost tree with its cost, in increasing column order.
    void build_cost_tree();
    // The cheapest pivot among the nodes examined at step i: column jpiv (0 when the trees
    // offer none) and row ipiv (0 when the column has no acceptable pivot).
    void search(int32_t i, int32_t& ipiv, int32_t& jpiv);
    // The saved pivot of step i when it still passes; otherwise reports why (unless its column
    // is all zero), stops the reuse, builds the cost tree and returns false.
    bool reuse_saved(int32_t i, int32_t& ipiv, int32_t& jpiv);

private:
    // Recomputes the cost of the node's column and keeps it when it beats the best so far.
    void consider(rb_tree::rb_node_t* node, float& best, int32_t& ipiv, int32_t& jpiv);

    elimination& e_;
    pivot_save& saved_;
    int32_t iblock_;
    float u_;
    std::vector<rb_tree::rb_node_t*> stash_;
};

}  // namespace m_lu50flo
