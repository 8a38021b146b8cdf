// The LU50 routines that suspend for a longer store: the factorisation started from the
// shortest arrays it accepts and lengthened by a little at each interruption must leave exactly
// the factors, orders and counts of one call with room to spare; the analysis in the store is
// the analysis on arrays of the same length, and grown from a tiny store, with or without
// compaction, it factorises accurately.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string_view>
#include <random>
#include <string>
#include <vector>

#include "block_lu.h"
#include "dense_oracle.h"
#include "sparse_fixture.h"
#include "base/run_control.h"
#include "support/run_state.h"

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

TEST(Lu50Suspend, ShortArraysGrownStepByStepGiveTheFactorsOfOneRoomyCall) {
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

namespace {

// The analysis's results that do not depend on the length of its files.
void expect_same_analysis(const block_lu::block& grown, const block_lu::block& roomy) {
    EXPECT_EQ(grown.ip, roomy.ip);
    EXPECT_EQ(grown.iq, roomy.iq);
    EXPECT_EQ(grown.last_columns, roomy.last_columns);
    EXPECT_EQ(grown.np, roomy.np);
    EXPECT_EQ(grown.analyse_info[0], roomy.analyse_info[0]);
    for (std::size_t k = 3; k < 7; ++k)
        EXPECT_EQ(grown.analyse_info[k], roomy.analyse_info[k]) << "INFO(" << k + 1 << ")";
    EXPECT_EQ(grown.analyse_rinfo, roomy.analyse_rinfo);
}

// The backward error of the solve with the block's factors from pivots of `lu`'s analysis;
// -1 when the block is not square or the factors do not have full rank.
double solve_error(const sparse& s, block_lu::block lu, const std::vector<double>& x_true) {
    EXPECT_GE(lu.factorise(1), 0);
    const int32_t n = s.n;
    if (s.m != n || lu.info[4] < n) return -1.0;
    const dense_oracle::matrix a = s.dense();
    std::vector<double> b(static_cast<std::size_t>(n), 0.0);
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t j = 1; j <= n; ++j)
            b[static_cast<std::size_t>(i - 1)] += a(i, j) * x_true[static_cast<std::size_t>(j - 1)];
    const std::vector<float> x = lu.solve(std::vector<float>(b.begin(), b.end()));
    return dense_oracle::backward_error(a, x, b);
}

// The pivots of `lu` factorise the block as accurately as those of `reference` (within a few
// roundings more; the drop tolerance, when set, makes both inexact).
void expect_accurate_factors(const sparse& s, const block_lu::block& lu, const block_lu::block& reference,
                             std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<double> x_true(static_cast<std::size_t>(s.n));
    for (double& v : x_true) v = u(rng);
    const double error = solve_error(s, lu, x_true);
    const double reference_error = solve_error(s, reference, x_true);
    if (error < 0.0 || reference_error < 0.0) return;
    EXPECT_LT(error, std::max(1.0e3 * std::numeric_limits<float>::epsilon(), 10.0 * reference_error));
}

// Without compaction every shortage suspends and the analysis goes on from it in the longer
// store: a tiny store grown at every shortage gives a complete analysis whose pivots factorise
// the block accurately. Where a row at the end of a full row file can start one position
// earlier it does so, as lu50a does, so the choices may differ among equals from those of one
// roomy call; a store that never runs short gives exactly that call's.
TEST(Lu50Suspend, AnalysisSuspendedAndResumedWithoutCompactionGivesAccurateFactors) {
    std::mt19937 rng(122);
    std::uniform_int_distribution<int32_t> size(2, 150);
    std::uniform_int_distribution<int32_t> fill(1, 5);
    std::uniform_int_distribution<int32_t> pick(0, 3);
    int32_t column_suspensions = 0, row_suspensions = 0;
    for (int32_t round = 0; round < 120; ++round) {
        const int32_t m = size(rng);
        const int32_t n = pick(rng) == 0 ? size(rng) : m;
        const sparse s = random_block(m, n, fill(rng), rng);
        block_lu::controls c;
        c.cntl[0] = std::array<float, 4>{0.4f, 0.8f, 1.0f, 0.6f}[static_cast<std::size_t>(pick(rng))];
        c.icntl[3] = std::array<int32_t, 4>{3, 0, -1, 1}[static_cast<std::size_t>(pick(rng))];
        if (pick(rng) == 0) c.cntl[2] = 1.0e-3f;
        if (pick(rng) == 0 && m == n) c.icntl[6] = 1;
        const std::string_view policy = round % 2 == 0 ? "no " : "no";
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << m << "x" << n);

        block_lu::block roomy(s, c);
        roomy.analyse();
        block_lu::block grown(s, c);
        std::vector<int32_t> suspended;
        ASSERT_EQ(grown.analyse_growing(s.ne(), 1 + round % 5, policy, suspended), roomy.analyse_info[0]);
        column_suspensions += static_cast<int32_t>(std::count(suspended.begin(), suspended.end(), 1));
        row_suspensions += static_cast<int32_t>(std::count(suspended.begin(), suspended.end(), 2));
        EXPECT_EQ(grown.analyse_info[1], static_cast<int32_t>(suspended.size()));  // shortages, none compacted
        EXPECT_EQ(grown.analyse_info[4], roomy.analyse_info[4]);                   // the rank estimate
        expect_accurate_factors(s, grown, roomy, rng);

        block_lu::block long_enough(s, c);
        ASSERT_EQ(long_enough.analyse_growing(20 * s.ne() + 100, 1, policy, suspended), roomy.analyse_info[0]);
        EXPECT_TRUE(suspended.empty());
        expect_same_analysis(long_enough, roomy);
    }
    EXPECT_GT(column_suspensions, 50);
    EXPECT_GT(row_suspensions, 50);
}

