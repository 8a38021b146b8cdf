/*
 * Carries out one pivot on the active matrix and keeps the counts and marks that the pivot search
 * reads in step with it. apply_pivot compacts the pivot column and row, lowers the counts of the
 * rows involved, marks the pair as taken, updates the other columns of the pivot row, requeues
 * them by their new count and then sets aside those grown too dense. The marks used_row and
 * used_col live in lu50flo_types rather than in the object, so only one elimination may be alive
 * at a time. Between pivots place_ is -1 throughout.
 */
#include "sparselu/lu50flo_elimination.h"

#include <algorithm>
#include <cstddef>

#include "sparselu/lu50flo_methods.h"
#include "sparselu/m_lu50flo.h"

namespace m_lu50flo {

namespace {

std::size_t at(int32_t position) { return static_cast<std::size_t>(position); }

// The column and row records and their lists lie anywhere in memory; the updates visit
// them in an order known in advance, so their cache lines are asked for a few steps ahead.
void prefetch_record(const void* record) {
    __builtin_prefetch(record);
    __builtin_prefetch(static_cast<const char*>(record) + 64);
    __builtin_prefetch(static_cast<const char*>(record) + 128);
}

void prefetch_lists(const ivec_p& col) {
    const int32_t* rows = col.base.ivec.data();
    __builtin_prefetch(rows);
    __builtin_prefetch(rows + col.base.vec_len - 1);
    __builtin_prefetch(col.base.rvec.data());
    __builtin_prefetch(col.aug.ivec.data());
}

template <class T, class Allocator>
void free_vector(std::vector<T, Allocator>& v) {
    // Swapping with an empty temporary gives the memory back, which clear() would not do.
    std::vector<T, Allocator>().swap(v);
}

}  // namespace

elimination::elimination(std::vector<rowvec_p>& rows, std::vector<ivec_p>& cols, int32_t m, int32_t n, int32_t* ip,
                         int32_t* iq)
    : rows(rows), cols(cols), m(m), n(n), ip(ip), iq(iq) {
    lu50flo_types::used_row.assign(at(m) + 1, 0);
    lu50flo_types::used_col.assign(at(n) + 1, 0);
    const auto room = at(std::max(m, n));
    fill_in_.base.ivec.assign(room, 0);
    fill_in_.base.rvec.assign(room, 0.0f);
    place_.assign(at(m) + 1, -1);
}

elimination::~elimination() {
    free_vector(lu50flo_types::used_row);
    free_vector(lu50flo_types::used_col);
}

void elimination::apply_pivot(int32_t ipiv, int32_t jpiv, float f, int32_t rows_to_go) {
    ivec_p& pivot_col = cols[at(jpiv)];
    rowvec_p& pivot_row = rows[at(ipiv)];
    lu50flo_types::merge_col_val_vec(pivot_col);
    lu50flo_types::filter_row_col(pivot_row);
    const int32_t r = pivot_row.nelement;
    const float screened = pivot_row.nscreened_rows;

    int32_t piv_pos = -1;
    const int32_t* col_rows = pivot_col.base.ivec.data();
    for (int32_t k = 0; k < pivot_col.base.vec_len; ++k) {
        if (k + 4 < pivot_col.base.vec_len) __builtin_prefetch(&rows[at(col_rows[k + 4])]);
        const int32_t w = col_rows[k];
        if (w == ipiv) {
            piv_pos = k;
            continue;
        }
        rowvec_p& row = rows[at(w)];
        // Every other column of the pivot row may fill in here, so a pivot row of 5 entries asks
        // for room for 4; the column updates below rely on it.
        lu50flo_types::resize_row_vec(row, r - 1);
        row.nelement -= 1;
        // With 4 screened in the pivot row, f = 0.5 and 1 already held, the row comes to 3, capped
        // at the number of columns set aside so far.
        if (screened > 0.0f)
            row.nscreened_rows = std::min(static_cast<float>(ncol_dense), screened * f + row.nscreened_rows);
    }
    // Marked before the screening below: set_aside skips taken rows, so it cannot free the pivot
    // row's list while that list is being walked.
    lu50flo_types::used_row[at(ipiv)] = 1;
    lu50flo_types::used_col[at(jpiv)] = 1;

    const int32_t* place = place_pivot_rows(pivot_col.base);
    const float eps = vars().lutreataszero;
    const int32_t* row_cols = pivot_row.ivec.data();
    for (int32_t k = 0; k < pivot_row.vec_len; ++k) {
        // The record is asked for two steps ahead because finding its lists, one step ahead,
        // already reads it.
        if (k + 2 < pivot_row.vec_len) prefetch_record(&cols[at(row_cols[k + 2])]);
        if (k + 1 < pivot_row.vec_len) prefetch_lists(cols[at(row_cols[k + 1])]);
        const int32_t j = row_cols[k];
        if (j == jpiv) continue;
        lu50flo_methods::apply_pivot_to_col(ipiv, cols, pivot_col, rows, fill_in_, j, piv_pos, eps, place);
        // The update may have changed the values, so get_maxent has to scan the column again.
        cols[at(j)].max_known = false;
    }
    // Clears just the entries this pivot set, at the cost of the column's length instead of m.
    for (int32_t k = 0; k < pivot_col.base.vec_len; ++k) place_[at(col_rows[k])] = -1;
    // Needs the counts left by the updates, and must precede the screening, which empties the
    // records it sets aside. During reuse the trees are not kept; reuse_saved builds the cost tree
    // when reuse ends.
    if (!vars().attempt_reuse) move_to_stale_tree(pivot_row, jpiv);
    screen_dense_columns(pivot_row.ivec.data(), pivot_row.vec_len, f, rows_to_go);

    pivot_col = ivec_p{};
    free_vector(pivot_row.ivec);
    pivot_row.vec_len = 0;
}

// place_(row) = the row's position in the pivot column, for the column updates; null (and
// place_ left clear) when a row repeats.
const int32_t* elimination::place_pivot_rows(const lu50flo_types::ind_val& pivot) {
    for (int32_t k = 0; k < pivot.vec_len; ++k) {
        int32_t& place = place_[at(pivot.ivec[at(k)])];
        // For rows 3, 7, 3 the third step finds place_(3) = 0, resets rows 3 and 7 to -1 and gives
        // up.
        if (place >= 0) {
            for (int32_t back = 0; back < k; ++back) place_[at(pivot.ivec[at(back)])] = -1;
            return nullptr;
        }
        place = k;
    }
    return place_.data();
}

// The pivot column leaves the tree or the stale set; the other columns of the pivot row wait
// in the stale set with their count (a lower bound of their cost plus 2), until they could win.
void elimination::move_to_stale_tree(const rowvec_p& pivot_row, int32_t jpiv) {
    for (int32_t k = 0; k < pivot_row.vec_len; ++k) {
        if (k + 4 < pivot_row.vec_len) __builtin_prefetch(&piv_costs[at(pivot_row.ivec[at(k + 4)])]);
        const int32_t j = pivot_row.ivec[at(k)];
        rb_tree::rb_node_t* node = &piv_costs[at(j)];
        // The sign tells which structure holds the node. It has to leave the tree before its cost
        // is overwritten below, since the tree is ordered by cost.
        if (node->column > 0)
            rb_tree::rbdelete(known_costs, node);
        else
            stale.remove(j);
        if (j == jpiv) continue;
        node->column = -j;
        node->cost = static_cast<float>(cols[at(j)].nelement);
        stale.push(j, cols[at(j)].nelement);
    }
}

void elimination::screen_dense_columns(const int32_t* list, int32_t count, float f, int32_t rows_to_go) {
    // At least 1, so that the last step does not divide by zero.
    const float rows_left = static_cast<float>(std::max(rows_to_go, 1));
    for (int32_t k = 0; k < count && ncol_dense < vars().lu_max_col_dense; ++k) {
        const int32_t j = list[k];
        if (lu50flo_types::used_col[at(j)]) continue;
        const int32_t entries = cols[at(j)].nelement;
        // With f = 0.2, 300 entries over 1000 rows left (0.3) are set aside, while 240 over 400
        // (0.6) stay because they are too few.
        if (static_cast<float>(entries) / rows_left > f && entries >= 250) set_aside(j);
    }
}

void elimination::set_aside(int32_t j) {
    // Positions fill from the end: with n = 100 the first column set aside gets 100, the next 99.
    iq(n - ncol_dense) = j;
    ncol_dense += 1;
    ivec_p& col = cols[at(j)];
    lu50flo_types::merge_col_val_vec(col);
    for (int32_t k = 0; k < col.base.vec_len; ++k) {
        const int32_t i = col.base.ivec[at(k)];
        if (lu50flo_types::used_row[at(i)]) continue;
        rowvec_p& row = rows[at(i)];
        // The entry moves from one count to the other; current_cost adds both, so the row still
        // pays for it.
        row.nelement -= 1;
        row.nscreened_rows += 1.0f;
        // A row with nothing left in the active matrix can give no pivot, so it is taken at once
        // and placed from the end of ip.
        if (row.nelement != 0) continue;
        lu50flo_types::used_row[at(i)] = 1;
        ip(i) = m - nrow_dense;
        nrow_dense += 1;
        free_vector(row.ivec);
        row.vec_len = 0;
    }
    lu50flo_types::used_col[at(j)] = 1;
    col = ivec_p{};
}

}  // namespace m_lu50flo
