// The LU50 analysis and the LU48 road leave exactly the pivots, counts and factors they left
// when these fingerprints were taken: a guard for work on their speed, which must not change
// a single choice or bit. The matrices fill heavily (random patterns, with files just long
// enough, so that the analysis compacts often) or have the shape of equilibrium models.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "block_lu.h"
#include "fingerprint.h"
#include "lu48_fixture.h"
#include "lu_bench/generated_matrices.h"
#include "sparse_fixture.h"

namespace {

sparse_fixture::sparse random_pattern(int32_t n, int32_t per_column, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> row(1, n);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<sparse_fixture::entry> entries;
    std::vector<int32_t> seen(static_cast<std::size_t>(n) + 1, 0);
    for (int32_t j = 1; j <= n; ++j)
        for (int32_t k = 0; k < per_column; ++k) {
            const int32_t i = row(rng);
            if (seen[static_cast<std::size_t>(i)] == j) continue;
            seen[static_cast<std::size_t>(i)] = j;
            entries.push_back({i, j, u(rng)});
        }
    return sparse_fixture::from_entries(n, n, entries);
}

struct analysis_case {
    const char* name;
    int32_t n;
    int32_t search_limit;  // ICNTL(4)
    float drop;            // CNTL(3)
    bool tight;            // LA = the least length a roomy run reports
    uint64_t expected;
};

TEST(Lu50Fingerprint, AnalysisOfHeavilyFillingPatterns) {
    const analysis_case cases[] = {
        {"columns searched, roomy", 1500, 3, 0.0f, false, 0x63009fdf78925f1ULL},
        {"columns searched, tight", 1500, 3, 0.0f, true, 0x193c9dad774fddcfULL},
        {"Markowitz search, tight", 1200, 0, 0.0f, true, 0x41b63710d1cbca5bULL},
        {"dropping, tight", 1500, 3, 1.0e-2f, true, 0xa2497680532401a1ULL},
    };
    for (const analysis_case& t : cases) {
        SCOPED_TRACE(t.name);
        const sparse_fixture::sparse s = random_pattern(t.n, 3, 7);
        block_lu::controls c;
        c.icntl[3] = t.search_limit;
        c.cntl[2] = t.drop;
        block_lu::block lu(s, c);
        lu.analyse();
        if (t.tight) lu.analyse(lu.analyse_info[2]);
        fingerprint f;
        f.add(lu.ip);
        f.add(lu.iq);
        f.add(lu.last_columns);
        f.add(lu.np);
        f.add(std::vector<int32_t>(lu.analyse_info.begin(), lu.analyse_info.end()));
        f.add(lu.analyse_rinfo);
        EXPECT_EQ(f.h, t.expected) << "0x" << std::hex << f.h;
    }
}

TEST(Lu50Fingerprint, Lu48RoadOnEquilibriumShapes) {
    const std::pair<int32_t, uint64_t> cases[] = {{3000, 0xb7a0ed1796be818fULL}, {20000, 0x367f99f51e88898ULL}};
    for (const auto& [order, expected] : cases) {
        SCOPED_TRACE(order);
        lu_bench::equilibrium_shape shape;
        shape.order = order;
        const lu_bench::sparse_matrix g = lu_bench::equilibrium_matrix(shape);
        lu48_fixture::run r(g.rows, g.columns, lu48_fixture::entries_of(g));
        ASSERT_GE(r.analyse(), 0);
        ASSERT_GE(r.factorise(), 0);
        fingerprint f;
        f.add(r.keep);
        f.add(std::vector<int32_t>(r.analyse_info.begin(), r.analyse_info.end()));
        f.add(std::vector<int32_t>(r.factorise_info.begin(), r.factorise_info.end()));
        // KEEP holds the orders, blocks and factor positions; the factors' values pass through
        // the BLAS, whose kernels differ between machines, and the arrays hold leftovers of
        // the analysis between the factors.
        f.add(r.rinfo);
        EXPECT_EQ(f.h, expected) << "0x" << std::hex << f.h;
    }
}

}  // namespace
