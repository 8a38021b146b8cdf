// One elimination on the active matrix of a block, shared by the pivot search and the
// singularity analysis: the marks of taken rows and columns (held from construction to
// destruction), the work column of the column update, the positions given to columns set
// aside and to rows they empty, and the two cost trees of the search.
#pragma once

#include <cstdint>
#include <vector>

#include "sparselu/lu50flo_stale_queue.h"
#include "sparselu/lu50flo_types.h"
#include "sparselu/one_based.h"
#include "sparselu/rb_tree.h"

namespace m_lu50flo {

using lu50flo_types::ivec_p;
using lu50flo_types::rowvec_p;

class elimination {
public:
    // The block's vectors (element 0 unused); a column set aside gets the last free position
    // of iq(1..n), a row emptied by it the last free position of ip(1..m) (both by element 1).
    elimination(std::vector<rowvec_p>& rows, std::vector<ivec_p>& cols, int32_t m, int32_t n, int32_t* ip,
                int32_t* iq);
    ~elimination();
    elimination(const elimination&) = delete;
    elimination& operator=(const elimination&) = delete;

    // Eliminates with pivot (ipiv, jpiv); f is the column fraction (the share of a row's
    // screened weight that passes to the rows it updates, and the density of screening) and
    // rows_to_go the rows still to be eliminated. Unless the run is reusing pivots, the
    // updated columns move to the stale set with their count.
    void apply_pivot(int32_t ipiv, int32_t jpiv, float f, int32_t rows_to_go);
    // Sets aside, in list order, the columns of list(0..count-1) not taken with at least 250
    // entries and more than f entries per row still to go, while fewer than the run's limit of
    // dense columns are set aside.
    void screen_dense_columns(const int32_t* list, int32_t count, float f, int32_t rows_to_go);
    // Takes column j out of the active matrix to the last free column position.
    void set_aside(int32_t j);

    std::vector<rowvec_p>& rows;
    std::vector<ivec_p>& cols;
    const int32_t m;
    const int32_t n;
    sparselu::one_based<int32_t> ip;
    sparselu::one_based<int32_t> iq;
    int32_t ncol_dense = 0;  // columns set aside
    int32_t nrow_dense = 0;  // rows emptied by them

    // The search's cost tree and stale set: node j stands for column j, in known_costs with
    // its cost, or with column -j and its count as cost while j is in the stale set.
    std::vector<rb_tree::rb_node_t> piv_costs;
    rb_tree::rb_node_t* known_costs = nullptr;
    stale_queue stale;

private:
    void move_to_stale_tree(const rowvec_p& pivot_row, int32_t jpiv);
    const int32_t* place_pivot_rows(const lu50flo_types::ind_val& pivot);

    ivec_p fill_in_;
    std::vector<int32_t> place_;  // by row: its position in the pivot column, else -1
};

}  // namespace m_lu50flo
