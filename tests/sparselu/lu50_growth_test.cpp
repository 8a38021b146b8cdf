// The factorisation that interrupts itself for longer factor arrays: started from the shortest
// arrays it accepts and lengthened by a little at each interruption, it must leave exactly the
// factors, orders and counts of one call with room to spare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "block_lu.h"
#include "sparse_fixture.h"

namespace {

using sparse_fixture::entry;
using sparse_fixture::sparse;

sparse random_block(int32_t m, int32_t n, int32_t per_column, std::mt19937& rng) {
    std::uniform_int_distribution<int32_t> row(1, m);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<entry> entries;
    std::vector<int32_t> seen(static_cast<std::size_t>(m) + 1, 0);
    for (int32_t j = 1; j <= n; ++j) {
        for (int32_t k = 0; k < per_column; ++k) {
            const int32_t i = row(rng);
            if (seen[static_cast<std::size_t>(i)] == j) continue;
            seen[static_cast<std::size_t>(i)] = j;
            entries.push_back({i, j, u(rng)});
        }
        if (seen[static_cast<std::size_t>(std::min(j, m))] != j) entries.push_back({std::min(j, m), j, 2.0f});
    }
    return sparse_fixture::from_entries(m, n, entries);
}

// The factors as the solve reads them: the sparse steps and the dense block with its records.
std::vector<float> factor_values(const block_lu::block& b) {
    const int32_t mf = b.irnf[1];
    const int32_t nf = b.s.n - b.np;
    const auto end = static_cast<std::size_t>(b.iptrl.back() + int64_t{mf} * nf);
    return {b.fact.begin(), b.fact.begin() + static_cast<std::ptrdiff_t>(end)};
}
std::vector<int32_t> factor_indices(const block_lu::block& b) {
    const int32_t mf = b.irnf[1];
    const auto end = static_cast<std::size_t>(b.iptrl.back() + mf + (b.s.n - b.np));
    return {b.irnf.begin(), b.irnf.begin() + static_cast<std::ptrdiff_t>(end)};
}

TEST(Lu50Growth, ShortArraysGrownStepByStepGiveTheFactorsOfOneRoomyCall) {
    std::mt19937 rng(515);
    std::uniform_int_distribution<int32_t> size(2, 120);
    std::uniform_int_distribution<int32_t> fill(1, 5);
    std::uniform_int_distribution<int32_t> pick(0, 3);
    int32_t interrupted_often = 0;
    int32_t interrupted_in_dense_part = 0;
    for (int32_t round = 0; round < 80; ++round) {
        const int32_t m = size(rng);
        const int32_t n = pick(rng) == 0 ? size(rng) : m;
        const sparse s = random_block(m, n, fill(rng), rng);
        block_lu::controls c;
        c.cntl[0] = std::array<float, 4>{0.4f, 0.1f, 1.0f, 0.0f}[static_cast<std::size_t>(pick(rng))];
        c.icntl[4] = std::array<int32_t, 4>{256, 1, 0, 3}[static_cast<std::size_t>(pick(rng))];
        if (pick(rng) == 0) c.cntl[2] = 1.0e-3f;
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << m << "x" << n);

        block_lu::block roomy(s, c);
        ASSERT_TRUE(roomy.analyse());
        block_lu::block grown = roomy;
        ASSERT_GE(roomy.factorise(1, 0), 0);

        std::vector<int32_t> interrupted;
        const int32_t step = 1 + round % 7;
        ASSERT_EQ(grown.factorise_growing(1, std::max(s.ne() + 2, m), step, interrupted), roomy.info[0]);
        if (interrupted.size() > 1) ++interrupted_often;
        if (!interrupted.empty() && interrupted.back() > roomy.np + 1) ++interrupted_in_dense_part;
        EXPECT_EQ(grown.info, roomy.info);
        EXPECT_EQ(grown.rinfo, roomy.rinfo);
        EXPECT_EQ(grown.ip, roomy.ip);
        EXPECT_EQ(grown.iptrl, roomy.iptrl);
        EXPECT_EQ(grown.iptru, roomy.iptru);
        EXPECT_EQ(factor_values(grown), factor_values(roomy));
        EXPECT_EQ(factor_indices(grown), factor_indices(roomy));
    }
    EXPECT_GT(interrupted_often, 20);
    EXPECT_GT(interrupted_in_dense_part, 0);
}

}  // namespace
