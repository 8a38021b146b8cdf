// Checks and matrices that the tests of the LU48 roads share: block triangular matrices
// with rows and columns shuffled, the block form of an analysis against its pattern and
// against SuiteSparse BTF, and solves against LAPACK in double.
#pragma once

#include <gtest/gtest.h>
#include <suitesparse/btf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <set>
#include <vector>

#include "lu48_fixture.h"

namespace lu48_checks {

using lu48_fixture::entry;
using lu48_fixture::run;

constexpr double single_eps = 1.1920929e-7;

// Rows and columns shuffled.
inline std::vector<entry> shuffled(int32_t n, std::vector<entry> e, std::mt19937& rng) {
    std::vector<int32_t> rp(static_cast<std::size_t>(n)), cp(rp.size());
    std::iota(rp.begin(), rp.end(), 1);
    std::iota(cp.begin(), cp.end(), 1);
    std::shuffle(rp.begin(), rp.end(), rng);
    std::shuffle(cp.begin(), cp.end(), rng);
    for (entry& x : e) {
        x.row = rp[static_cast<std::size_t>(x.row - 1)];
        x.col = cp[static_cast<std::size_t>(x.col - 1)];
    }
    return e;
}

// Block upper triangular with diagonal blocks of the given orders (each irreducible: a
// cycle through its columns), coupled above the diagonal, then shuffled.
inline std::vector<entry> blocks_matrix(const std::vector<int32_t>& orders, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<entry> e;
    int32_t first = 1;
    const int32_t n = std::accumulate(orders.begin(), orders.end(), 0);
    std::uniform_int_distribution<int32_t> any(1, n);
    for (const int32_t order : orders) {
        const int32_t last = first + order - 1;
        for (int32_t j = first; j <= last; ++j) {
            e.push_back({j, j, 4.0f + u(rng)});
            if (order > 1) e.push_back({j == last ? first : j + 1, j, u(rng)});
            const int32_t above = any(rng);
            if (above < first) e.push_back({above, j, u(rng)});
        }
        first = last + 1;
    }
    return shuffled(n, e, rng);
}

inline std::vector<float> random_vector(int32_t n, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> b(static_cast<std::size_t>(n));
    for (float& v : b) v = u(rng);
    return b;
}

// The solution within the condition-scaled bound of LAPACK's in double, and a small
// backward error.
inline void expect_solves(const run& r, bool trans, int32_t job, std::mt19937& rng) {
    const std::vector<float> b = random_vector(trans ? r.n : r.m, rng);
    const auto s = r.solve(b, trans, job);
    ASSERT_EQ(s.info[0], 0);
    const std::vector<double> bd(b.begin(), b.end());
    const auto ref = dense_oracle::lapack_solve(r.dense(), bd, trans);
    ASSERT_EQ(ref.info, 0);
    double err = 0, xnorm = 0;
    for (std::size_t i = 0; i < ref.x.size(); ++i) {
        err = std::max(err, std::abs(s.x[i] - ref.x[i]));
        xnorm = std::max(xnorm, std::abs(ref.x[i]));
    }
    const double cond = 1.0 / ref.rcond;
    EXPECT_LE(err / xnorm, 50.0 * r.n * single_eps * cond) << "trans " << trans << " job " << job;
    EXPECT_LE(dense_oracle::backward_error(r.dense(), s.x, bd, trans), 20.0L * r.n * single_eps);
}

// KEEP's row and column orders permutations, and the permuted positions of each in-range
// entry: block upper triangular with the declared blocks, triangular blocks upper
// triangular with their diagonal present.
inline void expect_block_form(const run& r) {
    for (const auto& [first, count] : {std::pair{0, r.m}, std::pair{r.m, r.n}}) {
        std::vector<int32_t> sorted(r.keep.begin() + first, r.keep.begin() + first + count);
        std::sort(sorted.begin(), sorted.end());
        std::vector<int32_t> identity(sorted.size());
        std::iota(identity.begin(), identity.end(), 1);
        ASSERT_EQ(sorted, identity) << "KEEP(" << first + 1 << ":" << first + count << ") is no permutation";
    }
    const lu48::keep_layout L = r.layout();
    std::vector<int32_t> column_position(static_cast<std::size_t>(r.n) + 1), block_of(column_position.size());
    for (int32_t j = 1; j <= r.n; ++j) column_position[static_cast<std::size_t>(r.k(r.m + j))] = j;
    int32_t j2 = 0;
    for (int32_t jb = 1; jb <= r.nb(); ++jb) {
        const int32_t j1 = j2 + 1;
        j2 += r.k(L.block_order(jb));
        for (int32_t j = j1; j <= j2; ++j) block_of[static_cast<std::size_t>(j)] = jb;
    }
    ASSERT_EQ(j2, r.n);
    std::vector<int32_t> diagonal(static_cast<std::size_t>(r.n) + 1, 0);
    for (const entry& e : r.entries) {
        if (e.row < 1 || e.row > r.m || e.col < 1 || e.col > r.n) continue;
        const int32_t pr = r.k(e.row), pc = column_position[static_cast<std::size_t>(e.col)];
        const int32_t br = block_of[static_cast<std::size_t>(pr)], bc = block_of[static_cast<std::size_t>(pc)];
        ASSERT_LE(br, bc);
        if (br == bc && r.k(L.block_np(bc)) < 0) {
            EXPECT_LE(pr, pc);
            if (pr == pc) diagonal[static_cast<std::size_t>(pr)] = 1;
        }
    }
    for (int32_t j = 1; j <= r.n; ++j)
        if (r.k(L.block_np(block_of[static_cast<std::size_t>(j)])) < 0) {
            EXPECT_EQ(diagonal[static_cast<std::size_t>(j)], 1);
        }
}

// The orders of SuiteSparse BTF's blocks of the run's matrix.
inline std::multiset<int32_t> btf_block_orders(const run& r) {
    lu_bench::sparse_matrix s;
    s.rows = r.m;
    s.columns = r.n;
    for (const entry& e : r.entries) {
        s.row.push_back(e.row);
        s.column.push_back(e.col);
        s.value.push_back(e.value);
    }
    auto c = lu_bench::by_columns<int32_t>(s);
    const auto n = static_cast<std::size_t>(r.n);
    std::vector<int> p(n), q(n), rr(n + 1), work(5 * n);
    double done = 0;
    int nmatch = 0;
    const int blocks =
        btf_order(r.n, c.start.data(), c.index.data(), 0.0, &done, p.data(), q.data(), rr.data(), &nmatch, work.data());
    std::multiset<int32_t> orders;
    for (int b = 0; b < blocks; ++b) orders.insert(rr[b + 1] - rr[b]);
    return orders;
}

// The orders of our non-triangular blocks.
inline std::multiset<int32_t> irreducible_block_orders(const run& r) {
    std::multiset<int32_t> orders;
    for (int32_t jb = 1; jb <= r.nb(); ++jb)
        if (r.k(r.layout().block_np(jb)) >= 0) orders.insert(r.k(r.layout().block_order(jb)));
    return orders;
}

// Orders of the blocks of more than one row: ours against SuiteSparse BTF's.
inline void expect_irreducible_blocks_as_btf(const run& r) {
    std::multiset<int32_t> theirs = btf_block_orders(r);
    theirs.erase(1);
    EXPECT_EQ(irreducible_block_orders(r), theirs);
}

// Every block as SuiteSparse BTF's: the blocks of more than one row, and as many of order 1
// as our triangular blocks hold rows.
inline void expect_blocks_as_btf(const run& r) {
    std::multiset<int32_t> ours = irreducible_block_orders(r);
    for (int32_t jb = 1; jb <= r.nb(); ++jb)
        if (r.k(r.layout().block_np(jb)) < 0)
            for (int32_t row = 1; row <= r.k(r.layout().block_order(jb)); ++row) ours.insert(1);
    EXPECT_EQ(ours, btf_block_orders(r));
}

}  // namespace lu48_checks
