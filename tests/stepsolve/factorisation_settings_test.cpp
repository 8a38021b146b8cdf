// The test of the factorisation settings: its headings, five timed trials in each test with
// their four lines, the recommendation of the fastest settings (the earlier of equal times),
// a trial redone after the store grew with only the repeat's times printed, a singular LHS
// timed without a factorisation, and the factors the last trial leaves.
#include "stepsolve/factorisation_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/m_str.h"
#include "factorisation_fixture.h"

namespace {

using factorisation_fixture::count_of;
using factorisation_fixture::entry;
using factorisation_fixture::printed;
using run_state::contains;

const std::vector<std::string> filter_texts{"0.005", "0.01", "0.02", "0.05", "0.1"};
const std::vector<std::string> depth_texts{"32", "64", "128", "256", "512"};

std::string seconds_text(float s) { return m_str::str_from_re(s).chars(); }

// The four lines of a trial after its heading.
std::string trial_lines(float analysis, float factorisation, float total, int32_t least) {
    return printed("    Analysis time      =  " + seconds_text(analysis)) +
           printed("    Factorisation time =  " + seconds_text(factorisation)) +
           printed("    Total Time         =  " + seconds_text(total)) +
           printed("    Min MMNZ           =  " + std::to_string(least));
}

std::string recommended(const std::string& depth, const std::string& filter, int32_t least) {
    return printed(R"(\\n Finished all values for testing\\n)") + printed(R"(\\n Recommended input settings are:\\n)") +
           printed(" KVLUSearchDepth  = " + depth + ";") + printed(" KVLUEpsColFilter = " + filter + ";") +
           printed(" start with mmnz  = " + std::to_string(least) + "; ! or larger");
}

// The "Min MMNZ" of the trial whose heading is `heading`.
int32_t least_size_after(const std::string& out, const std::string& heading) {
    const std::string label = "Min MMNZ           =  ";
    const std::size_t at = out.find(label, out.find(heading));
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + label.size()));
}

// The output without the lines the analysis itself prints about its matching.
std::string without_matching_lines(const std::string& out) {
    std::string kept;
    for (std::size_t start = 0; start < out.size();) {
        const std::size_t end = std::min(out.find('\n', start), out.size() - 1);
        const std::string line = out.substr(start, end + 1 - start);
        if (!line.starts_with("  Karp-Sipser Initialization")) kept += line;
        start = end + 1;
    }
    return kept;
}

class FactorisationSettings : public run_state::test {
protected:
    void load(int32_t n, const std::vector<entry>& lhs, int32_t length = 0) {
        a = lhs;
        order = n;
        lhsnz = static_cast<int32_t>(lhs.size());
        factorisation_fixture::load_store(n, lhs, length > 0 ? length : 20 * lhsnz);
        lu48i(cntl, icntl);
    }
    run_state::outcome run_test() {
        return run_state::run(
            [&] { mgsim_kv::optimize_factorization(lhsnz, 0.1f, info, icntl, cntl, errmes); });
    }
    // A clock of rate 1 whose count at its k-th reading is step(k) more than at the one before.
    template <class Step>
    void clock_by_reading(Step step) {
        mgsim_kv::trial_clock().read = [step, readings = int64_t{0}, count = int64_t{0}]() mutable {
            ++readings;
            count += step(readings);
            return mgsim_kv::clock_reading{count, 1};
        };
    }

    std::vector<entry> a;
    int32_t order = 0;
    int32_t lhsnz = 0;
    lu48::info_array info{};
    lu48::icntl_array icntl{};
    lu48::cntl_array cntl{};
    std::string errmes = fixed::blanks(80);
};

TEST(FactorisationSettingsChoice, OnlyAStrictlySmallerTotalIsBetter) {
    EXPECT_TRUE(mgsim_kv::better_trial(4, 5));
    EXPECT_FALSE(mgsim_kv::better_trial(5, 5));
    EXPECT_FALSE(mgsim_kv::better_trial(6, 5));
    EXPECT_TRUE(mgsim_kv::better_trial(INT64_MAX - 1, INT64_MAX));
}

// Every trial as fast as every other: the first filter and the first depth are recommended,
// with the store size of the first depth trial.
TEST_F(FactorisationSettings, EqualTimesKeepTheEarlierValues) {
    std::mt19937 rng(31);
    load(40, factorisation_fixture::random_lhs(40, 4, rng));
    clock_by_reading([](int64_t) { return 2; });
    const auto o = run_test();
    ASSERT_EQ(o.status, -1) << o.out;

    std::string expected = printed(R"(\\n\\n================ Starting KVLUEpsColFilter test ================\\n)") +
                           printed("    Note it is recommended to run this test with iz1=yes;");
    for (const std::string& f : filter_texts) {
        const std::string heading = R"(\\n Testing KVLUEpsColFilter value of )" + f;
        expected += printed(heading) + trial_lines(2.0f, 2.0f, 4.0f, least_size_after(o.out, "value of " + f + "\n"));
    }
    expected += printed(R"(\\n================ Starting KVLUSearchDepth test ================\\n)");
    for (const std::string& d : depth_texts) {
        expected += printed(R"(\\n Testing KVLUSearchDepth value of )" + d) +
                    trial_lines(2.0f, 2.0f, 4.0f, least_size_after(o.out, "value of " + d + "\n"));
    }
    const int32_t first_depth_size = least_size_after(o.out, "KVLUSearchDepth value of 32\n");
    EXPECT_GT(first_depth_size, lhsnz);
    expected += recommended("32", "0.005", first_depth_size);
    EXPECT_EQ(without_matching_lines(o.out), expected);
    EXPECT_EQ(m_lu50flo::vars().lu_eps_col, 0.005f);
    EXPECT_EQ(m_lu50flo::vars().lu_max_search, 512);  // the last depth tried
}