// lu50ag is lu50a step for step where the store has room: with compaction at every shortage
// ("yes") on files that compaction always makes long enough, it lays out and moves the
// columns and rows as lu50a does, a row at the end of a full row file included (its segment
// starts one position earlier when that position is free), so the pivots, orders and counts,
// compactions too, are lu50a's.
TEST(Lu50Suspend, CompactingAnalysisInTheStoreIsTheAnalysisOnArraysOfTheSameLength) {
    std::mt19937 rng(2105);
    std::uniform_int_distribution<int32_t> size(2, 150);
    std::uniform_int_distribution<int32_t> fill(1, 5);
    std::uniform_int_distribution<int32_t> pick(0, 3);
    int32_t compared = 0, compacted = 0;
    for (int32_t round = 0; round < 200; ++round) {
        const int32_t m = size(rng);
        const int32_t n = pick(rng) == 0 ? size(rng) : m;
        const sparse s = random_block(m, n, fill(rng), rng);
        block_lu::controls c;
        c.cntl[0] = std::array<float, 4>{0.4f, 0.8f, 1.0f, 0.6f}[static_cast<std::size_t>(pick(rng))];
        c.icntl[3] = std::array<int32_t, 4>{3, 0, -1, 1}[static_cast<std::size_t>(pick(rng))];
        if (pick(rng) == 0) c.cntl[2] = 1.0e-3f;
        if (pick(rng) == 0 && m == n) c.icntl[6] = 1;
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << m << "x" << n);

        block_lu::block roomy(s, c);
        roomy.analyse();
        // A little above the least length with room to spare: files run short and compact.
        const int32_t la = roomy.analyse_info[2] + round % 7;
        block_lu::block on_arrays(s, c);
        if (!on_arrays.analyse(la)) continue;
        block_lu::block in_store(s, c);
        std::vector<int32_t> suspended;
        ASSERT_EQ(in_store.analyse_growing(la, 1, "yes", suspended), on_arrays.analyse_info[0]);
        EXPECT_TRUE(suspended.empty());
        EXPECT_EQ(in_store.analyse_info, on_arrays.analyse_info);
        EXPECT_EQ(in_store.ip, on_arrays.ip);
        EXPECT_EQ(in_store.iq, on_arrays.iq);
        EXPECT_EQ(in_store.last_columns, on_arrays.last_columns);
        EXPECT_EQ(in_store.np, on_arrays.np);
        EXPECT_EQ(in_store.analyse_rinfo, on_arrays.analyse_rinfo);
        ++compared;
        if (on_arrays.analyse_info[1] > 0) ++compacted;
    }
    EXPECT_GT(compared, 150);
    EXPECT_GT(compacted, 50);
}

