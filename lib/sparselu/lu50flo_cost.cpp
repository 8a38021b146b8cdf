#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>

#include "sparselu/lu50flo_methods.h"

namespace lu50flo_methods {

namespace {

std::size_t at(int32_t position) { return static_cast<std::size_t>(position); }

// The magnitudes of the four values from `values` on.
__m128 magnitudes(const float* values) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), _mm_loadu_ps(values)); }

// Four lanes at a time: a lane keeps its value unless the next magnitude is larger, as
// std::max does (a NaN is passed over), and the maximum of a set does not depend on the order.
float largest_magnitude(const lu50flo_types::ind_val& list) {
    const float* values = list.rvec.data();
    __m128 low = _mm_setzero_ps();
    __m128 high = _mm_setzero_ps();
    int32_t k = 0;
    for (; k + 8 <= list.vec_len; k += 8) {
        low = _mm_max_ps(magnitudes(values + k), low);
        high = _mm_max_ps(magnitudes(values + k + 4), high);
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, _mm_max_ps(high, low));
    float largest = 0.0f;
    for (const float lane : lanes) largest = std::max(largest, lane);
    for (; k < list.vec_len; ++k) largest = std::max(largest, std::abs(values[at(k)]));
    return largest;
}

// The entries that can be a pivot among the eight of a list from k on: bit l set when entry
// k + l exists and its magnitude is at least t (not a NaN, which could not win either).
constexpr int32_t block = 8;
uint32_t candidates(const float* values, int32_t k, int32_t length, float t) {
    if (k + block <= length) {
        const __m128 least = _mm_set1_ps(t);
        const auto low = static_cast<uint32_t>(_mm_movemask_ps(_mm_cmpge_ps(magnitudes(values + k), least)));
        const auto high = static_cast<uint32_t>(_mm_movemask_ps(_mm_cmpge_ps(magnitudes(values + k + 4), least)));
        return low | high << 4;
    }
    uint32_t bits = 0;
    for (int32_t l = 0; k + l < length; ++l) bits |= static_cast<uint32_t>(std::abs(values[k + l]) >= t) << l;
    return bits;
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
    // The candidates of a stretch are found a stretch ahead, and their rows asked for.
    const auto consider = [&](const lu50flo_types::ind_val& list) {
        const int32_t* rows = list.ivec.data();
        const float* values = list.rvec.data();
        uint32_t ahead = candidates(values, 0, list.vec_len, t);
        for (int32_t first = 0; first < list.vec_len; first += block) {
            const uint32_t here = ahead;
            ahead = candidates(values, first + block, list.vec_len, t);
            for (uint32_t bits = ahead; bits != 0; bits &= bits - 1)
                __builtin_prefetch(&row_col_map[at(rows[first + block + std::countr_zero(bits)])]);
            for (uint32_t bits = here; bits != 0; bits &= bits - 1) {
                const int32_t k = first + std::countr_zero(bits);
                const int32_t row = rows[k];
                if (lu50flo_types::used_row[at(row)]) continue;
                const float magnitude = std::abs(values[k]);
                const rowvec_p& r = row_col_map[at(row)];
                const float others_in_row = static_cast<float>(r.nelement) + r.nscreened_rows - 1.0f;
                const int64_t rows_factor = std::max(int64_t{1}, static_cast<int64_t>(std::ceil(others_in_row)));
                const float c = static_cast<float>(rows_factor * others_in_column) - magnitude / a;
                if (c < best) {
                    best = c;
                    best_row = row;
                }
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
