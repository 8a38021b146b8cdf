// Sparse test matrices stored by columns as the LU routines take them (1-based positions),
// with their dense copies for the LAPACK references.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <tuple>
#include <vector>

#include "dense_oracle.h"

namespace sparse_fixture {

struct entry {
    int32_t row;
    int32_t col;
    float value;
};

struct sparse {
    int32_t m = 0;
    int32_t n = 0;
    std::vector<float> a;        // values, column by column
    std::vector<int32_t> irn;    // their rows
    std::vector<int32_t> start;  // start(j) = position of column j's first entry (1-based); n+1 entries
    int32_t ne() const { return static_cast<int32_t>(a.size()); }

    dense_oracle::matrix dense() const {
        dense_oracle::matrix d(m, n);
        for (int32_t j = 1; j <= n; ++j)
            for (int32_t p = start[j - 1]; p < start[j]; ++p) d(irn[p - 1], j) += a[p - 1];
        return d;
    }
};

// Entries in the order given within each column; columns in order.
inline sparse from_entries(int32_t m, int32_t n, const std::vector<entry>& entries) {
    sparse s{m, n, {}, {}, {}};
    for (int32_t j = 1; j <= n; ++j) {
        s.start.push_back(s.ne() + 1);
        for (const entry& e : entries)
            if (e.col == j) {
                s.a.push_back(e.value);
                s.irn.push_back(e.row);
            }
    }
    s.start.push_back(s.ne() + 1);
    return s;
}

// A random n by n pattern with a nonzero diagonal (so structurally nonsingular) and about
// `per_column` further entries a column, magnitudes spread over 10^-spread .. 10^spread.
inline sparse random_sparse(int32_t n, int32_t per_column, float spread, std::mt19937& rng) {
    std::uniform_int_distribution<int32_t> row(1, n);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::uniform_real_distribution<float> exponent(-spread, spread);
    std::vector<entry> entries;
    std::vector<int32_t> seen(static_cast<std::size_t>(n) + 1, 0);
    for (int32_t j = 1; j <= n; ++j) {
        seen[static_cast<std::size_t>(j)] = j;
        entries.push_back({j, j, 2.0f + u(rng)});
        for (int32_t k = 0; k < per_column; ++k) {
            const int32_t i = row(rng);
            if (seen[static_cast<std::size_t>(i)] == j) continue;
            seen[static_cast<std::size_t>(i)] = j;
            entries.push_back({i, j, u(rng) * std::pow(10.0f, exponent(rng))});
        }
    }
    return from_entries(n, n, entries);
}

}  // namespace sparse_fixture