// With compaction ("few" at the first five shortages, "yes" at every one) the files are laid
// out differently and the choices may differ among equals; the pivots must still factorise
// the matrix accurately.
TEST(Lu50Suspend, AnalysisThatCompactsAndGrowsGivesAccurateFactors) {
    std::mt19937 rng(123);
    std::uniform_int_distribution<int32_t> size(2, 120);
    std::uniform_int_distribution<int32_t> fill(1, 5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    constexpr double eps = std::numeric_limits<float>::epsilon();
    int32_t suspensions_after_five = 0;
    for (int32_t round = 0; round < 60; ++round) {
        const int32_t n = size(rng);
        const sparse s = random_block(n, n, fill(rng), rng);
        block_lu::controls c;
        c.icntl[3] = round % 3 == 0 ? 0 : 3;
        const std::string_view policy = round % 2 == 0 ? "few" : "yes";
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << n << " policy " << policy);

        block_lu::block lu(s, c);
        std::vector<int32_t> suspended;
        ASSERT_GE(lu.analyse_growing(s.ne(), 1 + round % 5, policy, suspended), 0);
        // "few" compacts at the first five shortages only: every later one suspends.
        if (policy == "few") {
            EXPECT_GE(static_cast<int32_t>(suspended.size()), lu.analyse_info[1] - 5);
        }
        if (policy == "few" && !suspended.empty() && lu.analyse_info[1] > 5) ++suspensions_after_five;
        ASSERT_GE(lu.factorise(1), 0);
        if (lu.info[4] < n) continue;
        const dense_oracle::matrix a = s.dense();
        std::vector<double> x_true(static_cast<std::size_t>(n)), b(static_cast<std::size_t>(n), 0.0);
        for (double& v : x_true) v = u(rng);
        for (int32_t i = 1; i <= n; ++i)
            for (int32_t j = 1; j <= n; ++j)
                b[static_cast<std::size_t>(i - 1)] += a(i, j) * x_true[static_cast<std::size_t>(j - 1)];
        const std::vector<float> x = lu.solve(std::vector<float>(b.begin(), b.end()));
        EXPECT_LT(dense_oracle::backward_error(a, x, b), 1.0e3 * eps);
    }
    EXPECT_GT(suspensions_after_five, 0);
}

}  // namespace