// The clock runs faster for filter 0.02 and then for depth 256: those are recommended, with
// the store size of the depth-256 trial; the store holds the last trial's factors.
TEST_F(FactorisationSettings, FastestFilterAndDepthAreRecommended) {
    std::mt19937 rng(33);
    load(50, factorisation_fixture::random_lhs(50, 5, rng));
    clock_by_reading([](int64_t) {
        const auto& o = m_lu50flo::vars();
        return int64_t{o.lu_eps_col == 0.02f ? 2 : 7} + (o.lu_max_search == 256 ? 0 : 3);
    });
    auto o = run_test();
    ASSERT_EQ(o.status, -1) << o.out;
    o.out = without_matching_lines(o.out);
    EXPECT_EQ(count_of(o.out, "Testing KVLUEpsColFilter value of "), 5u);
    EXPECT_EQ(count_of(o.out, "Testing KVLUSearchDepth value of "), 5u);
    EXPECT_EQ(count_of(o.out, "    Total Time         =  "), 10u);
    // Filter trials (depth 32): 0.02 takes 5 a step, the others 10; depth trials (filter 0.02):
    // 256 takes 2, the others 5.
    EXPECT_TRUE(contains(o.out, printed(R"(\\n Testing KVLUEpsColFilter value of 0.02)") +
                                    trial_lines(5.0f, 5.0f, 10.0f, least_size_after(o.out, "value of 0.02\n"))));
    EXPECT_TRUE(contains(o.out, printed(R"(\\n Testing KVLUSearchDepth value of 256)") +
                                    trial_lines(2.0f, 2.0f, 4.0f, least_size_after(o.out, "value of 256\n"))));
    EXPECT_TRUE(o.out.ends_with(recommended("256", "0.02", least_size_after(o.out, "value of 256\n")))) << o.out;
    EXPECT_EQ(m_lu50flo::vars().lu_eps_col, 0.02f);
    EXPECT_EQ(info[0], 0);
    factorisation_fixture::expect_factors_solve(order, a, false, rng);
}

// The store has room for twice the entries only: the first trial grows it and is redone; its
// first analysis time is printed, then the "Redoing" line and the repeat's times only.
TEST_F(FactorisationSettings, TrialThatGrowsTheStoreIsRedone) {
    std::mt19937 rng(35);
    const std::vector<entry> lhs = factorisation_fixture::random_lhs(60, 6, rng);
    load(60, lhs, 2 * static_cast<int32_t>(lhs.size()));
    const int32_t before = mgmnz::vars().mmnz1;
    clock_by_reading([](int64_t k) { return 2 * k - 1; });  // the count at reading k is k squared
    auto o = run_test();
    ASSERT_EQ(o.status, -1) << o.out;
    o.out = without_matching_lines(o.out);
    EXPECT_GT(mgmnz::vars().mmnz1, before);
    const std::string first =
        printed(R"(\\n Testing KVLUEpsColFilter value of 0.005)") + printed("    Analysis time      =  " + seconds_text(3.0f)) +
        printed(" Redoing this value with new mmnz as reallocations were performed") +
        printed("    Factorisation time =  " + seconds_text(64.0f - 49.0f)) +
        printed("    Total Time         =  " + seconds_text(36.0f - 25.0f + 64.0f - 49.0f));
    EXPECT_TRUE(contains(o.out, first)) << o.out;
    EXPECT_GE(count_of(o.out, "Redoing this value"), 1u);
    // A grown store serves the trials after the one that grew it.
    EXPECT_LT(count_of(o.out, "Redoing this value"), 10u);
    factorisation_fixture::expect_factors_solve(60, lhs, false, rng);
}

// A structurally singular LHS: every trial's analysis fails, no factorisation runs on its
// incomplete KEEP, and the trials are reported all the same.
TEST_F(FactorisationSettings, FailedAnalysisIsTimedWithoutAFactorisation) {
    load(9, {{1, 1, 2.0f}, {1, 2, 1.0f}, {3, 3, 2.0f}, {4, 4, 2.0f}, {5, 5, 2.0f}, {6, 6, 2.0f}, {7, 7, 2.0f},
             {8, 8, 2.0f}, {9, 9, 2.0f}, {9, 3, 1.0f}});  // row 2 and column 2 without a match
    clock_by_reading([](int64_t) { return 1; });
    const auto o = run_test();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(info[0], -4);
    EXPECT_EQ(count_of(o.out, "Factorisation time =  " + seconds_text(0.0f) + "\n"), 10u) << o.out;
    EXPECT_EQ(count_of(o.out, "Analysis time      =  " + seconds_text(1.0f) + "\n"), 10u);
    EXPECT_TRUE(o.out.ends_with(recommended("32", "0.005", info[3])));
}

}  // namespace
