// The package's pivot search of one block, through its entry: the cases whose pivots can
// be worked out by hand, dense and zero columns set aside, the reuse of saved pivots, and
// random blocks checked against a dense elimination in double and through the factorisation.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "pivot_search_fixture.h"
#include "sparselu/m_lu50flo.h"
#include "support/run_state.h"

namespace {

using pivot_search_fixture::analyse;
using pivot_search_fixture::outcome;
using sparse_fixture::entry;
using sparse_fixture::sparse;

class PivotSearch : public run_state::test {
protected:
    m_lu50flo::module& options = m_lu50flo::vars();
};

// Every column costs -1. Of the columns examined at a step the first wins, and those that
// lose go back into the tree behind the columns of equal cost not examined.
TEST_F(PivotSearch, DiagonalBlockPivotsEveryColumn) {
    const sparse s = sparse_fixture::from_entries(5, 5, {{1, 1, 3.0f}, {2, 2, -1.0f}, {3, 3, 0.5f}, {4, 4, 7.0f},
                                                         {5, 5, -2.0f}});
    const auto run = run_state::run([&] {
        const outcome o = analyse(s, 0.1f);
        EXPECT_EQ(o.np, 5);
        EXPECT_EQ(o.iq, (std::vector<int32_t>{1, 2, 4, 3, 5}));
        EXPECT_EQ(o.ip, (std::vector<int32_t>{1, 2, 4, 3, 5}));
        EXPECT_EQ(o.info, (std::array<int32_t, 7>{0, 0, 5, 0, 5, 0, 0}));
        EXPECT_EQ(o.rinfo, 1.0E7f);
        EXPECT_FALSE(o.lindepj.has_value());
    });
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(options.pivs.at(0).nselect, 5);
}

// Column 3's largest magnitude is below the zero tolerance: it goes first with cost -100,
// without a pivot, to the last position.
sparse with_small_column() {
    return sparse_fixture::from_entries(4, 4, {{1, 1, 2.0f}, {2, 1, 1.0f}, {2, 2, 3.0f}, {1, 3, 1.0e-3f},
                                               {3, 3, -2.0e-3f}, {3, 4, 1.0f}, {4, 4, 5.0f}, {4, 2, 1.0f}});
}

TEST_F(PivotSearch, ColumnBelowTheZeroToleranceIsSetAsideAndAnalysed) {
    options.lutreataszero = 0.01f;
    const sparse s = with_small_column();
    outcome o;
    const auto run = run_state::run([&] { o = analyse(s, 0.1f); });
    EXPECT_EQ(o.iq[3], 3);
    EXPECT_EQ(o.info, (std::array<int32_t, 7>{1, 0, 8, 0, 3, 0, 1}));
    EXPECT_EQ(o.np, 1) << "the pivots of the analysis's one pass";
    EXPECT_EQ(options.singular_j, 3);
    EXPECT_EQ(options.nto_sing, 0);
    // Scaled to its largest magnitude the column has a pivot: the one pass confirms no
    // dependency, says so, and the column the search set aside is reported.
    EXPECT_EQ(run.out,
              " Found numerical singularity in model. Starting the analysis:\n"
              " \n    %%W-Failed to fully analyse singularity due to numerics\n"
              "    The following output will only contain a subset of the linear dependent system\n  \n");
    EXPECT_EQ(o.lindepj, std::vector<int32_t>{3});
    EXPECT_FALSE(options.attempt_reuse);
}

TEST_F(PivotSearch, ZeroColumnIsSetAsideOnceEvenWithoutDenseColumns) {
    options.lutreataszero = 0.01f;
    options.lu_max_col_dense = 0;
    const sparse s = with_small_column();
    const auto run = run_state::run([&] {
        const outcome o = analyse(s, 0.1f, 1, std::vector<int32_t>{});
        EXPECT_EQ(o.iq[3], 3);
        EXPECT_EQ(o.info[4], 3) << "one column without pivot, not one per remaining step";
        EXPECT_EQ(o.np, 3);
    });
    EXPECT_EQ(run.out, "");
}

// A column of `count` entries (rows 1, 2, ... and its own row 500) in a block of 1000
// otherwise diagonal rows: screened as dense when the pivot of one of its rows is applied,
// with 300 entries, never with 200.
sparse diagonal_with_long_column(int32_t count) {
    std::vector<entry> entries;
    constexpr int32_t long_col = 1000;
    for (int32_t j = 1; j < long_col; ++j) entries.push_back({j < 500 ? j : j + 1, j, 1.0f + static_cast<float>(j % 7)});
    for (int32_t i = 1; i < count; ++i) entries.push_back({i, long_col, 0.5f});
    entries.push_back({500, long_col, 4.0f});
    return sparse_fixture::from_entries(1000, 1000, entries);
}

TEST_F(PivotSearch, LongColumnsAreScreenedFromTheirCountNotTheFraction) {
    const struct {
        int32_t count;
        float fraction;
        int32_t limit;
        bool screened;
    } cases[] = {{300, 0.05f, 40000, true}, {200, 0.0f, 40000, false}, {300, 0.05f, 0, false},
                 {300, 0.5f, 40000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " entries, fraction " << c.fraction << ", limit " << c.limit);
        run_state::reset_all();
        options.lu_eps_col = c.fraction;
        options.lu_max_col_dense = c.limit;
        const sparse s = diagonal_with_long_column(c.count);
        const outcome o = analyse(s, 0.1f);
        if (c.screened) {
            EXPECT_EQ(o.iq[999], 1000);
            EXPECT_EQ(o.np, 999);
            EXPECT_EQ(o.ip[499], 1000) << "its own row held nothing else: emptied to the last position";
        } else {
            EXPECT_EQ(o.np, 1000);
        }
        EXPECT_EQ(o.info[0], 0);
        pivot_search_fixture::expect_threshold_pivots(s, o, 0.1f);
        std::mt19937 rng(1);
        pivot_search_fixture::expect_small_backward_error(s, o, rng);
    }
}

sparse tridiagonal() {
    return sparse_fixture::from_entries(
        3, 3, {{1, 1, 4.0f}, {2, 1, 1.0f}, {1, 2, 1.0f}, {2, 2, 4.0f}, {3, 2, 1.0f}, {2, 3, 1.0f}, {3, 3, 4.0f}});
}

TEST_F(PivotSearch, SavedPivotsOfAnUnchangedMatrixAreTakenSilently) {
    std::mt19937 rng(7);
    for (const int32_t n : {3, 40, 300}) {
        const sparse s = n == 3 ? tridiagonal() : sparse_fixture::random_sparse(n, 3, 2.0f, rng);
        const outcome first = analyse(s, 0.1f, 2);
        options.attempt_reuse = true;
        outcome again;
        const auto run = run_state::run([&] { again = analyse(s, 0.1f, 2); });
        EXPECT_EQ(run.out, "") << n;
        EXPECT_TRUE(options.attempt_reuse);
        EXPECT_EQ(again.ip, first.ip);
        EXPECT_EQ(again.iq, first.iq);
        EXPECT_EQ(again.np, first.np);
        EXPECT_EQ(again.info, first.info);
        options.attempt_reuse = false;
    }
}

TEST_F(PivotSearch, ReusedPivotThatLostItsSizeIsReportedAndTheRestSearched) {
    sparse s = tridiagonal();
    const outcome first = analyse(s, 0.1f);
    ASSERT_EQ(first.iq[0], 1);
    ASSERT_EQ(first.ip[0], 1);
    s.a[0] = 4.0e-6f;  // the first pivot, now 4e-6 of its column's largest entry
    options.lu_reuse_u = 0.01f;
    options.attempt_reuse = true;
    outcome again;
    const auto run = run_state::run([&] { again = analyse(s, 0.1f); });
    EXPECT_EQ(run.out,
              "  Failed Reusing pivots in subblock 1 for pivot 1 out of 3\n"
              "     The pivot elements stability of 0.00000 is less than KVLUPivotReuseU\n");
    EXPECT_FALSE(options.attempt_reuse);
    EXPECT_EQ(again.np, 3);
    pivot_search_fixture::expect_threshold_pivots(s, again, 0.1f);
    std::mt19937 rng(3);
    pivot_search_fixture::expect_small_backward_error(s, again, rng);
}

TEST_F(PivotSearch, ReusedPivotInATakenColumnOrMissingEntryIsReported) {
    // Saved pivots that the new matrix cannot take: (2, 2) after (2, 1) took row 2, and
    // (3, 1) where column 1 has no row 3.
    const sparse s = tridiagonal();
    const struct {
        std::vector<int32_t> ipiv, jpiv;
        const char* second_line;
    } cases[] = {{{2, 2, 3}, {1, 2, 3}, "     The pivot column was marked as dense and filtered\n"},
                 {{3, 1, 2}, {1, 2, 3}, "     The pivot element is not part of the matrix anymore\n"}};
    for (const auto& c : cases) {
        run_state::reset_all();
        options.pivs.resize(1);
        options.pivs[0] = {3, c.ipiv, c.jpiv};
        options.attempt_reuse = true;
        outcome o;
        const auto run = run_state::run([&] { o = analyse(s, 0.1f); });
        const int32_t failed = c.ipiv[0] == 2 ? 2 : 1;
        EXPECT_EQ(run.out, "  Failed Reusing pivots in subblock 1 for pivot " + std::to_string(failed) + " out of 3\n" +
                               c.second_line);
        EXPECT_EQ(o.np, 3);
        pivot_search_fixture::expect_threshold_pivots(s, o, 0.1f);
    }
}

TEST_F(PivotSearch, UnsetReuseThresholdTakesTheFirstSearchsThreshold) {
    ASSERT_LT(options.lu_reuse_u, 0.0f);
    analyse(tridiagonal(), 0.25f);
    EXPECT_EQ(options.lu_reuse_u, 0.25f);
    analyse(tridiagonal(), 0.5f);
    EXPECT_EQ(options.lu_reuse_u, 0.25f);
}

TEST_F(PivotSearch, ThresholdAboveOneOrNotANumberIsOne) {
    for (const float u : {7.0f, std::numeric_limits<float>::quiet_NaN()}) {
        run_state::reset_all();
        analyse(tridiagonal(), u);
        EXPECT_EQ(options.lu_reuse_u, 1.0f) << u;
    }
}

}  // namespace
