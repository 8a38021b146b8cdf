// The package's pivot search on many blocks, checked only against independent references:
// each pivot passes the threshold in a dense elimination in double in the returned order,
// and the factorisation with the returned pivots solves to a small backward error. Random
// sparse blocks under varied settings, and the large irreducible block of generated
// equilibrium-model matrices (found by SuiteSparse BTF), whose dense columns are screened.
#include <gtest/gtest.h>
#include <suitesparse/btf.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "lu_bench/generated_matrices.h"
#include "pivot_search_fixture.h"
#include "sparselu/m_lu50flo.h"
#include "support/run_state.h"

namespace {

using pivot_search_fixture::analyse;
using pivot_search_fixture::outcome;
using sparse_fixture::entry;
using sparse_fixture::sparse;

class PivotSearchOracle : public run_state::test {
protected:
    m_lu50flo::module& options = m_lu50flo::vars();
};

// Entries sorted into columns by counting (from_entries is quadratic).
sparse by_columns(int32_t n, const std::vector<entry>& entries) {
    sparse s{n, n, {}, {}, std::vector<int32_t>(static_cast<std::size_t>(n) + 1, 0)};
    for (const entry& e : entries) ++s.start[static_cast<std::size_t>(e.col)];
    s.start[0] = 1;
    for (int32_t j = 1; j <= n; ++j) s.start[static_cast<std::size_t>(j)] += s.start[static_cast<std::size_t>(j - 1)];
    std::vector<int32_t> next(s.start.begin(), s.start.end() - 1);
    s.a.resize(entries.size());
    s.irn.resize(entries.size());
    for (const entry& e : entries) {
        const auto p = static_cast<std::size_t>(next[static_cast<std::size_t>(e.col - 1)]++ - 1);
        s.a[p] = e.value;
        s.irn[p] = e.row;
    }
    return s;
}

// A random block of order n with `long_columns` columns of `long_length` entries each.
sparse random_block(int32_t n, int32_t per_column, int32_t long_columns, int32_t long_length, std::mt19937& rng) {
    const sparse base = sparse_fixture::random_sparse(n, per_column, 2.0f, rng);
    std::uniform_int_distribution<int32_t> row(1, n);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<entry> entries;
    std::vector<int32_t> seen(static_cast<std::size_t>(n) + 1, 0);
    for (int32_t j = 1; j <= n; ++j) {
        for (int32_t p = base.start[j - 1]; p < base.start[j]; ++p) {
            entries.push_back({base.irn[p - 1], j, base.a[p - 1]});
            seen[static_cast<std::size_t>(base.irn[p - 1])] = j;
        }
        if (j > long_columns) continue;
        for (int32_t k = 0; k < long_length; ++k) {
            const int32_t i = row(rng);
            if (seen[static_cast<std::size_t>(i)] == j) continue;
            seen[static_cast<std::size_t>(i)] = j;
            entries.push_back({i, j, u(rng)});
        }
    }
    return by_columns(n, entries);
}

TEST_F(PivotSearchOracle, RandomBlocksUnderVariedSettings) {
    std::mt19937 rng(2027);
    std::uniform_int_distribution<int32_t> pick(0, 3);
    for (int32_t round = 0; round < 60; ++round) {
        run_state::reset_all();
        const int32_t n = std::array<int32_t, 4>{1, 37, 150, 700}[static_cast<std::size_t>(pick(rng))];
        const float u = std::array<float, 4>{0.01f, 0.1f, 0.5f, 1.0f}[static_cast<std::size_t>(pick(rng))];
        options.lu_max_search = std::array<int32_t, 4>{1, 32, 32, 1000}[static_cast<std::size_t>(pick(rng))];
        options.lu_eps_col = std::array<float, 4>{0.05f, 0.05f, 0.0f, 1.0f}[static_cast<std::size_t>(pick(rng))];
        const int32_t long_columns = n == 700 ? pick(rng) : 0;
        const sparse s = random_block(n, pick(rng) + 1, long_columns, 330, rng);
        SCOPED_TRACE(testing::Message() << "round " << round << ": n " << n << ", u " << u << ", depth "
                                        << options.lu_max_search << ", fraction " << options.lu_eps_col);
        const outcome o = analyse(s, u);
        EXPECT_EQ(o.info[0], 0);
        EXPECT_EQ(o.info[6], n - o.np);
        pivot_search_fixture::expect_threshold_pivots(s, o, u);
        if (HasFatalFailure()) return;
        pivot_search_fixture::expect_small_backward_error(s, o, rng);
        // The saved pivots give the same result again.
        options.attempt_reuse = true;
        const outcome again = analyse(s, u);
        EXPECT_EQ(again.iq, o.iq);
        EXPECT_EQ(again.ip, o.ip);
        EXPECT_TRUE(options.attempt_reuse);

        // A later matrix whose entry at a saved pivot halfway through became small: the
        // reuse may fail there and the search takes over from the partly eliminated block.
        if (o.np < 4) continue;
        sparse later = s;
        const int32_t k = o.np / 2;
        const int32_t j = o.iq[static_cast<std::size_t>(k - 1)];
        for (int32_t p = later.start[j - 1]; p < later.start[j]; ++p)
            if (o.ip[static_cast<std::size_t>(later.irn[p - 1] - 1)] == k) later.a[p - 1] *= 1.0e-6f;
        outcome reused;
        const auto run = run_state::run([&] { reused = analyse(later, u); });
        EXPECT_TRUE(run.out.empty() || run.out.starts_with("  Failed Reusing pivots in subblock 1 for pivot "))
            << run.out;
        EXPECT_EQ(options.attempt_reuse, run.out.empty());
        pivot_search_fixture::expect_threshold_pivots(later, reused, u);
        if (HasFatalFailure()) return;
        // A small threshold lets elements grow by up to 1/u a step on this worse-scaled matrix.
        pivot_search_fixture::expect_small_backward_error(later, reused, rng, 1.0e3L / std::min(u, 0.1f) * 0.1L);
    }
}

// The largest diagonal block of the generated matrix, numbered within the block.
sparse largest_block(const lu_bench::sparse_matrix& g) {
    auto c = lu_bench::by_columns<int32_t>(g);
    const auto n = static_cast<std::size_t>(g.columns);
    std::vector<int> p(n), q(n), r(n + 1), work(5 * n);
    double done = 0;
    int nmatch = 0;
    const int blocks =
        btf_order(g.columns, c.start.data(), c.index.data(), 0.0, &done, p.data(), q.data(), r.data(), &nmatch,
                  work.data());
    int largest = 0;
    for (int b = 1; b < blocks; ++b)
        if (r[b + 1] - r[b] > r[largest + 1] - r[largest]) largest = b;
    std::vector<int32_t> local_row(n, 0), local_col(n, 0);
    for (int k = r[largest]; k < r[largest + 1]; ++k) {
        local_row[static_cast<std::size_t>(p[k])] = k - r[largest] + 1;
        local_col[static_cast<std::size_t>(BTF_UNFLIP(q[k]))] = k - r[largest] + 1;
    }
    std::vector<entry> entries;
    for (std::size_t k = 0; k < g.value.size(); ++k) {
        const int32_t i = local_row[static_cast<std::size_t>(g.row[k] - 1)];
        const int32_t j = local_col[static_cast<std::size_t>(g.column[k] - 1)];
        if (i > 0 && j > 0) entries.push_back({i, j, static_cast<float>(g.value[k])});
    }
    return by_columns(r[largest + 1] - r[largest], entries);
}

TEST_F(PivotSearchOracle, LargeBlocksOfGeneratedEquilibriumMatrices) {
    std::mt19937 rng(4);
    for (const int32_t order : {1000, 10000}) {
        run_state::reset_all();
        lu_bench::equilibrium_shape shape;
        shape.order = order;
        const sparse s = largest_block(lu_bench::equilibrium_matrix(shape));
        ASSERT_EQ(s.n, order / 5);
        SCOPED_TRACE(testing::Message() << "gecm" << order << ", block of " << s.n);
        const outcome o = analyse(s, 0.1f);
        EXPECT_EQ(o.info[0], 0);
        // Three columns of about order/30 entries in the block: screened once over 250.
        EXPECT_EQ(o.np, order == 10000 ? s.n - 3 : s.n);
        pivot_search_fixture::expect_threshold_pivots(s, o, 0.1f);
        pivot_search_fixture::expect_small_backward_error(s, o, rng);
    }
}

}  // namespace
