// Many random blocks, square and rectangular, through the whole LU50 road: the analysis at the
// least length a roomy run reports, the factorisation from the shortest length it accepts, again at each longer length
// it asks for, and consistent systems solved with small residuals. Run under the sanitizers this exercises the
// compactions and moves of the files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "block_lu.h"
#include "dense_oracle.h"
#include "sparse_fixture.h"

namespace {

using sparse_fixture::entry;
using sparse_fixture::sparse;

sparse random_rectangle(int32_t m, int32_t n, int32_t per_column, std::mt19937& rng) {
    std::uniform_int_distribution<int32_t> row(1, m);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<entry> entries;
    std::vector<int32_t> seen(static_cast<std::size_t>(m) + 1, 0);
    for (int32_t j = 1; j <= n; ++j) {
        if (j <= m) {
            seen[static_cast<std::size_t>(j)] = j;
            entries.push_back({j, j, 2.0f + u(rng)});
        }
        for (int32_t k = 0; k < per_column; ++k) {
            const int32_t i = row(rng);
            if (seen[static_cast<std::size_t>(i)] == j) continue;
            seen[static_cast<std::size_t>(i)] = j;
            entries.push_back({i, j, u(rng)});
        }
    }
    return sparse_fixture::from_entries(m, n, entries);
}

TEST(Lu50Stress, RandomBlocksWithTightStores) {
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int32_t> size(1, 90);
    std::uniform_int_distribution<int32_t> fill(0, 6);
    std::uniform_int_distribution<int32_t> pick(0, 5);
    constexpr double eps = std::numeric_limits<float>::epsilon();
    for (int32_t round = 0; round < 120; ++round) {
        const int32_t m = size(rng);
        const int32_t n = pick(rng) < 4 ? m : size(rng);
        const sparse s = random_rectangle(m, n, fill(rng), rng);
        block_lu::controls c;
        c.cntl[0] = std::array<float, 6>{0.0f, 0.2f, 0.4f, 0.8f, 1.0f, 0.6f}[static_cast<std::size_t>(pick(rng))];
        c.icntl[3] = std::array<int32_t, 6>{3, 0, -1, 1, 3, 0}[static_cast<std::size_t>(pick(rng))];
        c.icntl[4] = std::array<int32_t, 6>{256, 1, 0, 2, 5, 256}[static_cast<std::size_t>(pick(rng))];
        if (pick(rng) == 0) c.icntl[5] = 1;
        if (pick(rng) == 0) c.cntl[2] = 1.0e-3f;
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << m << "x" << n);

        block_lu::block lu(s, c);
        ASSERT_TRUE(lu.analyse());
        // At the least length the roomy analysis reports it succeeds too, compacting its files.
        const int32_t least = lu.analyse_info[2];
        ASSERT_TRUE(lu.analyse(least));
        // Each shortage reports a longer length, and the factorisation fits in the end.
        int32_t info = lu.factorise(1, std::max(s.ne() + 2, m));
        for (int32_t retry = 0; info == -3 && retry < 20; ++retry) {
            const int32_t tried = static_cast<int32_t>(lu.fact.size());
            ASSERT_GT(lu.info[3], tried);
            info = lu.factorise(1, lu.info[3]);
        }
        ASSERT_GE(info, 0);
        if (c.cntl[2] > 0) continue;  // with dropping the factors are of a nearby matrix

        // A consistent right-hand side: b = A x for a random x.
        const dense_oracle::matrix a = s.dense();
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        std::vector<double> x_true(static_cast<std::size_t>(n)), b(static_cast<std::size_t>(m), 0.0);
        for (double& v : x_true) v = u(rng);
        if (lu.info[4] < std::min(m, n)) continue;  // rank deficient: b need not be in range of the factors
        if (m > n || m == n) {
            for (int32_t i = 1; i <= m; ++i)
                for (int32_t j = 1; j <= n; ++j)
                    b[static_cast<std::size_t>(i - 1)] += a(i, j) * x_true[static_cast<std::size_t>(j - 1)];
        } else {
            for (double& v : b) v = u(rng);
        }
        const std::vector<float> x = lu.solve(std::vector<float>(b.begin(), b.end()));
        EXPECT_LT(dense_oracle::backward_error(a, x, b), 1.0e3 * eps);
    }
}

}  // namespace
