#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "sparselu/lu50flo_methods.h"

namespace lu50flo_methods {

namespace {

std::size_t at(int32_t position) { return static_cast<std::size_t>(position); }

float largest_magnitude(const lu50flo_types::ind_val& list) {
    float largest = 0.0f;
    for (int32_t k = 0; k < list.vec_len; ++k) largest = std::max(largest, std::abs(list.rvec[at(k)]));
    return largest;
}

}  // namespace

float get_maxent(ivec_p& col_row_vec) {
    if (col_row_vec.max_known) return col_row_vec.maxent;
    float largest = largest_magnitude(col_row_vec.base);
    if (col_row_vec.nelement_aug > 0) largest = std::max(largest, largest_magnitude(col_row_vec.aug));
    col_row_vec.maxent = largest;
    col_row_vec.max_known = true;
    return largest;
}

void current_cost(ivec_p& col_row_vec, const std::vector<rowvec_p>& row_col_map, float& cost, float zero_val,
                  float u, int32_t& ipiv) {
    ipiv = 0;
    const float a = get_maxent(col_row_vec);
    if (a <= zero_val) {
        cost = -100.0f;
        return;
    }
    // Kept in locals while the lists are scanned: `cost` may lie anywhere.
    float best = std::numeric_limits<float>::max();
    int32_t best_row = 0;
    float t = u * a;
    if (!(t >= zero_val)) t = zero_val;
    const int64_t others_in_column = col_row_vec.nelement - 1;
    const auto consider = [&](const lu50flo_types::ind_val& list) {
        for (int32_t k = 0; k < list.vec_len; ++k) {
            if (k + 8 < list.vec_len) __builtin_prefetch(&row_col_map[at(list.ivec[at(k + 8)])]);
            const float magnitude = std::abs(list.rvec[at(k)]);
            const int32_t row = list.ivec[at(k)];
            if (magnitude < t || lu50flo_types::used_row[at(row)]) continue;
            const rowvec_p& r = row_col_map[at(row)];
            const float others_in_row = static_cast<float>(r.nelement) + r.nscreened_rows - 1.0f;
            const int64_t rows_factor = std::max(int64_t{1}, static_cast<int64_t>(std::ceil(others_in_row)));
            const float c = static_cast<float>(rows_factor * others_in_column) - magnitude / a;
            if (c < best) {
                best = c;
                best_row = row;
            }
        }
    };
    consider(col_row_vec.base);
    consider(col_row_vec.aug);
    cost = best;
    ipiv = best_row;
}

int32_t find_in_ordered_row(int32_t itarget, const int32_t* list, int32_t istart, int32_t iend) {
    const int32_t* found = std::lower_bound(list + istart, list + iend + 1, itarget);
    if (found == list + iend + 1 || *found != itarget || lu50flo_types::used_row[at(itarget)]) return -1;
    return static_cast<int32_t>(found - list);
}

}  // namespace lu50flo_methods
