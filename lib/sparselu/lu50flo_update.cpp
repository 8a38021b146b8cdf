#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/termination.h"
#include "sparselu/lu50flo_methods.h"

namespace lu50flo_methods {

namespace {

std::size_t at(int32_t position) { return static_cast<std::size_t>(position); }

// A list longer than this many times the pivot column is sought entry by entry of the pivot
// column (intersect_lists_2_m bisects or jumps), a shorter one walked through `place`.
constexpr int32_t walk_ratio = 10;

// Marks as intersect_lists_2_m does, by walking list2 and finding each of its rows' place in
// the pivot column through `place` (-1 for rows not in it): one independent look-up per entry
// instead of a merge whose every step waits for the one before. A row met a second time in
// list2 keeps its first place; false when that happens in the main list (offset 0), where a
// merge could have kept another.
bool mark_by_place(int32_t* rows, const int32_t* place, const int32_t* list2, const float* values2, int32_t length2,
                   int32_t piv_pos, int32_t& pos, int32_t offset) {
    for (int32_t p = 0; p < length2; ++p) {
        const int32_t k = place[list2[p]];
        if (k < 0) continue;
        if (rows[k] < 0) {
            if (offset == 0) return false;
            continue;
        }
        __builtin_prefetch(values2 + p);
        rows[k] = -(1 + offset + p);
        if (k == piv_pos) pos = offset + p;
    }
    return true;
}

// Marks, in the copy `rows` of the pivot column's rows, those that the list holds; the values
// of the entries marked are asked for as they are found (the update reads them next, and
// each is a cache miss of its own in a long list).
void mark_common_rows(int32_t* rows, const lu50flo_types::ind_val& pivot, const int32_t* place,
                      const lu50flo_types::ind_val& list, int32_t piv_pos, int32_t& pos, int32_t offset) {
    const int32_t* list2 = list.ivec.data();
    const float* values2 = list.rvec.data();
    const int32_t length2 = list.vec_len;
    if (place != nullptr && length2 <= walk_ratio * pivot.vec_len) {
        if (mark_by_place(rows, place, list2, values2, length2, piv_pos, pos, offset)) return;
        std::copy_n(pivot.ivec.data(), pivot.vec_len, rows);
        pos = -1;
    }
    intersect_lists_2_m(rows, pivot.vec_len, list2, length2, piv_pos, pos, offset, values2);
}

}  // namespace

void apply_pivot_to_col(int32_t ipiv, std::vector<ivec_p>& col_row_map, const ivec_p& col_row_map_piv,
                        std::vector<rowvec_p>& row_col_map, ivec_p& fill_in, int32_t j, int32_t piv_pos, float eps) {
    apply_pivot_to_col(ipiv, col_row_map, col_row_map_piv, row_col_map, fill_in, j, piv_pos, eps, nullptr);
}

void apply_pivot_to_col(int32_t ipiv, std::vector<ivec_p>& col_row_map, const ivec_p& col_row_map_piv,
                        std::vector<rowvec_p>& row_col_map, ivec_p& fill_in, int32_t j, int32_t piv_pos, float eps,
                        const int32_t* place) {
    ivec_p& col = col_row_map[at(j)];
    const lu50flo_types::ind_val& pivot = col_row_map_piv.base;
    if (piv_pos < 0 || pivot.ivec[at(piv_pos)] != ipiv) termination::stop_with_text("apply_pivot_to_col", "BAD");
    int32_t* rows = fill_in.base.ivec.data();
    std::copy_n(pivot.ivec.data(), pivot.vec_len, rows);

    // The rows the column already holds are marked by their place in it (main list first).
    const int32_t main_length = col.base.vec_len;
    int32_t pos = -1;
    mark_common_rows(rows, pivot, place, col.base, piv_pos, pos, 0);
    if (col.aug.vec_len > 0) mark_common_rows(rows, pivot, place, col.aug, piv_pos, pos, main_length);
    if (pos < 0) termination::stop_with_text("apply_pivot_to_col", "BAD");
    const auto entry = [&](int32_t place) -> float& {
        return place < main_length ? col.base.rvec[at(place)] : col.aug.rvec[at(place - main_length)];
    };

    col.nelement -= 1;
    if (pos >= main_length) col.nelement_aug -= 1;
    float& h = entry(pos);
    const float multiplier = h / pivot.rvec[at(piv_pos)];
    if (eps > std::abs(multiplier)) {
        h = 0.0f;
        return;
    }
    float* values = fill_in.base.rvec.data();
    int32_t nfill = 0;
    for (int32_t k = 0; k < pivot.vec_len; ++k) {
        const float value = pivot.rvec[at(k)] * -multiplier;
        const int32_t row = rows[k];
        if (row < 0) {
            entry(-row - 1) += value;
        } else if (std::abs(value) > eps) {
            rows[nfill] = row;
            values[nfill++] = value;
            rowvec_p& fill_row = row_col_map[at(row)];
            fill_row.ivec[at(fill_row.vec_len++)] = j;
            fill_row.nelement += 1;
        }
    }
    h = 0.0f;
    if (nfill == 0) return;
    fill_in.nelement = nfill;
    lu50flo_types::merge_col_val_fill(col, fill_in);
}

}  // namespace lu50flo_methods