namespace {

using Lu50SuspendStops = run_state::test;

TEST_F(Lu50SuspendStops, ResumingWithoutALongerStoreOrFromAnUnknownStateEndsTheRun) {
    std::mt19937 rng(9);
    const sparse s = random_block(60, 60, 4, rng);
    const block_lu::controls c;
    struct stop {
        const char* what;
        std::function<void(block_lu::block&)> call;
        std::string message;
        std::string caller;
    };
    std::vector<int32_t> steps;
    std::vector<stop> stops = {
        {"factors resumed at the same length",
         [&](block_lu::block& b) { b.factorise_growing(1, s.ne() + 2, -1, steps); }, "E-Expect LFACTExtra > 0",
         "LU50BG"},
        {"analysis resumed at the same length",
         [&](block_lu::block& b) { b.analyse_growing(s.ne(), -1, "no ", steps); },
         "E-Reallocation does not solve col problem", "LU50AG"},
        {"analysis resumed at the same length for a row",
         [&](block_lu::block& b) { b.analyse_growing(s.ne(), 1, "no ", steps, 2); },
         "E-Reallocation does not solve row problem", "LU50AG"},
    };
    std::string errmes(60, ' ');
    // The analysis reads its state code first: nothing else of the arguments is looked at.
    const auto unknown_state = [&](int32_t code) {
        return [&, code](block_lu::block& b) {
            std::array<int32_t, 58> holdint{code};
            std::array<float, 11> holdreal{};
            lu50a_arguments args{};
            lu50ag_arguments store{400, b.debg.data(), holdint.data(), holdreal.data(), "no ", false, 0.0f, 0, &errmes};
            lu50ag(args, store);
        };
    };
    stops.push_back({"analysis state 3", unknown_state(3), "E-Unexpected value of HoldInt50A(1)", "LU50AG"});
    for (const stop& t : stops) {
        block_lu::block b(s, c);
        ASSERT_TRUE(b.analyse());
        const auto o = run_state::must_stop([&] { t.call(b); });
        EXPECT_TRUE(run_state::contains(o.out, t.message)) << t.what << "\n" << o.out;
        EXPECT_TRUE(run_state::contains(o.out, "(ERROR RETURN FROM ROUTINE:" + t.caller)) << t.what << "\n" << o.out;
    }
}

// Debug switch 109 keeps the behaviour of the routines that cannot suspend: a shortage is
// error -3 and the length needed is reported.
TEST(Lu50Suspend, SwitchOneHundredAndNineGivesTheShortageReturnInstead) {
    std::mt19937 rng(10);
    const sparse s = random_block(80, 80, 4, rng);
    block_lu::block b(s, block_lu::controls{});
    b.debg[108] = 1;
    std::vector<int32_t> steps;
    EXPECT_EQ(b.analyse_growing(s.ne(), 1, "no ", steps), -3);
    EXPECT_TRUE(steps.empty());
    EXPECT_GT(b.analyse_info[2], s.ne());
    ASSERT_TRUE(b.analyse());
    EXPECT_EQ(b.factorise_growing(1, s.ne() + 2, 1, steps), -3);
    EXPECT_TRUE(steps.empty());
    EXPECT_GT(b.info[3], s.ne() + 2);
}

}  // namespace

namespace {

using Lu50SuspendPause = run_state::test;

// Debug switch 136: every call of lu50ag begins with its pause message, resumed calls too.
// A run from a Command file goes on at once (nobody is there to answer), and the analysis is
// that of a call without the switch.
TEST_F(Lu50SuspendPause, SwitchOneHundredAndThirtySixPausesAtEveryCallWithoutWaitingInABatchRun) {
    run_control::flags().position(7) = 'y';  // inputs from a Command file
    std::mt19937 rng(136);
    const sparse s = random_block(60, 60, 4, rng);
    block_lu::block quiet(s, block_lu::controls{});
    std::vector<int32_t> quiet_suspended;
    ASSERT_EQ(quiet.analyse_growing(s.ne(), 1, "no ", quiet_suspended), 0);
    block_lu::block paused(s, block_lu::controls{});
    paused.debg[135] = 1;
    std::vector<int32_t> suspended;
    const auto o = run_state::run([&] { EXPECT_EQ(paused.analyse_growing(s.ne(), 1, "no ", suspended), 0); });
    EXPECT_EQ(o.status, -1) << o.out;
    ASSERT_FALSE(suspended.empty());
    std::size_t pauses = 0;
    for (std::size_t at = o.out.find(" Called LU50AG. C/R to continue\n"); at != std::string::npos;
         at = o.out.find(" Called LU50AG. C/R to continue\n", at + 1))
        ++pauses;
    EXPECT_EQ(pauses, suspended.size() + 1) << o.out;
    EXPECT_EQ(paused.ip, quiet.ip);
    EXPECT_EQ(paused.iq, quiet.iq);
    EXPECT_EQ(paused.analyse_info, quiet.analyse_info);
}

}  // namespace
