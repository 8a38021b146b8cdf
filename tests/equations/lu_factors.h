// Real LU48 factors of small matrices for the LU file tests: the analysis and factorisation
// of lib/sparselu on a matrix given by its entries, and solves with factors as they are or
// as read back from a file.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "sparselu/lu48_analyse.h"
#include "sparselu/lu48_controls.h"
#include "sparselu/lu48_factorise.h"
#include "sparselu/lu48_keep.h"
#include "sparselu/lu48_solve.h"

namespace lu_factors {

struct entry {
    int32_t row, col;
    float value;
};

// Three diagonal blocks: a full 3 x 3 one, a single column and a 2 x 2 one, coupled above
// the diagonal, given with the rows of the last block swapped so that the analysis permutes.
inline std::vector<entry> three_blocks() {
    return {{1, 1, 4.0f},  {2, 1, 1.0f},  {3, 1, -2.0f}, {1, 2, 0.5f},  {2, 2, 5.0f},  {3, 2, 1.5f},
            {1, 3, 1.0f},  {2, 3, -1.0f}, {3, 3, 6.0f},  {1, 4, 0.5f},  {4, 4, 2.0f},  {6, 5, 3.0f},
            {5, 5, 1.0f},  {6, 6, 1.0f},  {5, 6, 4.0f},  {2, 5, 0.3f},  {4, 6, 0.7f}};
}

// One full block of order 6 (the dense kernel's part of the factors).
inline std::vector<entry> one_full_block() {
    std::vector<entry> e;
    for (int32_t j = 1; j <= 6; ++j)
        for (int32_t i = 1; i <= 6; ++i)
            e.push_back({i, j, i == j ? 10.0f + static_cast<float>(i) : 1.0f / static_cast<float>(i + 2 * j)});
    return e;
}

// A cycle of order 12 (irreducible, three entries a column): the sparse steps of the factors.
inline std::vector<entry> sparse_cycle() {
    std::vector<entry> e;
    for (int32_t j = 1; j <= 12; ++j) {
        e.push_back({j, j, 4.0f + 0.1f * static_cast<float>(j)});
        e.push_back({j % 12 + 1, j, 1.0f});
        e.push_back({(j + 9) % 12 + 1, j, -0.5f});
    }
    return e;
}

struct factorised {
    int32_t n = 0;
    int32_t lunz = 0;  // INFO(4): the factor arrays' length in use
    std::vector<float> a;
    std::vector<int32_t> irn, keep;
    lu48::cntl_array cntl{};
    lu48::icntl_array icntl{};

    int32_t nblock() const { return keep[static_cast<std::size_t>(lu48::keep_layout(n, n).block_count() - 1)]; }
    int32_t stored_keep() const { return static_cast<int32_t>(lu48::keep_layout(n, n).stored_length(nblock())); }
    int32_t lhsnz() const { return keep[static_cast<std::size_t>(6 * n + 1)] - 1; }
};

inline factorised factorise(int32_t n, const std::vector<entry>& entries) {
    factorised f;
    f.n = n;
    lu48i(f.cntl, f.icntl);
    const auto ne = static_cast<int32_t>(entries.size());
    const int32_t la = 20 * ne + 100;
    f.a.assign(static_cast<std::size_t>(la), 0.0f);
    f.irn.assign(f.a.size(), 0);
    std::vector<int32_t> jcn(f.a.size(), 0);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        f.a[k] = entries[k].value;
        f.irn[k] = entries[k].row;
        jcn[k] = entries[k].col;
    }
    f.keep.assign(static_cast<std::size_t>(lu48::keep_layout(n, n).length_for_any_nb(true)), 0);
    std::vector<int32_t> iw(static_cast<std::size_t>(9 * n), 0);
    lu48::info_array info{};
    float rinfo = 0.0f;
    lu48a(n, n, ne, 1, la, f.a.data(), f.irn.data(), jcn.data(), f.keep.data(), f.cntl, f.icntl, iw.data(), info,
          rinfo);
    EXPECT_EQ(info[0], 0);
    for (std::size_t k = 0; k < entries.size(); ++k) f.a[k] = entries[k].value;
    std::vector<float> w(static_cast<std::size_t>(n));
    std::vector<int32_t> iwb(static_cast<std::size_t>(4 * n));
    lu48b(n, n, ne, 1, la, f.a.data(), f.irn.data(), jcn.data(), f.keep.data(), f.cntl, f.icntl, w.data(), iwb.data(),
          info, rinfo);
    EXPECT_EQ(info[0], 0);
    f.lunz = info[3];
    return f;
}

// x with A x = b from factors held in arrays of length la; job 3 refines against the kept
// copy of the matrix inside the factors.
inline std::vector<float> solve(const factorised& f, int32_t la, const float* a, const int32_t* irn,
                                const int32_t* keep, std::vector<float> b, int32_t job = 1) {
    std::vector<float> x(static_cast<std::size_t>(f.n), -7.0f);
    std::vector<float> w(static_cast<std::size_t>(4 * f.n));
    std::vector<int32_t> iw(static_cast<std::size_t>(f.n));
    lu48::error_array error{};
    lu48::info_array info{};
    lu48c(f.n, f.n, false, job, la, a, irn, keep, f.cntl, f.icntl, b.data(), x.data(), error, w.data(), iw.data(),
          info);
    EXPECT_EQ(info[0], 0);
    return x;
}

// The largest |A x - b| of the entries, in long double.
inline long double residual(const std::vector<entry>& entries, const std::vector<float>& x,
                            const std::vector<float>& b) {
    std::vector<long double> r(b.begin(), b.end());
    for (const entry& e : entries) {
        const long double xj = x[static_cast<std::size_t>(e.col - 1)];
        r[static_cast<std::size_t>(e.row - 1)] -= static_cast<long double>(e.value) * xj;
    }
    long double worst = 0;
    for (const long double v : r) worst = std::max(worst, std::fabs(v));
    return worst;
}

}  // namespace lu_factors
