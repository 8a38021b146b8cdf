// The default road's analysis keeps its matching, its block triangular form and each block's
// pivots from one factorisation to the next of a multi-step calculation, and says what it
// reused; each calculation's first factorisation starts afresh (as a servant's does); with
// "NRP = yes ;" every factorisation starts afresh, each with the line of its matching's greedy
// start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

#include "ormasim/simulation_fixture.h"
#include "support/text_search.h"

namespace {

using namespace ormasim_run;
using test_support::count_of;

const std::string shock = "shock qe(\"hands\",\"amber\") = 10 ;\n";

TEST_F(simulation, later_factorisations_reuse_the_analysis_of_the_ones_before) {
    const auto r = run("reusing", command_file("reusing", "gragg", "2 4 6", shock));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::size_t factorisations = count_of(r.out, "\n  (Calculating the LU decomposition.)\n");
    ASSERT_GT(factorisations, 1u) << r.out;
    // The first factorisation of each of the three calculations has nothing to reuse; every
    // later one takes the matching.
    const std::size_t matchings = count_of(r.out, "\n  Reusing permutations for zero free diagonal\n");
    EXPECT_EQ(matchings, factorisations - 3) << r.out;
    EXPECT_LT(r.out.find("(Calculating the LU decomposition.)"), r.out.find("Reusing permutations"));
    // Then the block form, unless the new pattern leaves it (the form and the pivots are then
    // found afresh and no pivot reuse is reported).
    const std::size_t forms = count_of(r.out, "\n  Reusing strong connect permutations\n");
    const std::size_t failed =
        count_of(r.out, "\n  Failed reusing strong connect permutation: recomputing pivot structure\n");
    EXPECT_EQ(forms + failed, matchings) << r.out;
    EXPECT_EQ(count_of(r.out, "\n  ReUse of pivots successful\n") + count_of(r.out, "Only part of previous pivots"),
              forms)
        << r.out;

    const auto fresh = run("fresh", command_file("fresh", "gragg", "2 4 6", shock, "NRP = yes ;\n"));
    ASSERT_EQ(fresh.exit_status, 0) << fresh.out << fresh.err;
    EXPECT_EQ(count_of(fresh.out, "\n  (Calculating the LU decomposition.)\n"), factorisations) << fresh.out;
    for (const char* line : {"Reusing permutations", "Reusing strong connect", "ReUse of pivots", "Only part of previous",
                             "Failed reusing"}) {
        EXPECT_FALSE(contains(fresh.out, line)) << line;
    }
    // One matching per calculation in the run that reuses it, one per factorisation in the
    // other; each says how many of the rows its greedy start matched, and what share of them.
    EXPECT_EQ(count_of(r.out, "\n  Karp-Sipser Initialization matched "), 3u) << r.out;
    EXPECT_EQ(count_of(fresh.out, "\n  Karp-Sipser Initialization matched "), factorisations) << fresh.out;
    std::smatch rows, greedy;
    ASSERT_TRUE(std::regex_search(r.out, rows, std::regex(R"(\(Total number of endogenous variables is (\d+)\.\))")));
    ASSERT_TRUE(std::regex_search(r.out, greedy,
                                  std::regex(R"(\n  Karp-Sipser Initialization matched (\d+) rows corresponding to (\S+)%\n)")));
    const int n = std::stoi(rows[1].str()), matched = std::stoi(greedy[1].str());
    EXPECT_GT(matched, 0);
    EXPECT_LE(matched, n);
    char share[16];
    std::snprintf(share, sizeof share, "%.2f", static_cast<double>(static_cast<float>(matched) * 100.0f / static_cast<float>(n)));
    EXPECT_EQ(greedy[2].str(), share);

    const auto a = headers("reusing.sl4").at("CUMS").reals(), b = headers("fresh.sl4").at("CUMS").reals();
    ASSERT_EQ(a.size(), b.size());
    // Reused pivots against pivots found afresh: the arithmetic differs.
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-4f * std::max(1.0f, std::fabs(b[i]))) << i;
}

// "KVLUPivotReuseU =" near 1 refuses a saved pivot whose entry is not nearly the largest of its
// column: the block says which pivot failed and why, is searched afresh from there, and the
// analysis reports that only part of the pivots were reused. The results stay those of the run
// that reuses them all.
TEST_F(simulation, a_strict_reuse_threshold_refuses_saved_pivots_and_says_so) {
    const auto plain = run("plain", command_file("plain", "gragg", "2 4 6", shock));
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    EXPECT_FALSE(contains(plain.out, "Failed Reusing pivots")) << plain.out;
    const auto r = run("strict", command_file("strict", "gragg", "2 4 6", shock, "KVLUPivotReuseU = 0.999 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::regex failure(
        R"(\n  Failed Reusing pivots in subblock (\d+) for pivot (\d+) out of (\d+)\n     The pivot elements stability of (\d\.\d{5}) is less than KVLUPivotReuseU\n)");
    std::size_t failures = 0;
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), failure); it != std::sregex_iterator(); ++it) {
        ++failures;
        EXPECT_LE(std::stoi((*it)[2].str()), std::stoi((*it)[3].str())) << (*it)[0].str();
        EXPECT_LT(std::stod((*it)[4].str()), 0.999) << (*it)[0].str();
    }
    EXPECT_GT(failures, 0u) << r.out;
    EXPECT_EQ(count_of(r.out, "Failed Reusing pivots in subblock "), failures) << r.out;
    // One report per factorisation in which some block failed.
    const std::size_t partly = count_of(r.out, "\n  Only part of previous pivots have been reused\n");
    EXPECT_GT(partly, 0u) << r.out;
    EXPECT_LE(partly, failures) << r.out;
    EXPECT_FALSE(contains(r.out, "ReUse of pivots successful")) << r.out;
    const auto a = headers("strict.sl4").at("CUMS").reals(), b = headers("plain.sl4").at("CUMS").reals();
    ASSERT_EQ(a.size(), b.size());
    // Pivots refused and searched afresh: the arithmetic differs.
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-4f * std::max(1.0f, std::fabs(b[i]))) << i;
}

}  // namespace
