// The block entry's report of a singular block: INFO, and the analysis that finds the
// columns depending on each other (LINDEPJ) for the first singular block only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <optional>
#include <random>
#include <vector>

#include "pivot_search_fixture.h"
#include "sparselu/m_lu50flo.h"
#include "support/run_state.h"

namespace {

using pivot_search_fixture::analyse;
using pivot_search_fixture::outcome;
using sparse_fixture::entry;
using sparse_fixture::sparse;

class BlockEntry : public run_state::test {
protected:
    m_lu50flo::module& options = m_lu50flo::vars();
};

constexpr const char* starting = " Found numerical singularity in model. Starting the analysis:\n";
constexpr const char* complete = " Fully analysed singularity. Please see below for involved components.\n";

TEST_F(BlockEntry, NonsingularBlockReportsItsPivotsAndNothingElse) {
    std::mt19937 rng(11);
    const sparse s = sparse_fixture::random_sparse(60, 3, 1.0f, rng);
    outcome o;
    const auto run = run_state::run([&] { o = analyse(s, 0.1f, 1, std::vector<int32_t>{4, 5}); });
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(o.info, (std::array<int32_t, 7>{0, 0, s.ne(), 0, 60, 0, 60 - o.np}));
    EXPECT_EQ(o.rinfo, 1.0E7f);
    EXPECT_EQ(o.lindepj, (std::vector<int32_t>{4, 5})) << "untouched";
    pivot_search_fixture::expect_threshold_pivots(s, o, 0.1f);
}

// A random block with column `zero` all zero and column `copy` equal to column `of`.
sparse singular_block(int32_t n, int32_t zero, int32_t copy, int32_t of, std::mt19937& rng) {
    const sparse base = sparse_fixture::random_sparse(n, 2, 0.5f, rng);
    std::vector<entry> entries;
    for (int32_t j = 1; j <= n; ++j) {
        const int32_t from = j == copy ? of : j;
        for (int32_t p = base.start[from - 1]; p < base.start[from]; ++p)
            entries.push_back({base.irn[p - 1], j, j == zero ? 0.0f : base.a[p - 1]});
    }
    return sparse_fixture::from_entries(n, n, entries);
}

TEST_F(BlockEntry, ZeroColumnIsTheDependencyFoundInTheFirstPass) {
    std::mt19937 rng(5);
    const sparse s = singular_block(30, 17, 0, 0, rng);
    outcome o;
    const auto run = run_state::run([&] { o = analyse(s, 0.1f); });
    EXPECT_EQ(options.nto_sing, 0) << "the zero column costs -100 and goes first";
    EXPECT_EQ(o.info[0], 1);
    EXPECT_EQ(o.info[4], 29);
    EXPECT_EQ(o.iq[29], 17);
    EXPECT_EQ(run.out, std::string(starting) + complete);
    EXPECT_EQ(o.lindepj, std::vector<int32_t>{17});
}

// The search pivots one of two equal columns and finds the other without pivot; the
// analysis pivots that one first, finds the pivoted one dependent, then confirms the pair.
TEST_F(BlockEntry, TwoEqualColumnsAreFoundAsAPair) {
    std::mt19937 rng(9);
    for (int32_t round = 0; round < 20; ++round) {
        run_state::reset_all();
        const sparse s = singular_block(25, 0, 20, 6, rng);
        outcome o;
        const auto run = run_state::run([&] { o = analyse(s, 0.1f); });
        ASSERT_EQ(o.info[0], 1);
        EXPECT_EQ(o.info[4], 24);
        EXPECT_EQ(run.out, std::string(starting) + complete) << round;
        ASSERT_TRUE(o.lindepj.has_value());
        const std::vector<int32_t>& pair = *o.lindepj;
        ASSERT_EQ(pair.size(), 2u) << round;
        EXPECT_EQ(std::min(pair[0], pair[1]), 6);
        EXPECT_EQ(std::max(pair[0], pair[1]), 20);
        EXPECT_EQ(pair[0], o.iq[24]) << "first the column the search set aside";
        EXPECT_FALSE(options.attempt_reuse);
    }
}

TEST_F(BlockEntry, TwoEqualColumnsOfTwoByTwo) {
    const sparse s = sparse_fixture::from_entries(2, 2, {{1, 1, 1.0f}, {2, 1, 2.0f}, {1, 2, 1.0f}, {2, 2, 2.0f}});
    outcome o;
    const auto run = run_state::run([&] { o = analyse(s, 0.1f); });
    EXPECT_EQ(run.out, std::string(starting) + complete);
    EXPECT_EQ(o.lindepj, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(o.np, 1) << "the pivots of the last pass";
}

// Column 2 is column 1 plus 1e-4 in row 2: below the zero tolerance 1e-3 of the search, but
// scaled to its largest entry it keeps a pivot above the analysis's 1e-5. The pair the
// search found dependent is what is named.
TEST_F(BlockEntry, DependencyThatDoesNotReappearIsReportedAsNotConfirmed) {
    options.lutreataszero = 1.0e-3f;
    const sparse s = sparse_fixture::from_entries(2, 2, {{1, 1, 1.0f}, {2, 1, 2.0f}, {1, 2, 1.0f}, {2, 2, 2.0001f}});
    outcome o;
    const auto run = run_state::run([&] { o = analyse(s, 0.1f); });
    EXPECT_EQ(options.nto_sing, 1);
    EXPECT_EQ(run.out, std::string(starting) +
                           " \n    %%W-Failed to fully analyse singularity due to numerics\n"
                           "    The following output will only contain a subset of the linear dependent system\n  \n");
    EXPECT_EQ(o.lindepj, (std::vector<int32_t>{2, 1}));
}

// A column the search refuses before any pivot (its entries below the tolerance) keeps a
// pivot once scaled: the one pass finds no dependency, which is no full analysis.
TEST_F(BlockEntry, LoneColumnThatPivotsOnceScaledIsNotCalledFullyAnalysed) {
    options.lutreataszero = 1.0f;
    const sparse s = sparse_fixture::from_entries(1, 1, {{1, 1, 0.5f}});
    outcome o;
    const auto run = run_state::run([&] { o = analyse(s, 0.1f); });
    EXPECT_EQ(options.nto_sing, 0);
    EXPECT_EQ(run.out, std::string(starting) +
                           " \n    %%W-Failed to fully analyse singularity due to numerics\n"
                           "    The following output will only contain a subset of the linear dependent system\n  \n");
    EXPECT_EQ(o.lindepj, std::vector<int32_t>{1});
}

TEST_F(BlockEntry, LaterSingularBlockIsOnlyCounted) {
    std::mt19937 rng(5);
    const sparse s = singular_block(30, 17, 0, 0, rng);
    outcome o;
    const auto run = run_state::run([&] { o = analyse(s, 0.1f, 3, std::vector<int32_t>{17}); });
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(o.info[0], 1);
    EXPECT_EQ(o.info[4], 29);
    EXPECT_EQ(o.info[6], 30 - o.np);
    EXPECT_EQ(o.lindepj, std::vector<int32_t>{17});
}

}  // namespace
