// One square block through the package's block entry (lu48interface), and independent
// checks of what it returns: the orders are permutations, every sparse pivot passes the
// threshold against its column of the reduced matrix (a dense elimination in double in the
// returned order), and the factorisation with those pivots (lu50b) solves to a small
// backward error.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "block_lu.h"
#include "sparse_fixture.h"
#include "sparselu/lu48interface.h"

namespace pivot_search_fixture {

using sparse_fixture::sparse;

struct outcome {
    std::vector<int32_t> ip, iq;
    int32_t np = -1;
    std::array<int32_t, 7> info{};
    float rinfo = 0.0f;
    std::optional<std::vector<int32_t>> lindepj;
};

// The block through the entry with threshold u; lindepj as the caller holds it.
inline outcome analyse(const sparse& s, float u, int32_t iblock = 1,
                       std::optional<std::vector<int32_t>> lindepj = std::nullopt) {
    outcome o;
    o.lindepj = std::move(lindepj);
    o.ip.assign(static_cast<std::size_t>(s.m), -7);
    o.iq.assign(s.start.begin(), s.start.end() - 1);
    const std::array<float, 4> cntl{0.4f, u, 0.0f, 0.0f};
    const std::array<int32_t, 7> icntl{0, 0, 0, 3, 256, 1, 1};
    m_lu50flo::lu48interface(s.m, s.n, s.ne(), s.ne(), s.a.data(), s.irn.data(), o.iq.data(), cntl.data(),
                             icntl.data(), o.ip.data(), o.np, o.info.data(), o.rinfo, iblock, o.lindepj);
    return o;
}

inline bool is_permutation(std::vector<int32_t> v) {
    std::sort(v.begin(), v.end());
    for (std::size_t k = 0; k < v.size(); ++k)
        if (v[k] != static_cast<int32_t>(k) + 1) return false;
    return true;
}

// The columns and rows in pivot order eliminated densely in double: each of the first np
// pivots must be at least u times the largest magnitude of its column (rows not yet
// pivoted), within `slack` for the single-precision working of the search.
inline void expect_threshold_pivots(const sparse& s, const outcome& o, float u, double slack = 0.99) {
    ASSERT_TRUE(is_permutation(o.ip)) << "IP";
    ASSERT_TRUE(is_permutation(o.iq)) << "IQ";
    const int32_t n = s.n;
    dense_oracle::matrix b(s.m, n);  // b(position of row, position of column)
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t j = o.iq[static_cast<std::size_t>(k - 1)];
        for (int32_t p = s.start[j - 1]; p < s.start[j]; ++p) b(o.ip[s.irn[p - 1] - 1], k) += s.a[p - 1];
    }
    std::vector<int32_t> row_entries;
    for (int32_t k = 1; k <= o.np; ++k) {
        double largest = 0.0;
        for (int32_t i = k; i <= s.m; ++i) largest = std::max(largest, std::abs(b(i, k)));
        ASSERT_GT(std::abs(b(k, k)), 0.0) << "pivot " << k;
        EXPECT_GE(std::abs(b(k, k)), slack * u * largest) << "pivot " << k;
        row_entries.clear();
        for (int32_t j = k + 1; j <= n; ++j)
            if (b(k, j) != 0.0) row_entries.push_back(j);
        for (int32_t i = k + 1; i <= s.m; ++i) {
            if (b(i, k) == 0.0) continue;
            const double multiplier = b(i, k) / b(k, k);
            for (const int32_t j : row_entries) b(i, j) -= multiplier * b(k, j);
            b(i, k) = 0.0;
        }
    }
}

// |b - A x|_inf / (|A|_inf |x|_inf + |b|_inf) from the sparse columns, in long double.
inline long double backward_error(const sparse& s, const std::vector<float>& x, const std::vector<double>& b) {
    std::vector<long double> residual(b.begin(), b.end()), row_sum(b.size(), 0.0L);
    long double xnorm = 0, bnorm = 0;
    for (int32_t j = 1; j <= s.n; ++j)
        for (int32_t p = s.start[j - 1]; p < s.start[j]; ++p) {
            const std::size_t i = static_cast<std::size_t>(s.irn[p - 1] - 1);
            residual[i] -= static_cast<long double>(s.a[p - 1]) * x[static_cast<std::size_t>(j - 1)];
            row_sum[i] += std::abs(static_cast<long double>(s.a[p - 1]));
        }
    for (const float v : x) xnorm = std::max(xnorm, std::abs(static_cast<long double>(v)));
    for (const double v : b) bnorm = std::max(bnorm, std::abs(static_cast<long double>(v)));
    long double rnorm = 0, anorm = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        rnorm = std::max(rnorm, std::abs(residual[i]));
        anorm = std::max(anorm, row_sum[i]);
    }
    return rnorm / (anorm * xnorm + bnorm);
}

// Factorises with the returned orders as the default road does (any nonzero recommended
// pivot taken) and solves A x = A x_true; the bound in units of single-precision eps.
inline void expect_small_backward_error(const sparse& s, const outcome& o, std::mt19937& rng,
                                        long double bound = 1.0e3L) {
    block_lu::controls c;
    c.cntl[1] = 0.0f;
    block_lu::block lu(s, c);
    lu.ip = o.ip;
    lu.iq = o.iq;
    lu.np = o.np;
    int32_t info = lu.factorise(1, 2 * s.ne() + 2 * s.m + 100);
    for (int32_t retry = 0; info == -3 && retry < 30; ++retry) info = lu.factorise(1, lu.info[3]);
    ASSERT_GE(info, 0);
    ASSERT_EQ(lu.info[4], s.m) << "rank of the factors";
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<double> x_true(static_cast<std::size_t>(s.n)), b(static_cast<std::size_t>(s.m), 0.0);
    for (double& v : x_true) v = u(rng);
    for (int32_t j = 1; j <= s.n; ++j)
        for (int32_t p = s.start[j - 1]; p < s.start[j]; ++p)
            b[static_cast<std::size_t>(s.irn[p - 1] - 1)] += s.a[p - 1] * x_true[static_cast<std::size_t>(j - 1)];
    const std::vector<float> x = lu.solve(std::vector<float>(b.begin(), b.end()));
    EXPECT_LT(backward_error(s, x, b), bound * std::numeric_limits<float>::epsilon());
}

}  // namespace pivot_search_fixture
