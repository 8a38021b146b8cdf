/*
 * Compares two forms of one matrix column by column, stopping at the first difference. The kept
 * copy is in pivot order with each column split in two parts, so kept_copy_matches first
 * translates its entries back to original row numbers. settle then brings both columns to the same
 * normal form, and same compares them pairwise, which is valid only after that.
 */
#include "equations/kept_copy_check.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "sparselu/lu48_keep.h"

namespace equations {

namespace {

using column_entries = std::vector<std::pair<int32_t, double>>;

// Sorted by row, duplicates summed, exact zeros left out.
void settle(column_entries& c) {
    std::sort(c.begin(), c.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::size_t out = 0;
    for (std::size_t k = 0; k < c.size(); ++k) {
        // Compacts in place: out never passes k, so only entries already read are overwritten. For
        // example (3,1.5), (3,0.5), (7,2) become (3,2), (7,2) with out = 2.
        if (out > 0 && c[out - 1].first == c[k].first) {
            c[out - 1].second += c[k].second;
        } else {
            c[out++] = c[k];
        }
    }
    c.resize(out);
    // Zeros go only after summing, so duplicates that cancel, such as 2 and -2, vanish too. A zero
    // stored explicitly on one side would otherwise make the sizes differ.
    std::erase_if(c, [](const auto& e) { return e.second == 0.0; });
}

bool same(const column_entries& x, const column_entries& y) {
    if (x.size() != y.size()) return false;
    for (std::size_t k = 0; k < x.size(); ++k) {
        if (x[k].first != y[k].first) return false;
        const double scale = std::max(std::abs(x[k].second), std::abs(y[k].second));
        // The tolerance is relative to the larger magnitude: 100 against 100.0005 passes, since
        // about 0.001 is allowed, while 100 against 100.01 fails.
        if (std::abs(x[k].second - y[k].second) > 1e-5 * scale) return false;
    }
    return true;
}

}  // namespace

bool kept_copy_matches(int32_t n, const step_factors& f, std::span<const float> a, std::span<const int32_t> row,
                       std::span<const int32_t> colptr) {
    const lu48::keep_layout layout(n, n);
    const auto keep = [&](int64_t k) { return f.keep[static_cast<std::size_t>(k - 1)]; };
    std::vector<int32_t> row_of_pivot(static_cast<std::size_t>(n));
    // Inverts the row permutation: with keep(1..3) = 2,3,1 the rows of pivots 1,2,3 are 3,1,2.
    for (int32_t i = 1; i <= n; ++i) row_of_pivot[static_cast<std::size_t>(keep(i) - 1)] = i;
    column_entries kept, formed;
    for (int32_t j = 1; j <= n; ++j) {
        const int32_t column = keep(n + j);
        kept.clear();
        formed.clear();
        const auto take = [&](int32_t from, int32_t to) {
            for (int32_t k = from; k < to; ++k) {
                const int32_t p = f.irn[static_cast<std::size_t>(k - 1)];
                kept.emplace_back(row_of_pivot[static_cast<std::size_t>(p - 1)], f.a[static_cast<std::size_t>(k - 1)]);
            }
        };
        take(keep(layout.iptrd() + j), keep(layout.iptrd() + j + 1));
        take(keep(layout.iptro() + j), keep(layout.iptro() + j + 1));
        // Pivot position j holds original column keep(n+j), so the caller's matrix is read at that
        // column, not at j.
        for (int32_t k = colptr[static_cast<std::size_t>(column - 1)]; k < colptr[static_cast<std::size_t>(column)]; ++k) {
            formed.emplace_back(row[static_cast<std::size_t>(k - 1)], a[static_cast<std::size_t>(k - 1)]);
        }
        settle(kept);
        settle(formed);
        if (!same(kept, formed)) return false;
    }
    return true;
}

}  // namespace equations
