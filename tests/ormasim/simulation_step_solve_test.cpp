// The default road's step solve as a run shows it: each pass after a calculation's first names
// the nonzeros its equations formed, and with "LU decompose transpose = yes ;" every
// factorisation is of the transposed LHS, which solves the same system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "ormasim/simulation_fixture.h"
#include "support/text_search.h"

namespace {

using namespace ormasim_run;
using test_support::count_of;

const std::string shock = "shock qe(\"hands\",\"amber\") = 10 ;\n";

TEST_F(simulation, every_factorisation_of_a_transposed_run_is_of_the_transposed_lhs) {
    const auto plain = run("plain", command_file("plain", "gragg", "2 4 6", shock));
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    const auto r = run("transposed", command_file("transposed", "gragg", "2 4 6", shock, "LU decompose transpose = yes ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    // Gragg's 3, 5 and 7 passes solve 3 + 4 + 6 times: the first passes of the second and
    // third calculations take their solutions from the first's.
    const std::size_t solves = 3 + 4 + 6;
    EXPECT_EQ(count_of(r.out, "\n  (Calculating the LU decomposition.)\n"), solves) << r.out;
    EXPECT_EQ(count_of(r.out, "\n  [Have formed transpose of LHS matrix.]\n"), solves) << r.out;
    EXPECT_FALSE(contains(plain.out, "Have formed transpose")) << plain.out;
    // Every pass but a calculation's first says how many nonzeros its equations formed.
    const std::regex formed(R"(\n  \(There are now (\d+) nonzeros in those parts of\n      the equations calculated for this step\.\)\n)");
    for (const auto* out : {&plain.out, &r.out}) {
        std::size_t passes = 0;
        for (auto it = std::sregex_iterator(out->begin(), out->end(), formed); it != std::sregex_iterator(); ++it, ++passes) {
            EXPECT_GT(std::stol((*it)[1]), 0);
        }
        EXPECT_EQ(passes, 2u + 4u + 6u) << *out;
    }
    const auto a = headers("transposed.sl4").at("CUMS").reals(), b = headers("plain.sl4").at("CUMS").reals();
    ASSERT_EQ(a.size(), b.size());
    // The factors of the transpose: the arithmetic differs.
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-4f * std::max(1.0f, std::fabs(b[i]))) << i;
}

// Settings of the factorisation, each against the run without it on its road: a pivot search
// of one candidate ("KVLUSearchDepth = 1 ;") and, on the classic road, a pivot threshold of
// 0.9 ("Pivot parameter = 0.9 ;", 0.1 by default). Each factorisation needs another store
// than without the setting; the results are the same system's.
TEST_F(simulation, the_factorisation_settings_change_the_store_the_factors_need) {
    const std::regex needed(R"(\n  \(Minimum size of MMNZ and MMNZ1 to allow LU decomposition by LU48 is (\d+)\.\)\n)");
    const struct {
        std::string name, road, setting, said;
    } cases[] = {
        {"depth", "", "KVLUSearchDepth = 1 ;\n", "\n  Search depth for LU is set to 1\n"},
        {"threshold", "KorvineLU = no ;\n", "Pivot parameter = 0.9 ;\n",
         "\n  (Value of Pivot parameter U to be used is  0.9000000.)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> sizes;
        for (const bool given : {false, true}) {
            const std::string name = c.name + (given ? "-set" : "-plain");
            const auto r = run(name, command_file(name, "euler", "1", shock, c.road + (given ? c.setting : "")));
            ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
            EXPECT_EQ(contains(r.out, c.said), given) << r.out;
            std::smatch m;
            ASSERT_TRUE(std::regex_search(r.out, m, needed)) << r.out;
            sizes.push_back(m[1].str());
        }
        EXPECT_NE(sizes[0], sizes[1]);
        const auto a = headers(c.name + "-set.sl4").at("CUMS").reals(), b = headers(c.name + "-plain.sl4").at("CUMS").reals();
        ASSERT_EQ(a.size(), b.size());
        // Another pivot search picks other pivots: the arithmetic differs.
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-4f * std::max(1.0f, std::fabs(b[i]))) << i;
    }
}

// A search depth of 0 still looks at one candidate of each kind at every pivot, as depth 1
// does, so its factors are those of depth 1 and no block goes whole to the dense phase.
TEST_F(simulation, a_search_depth_of_zero_searches_as_depth_one) {
    const std::regex needed(R"(\n  \(Minimum size of MMNZ and MMNZ1 to allow LU decomposition by LU48 is (\d+)\.\)\n)");
    std::vector<std::vector<std::string>> sizes;  // by depth, each step's store
    for (const std::string depth : {"0", "1"}) {
        const auto r = run("depth" + depth, command_file("depth" + depth, "euler", "2", shock, "KVLUSearchDepth = " + depth + " ;\n"));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "\n  Search depth for LU is set to " + depth + "\n")) << r.out;
        sizes.emplace_back();
        for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), needed); it != std::sregex_iterator(); ++it)
            sizes.back().push_back((*it)[1].str());
        EXPECT_EQ(sizes.back().size(), 2u) << r.out;
    }
    EXPECT_EQ(sizes[0], sizes[1]);
    // The same pivots: the same arithmetic.
    EXPECT_EQ(headers("depth0.sl4").at("CUMS").values, headers("depth1.sl4").at("CUMS").values);
    const auto zero = headers("depth0-upd.har"), one = headers("depth1-upd.har");
    ASSERT_EQ(zero.size(), one.size());
    for (const auto& [name, h] : one) {
        if (!contains(h.head, "type=c")) {
            EXPECT_EQ(zero.at(name).values, h.values) << name;
        }
    }
}

// Zero entries of the LHS are left out at every step by default: "IZ1 = no ;" keeps them at
// the first step, "KZ2 = yes ;" at the second, and the step that keeps them forms more
// nonzeros (the second step says how many) and needs a larger store for its factors. The
// results are the same.
TEST_F(simulation, kept_zero_coefficients_enlarge_the_steps_that_keep_them) {
    const std::regex needed(R"(\n  \(Minimum size of MMNZ and MMNZ1 to allow LU decomposition by LU48 is (\d+)\.\)\n)");
    const std::regex formed(R"(\n  \(There are now (\d+) nonzeros in those parts of\n)");
    struct sizes {
        std::vector<long> stores, formed;  // by step
    };
    const auto sizes_of = [&](const std::string& name, const std::string& statement) {
        const auto r = run(name, command_file(name, "euler", "2", shock, statement));
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        sizes s;
        for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), needed); it != std::sregex_iterator(); ++it)
            s.stores.push_back(std::stol((*it)[1]));
        for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), formed); it != std::sregex_iterator(); ++it)
            s.formed.push_back(std::stol((*it)[1]));
        EXPECT_EQ(s.stores.size(), 2u) << r.out;
        EXPECT_EQ(s.formed.size(), 1u) << r.out;
        return s;
    };
    const sizes plain = sizes_of("plain", "");
    const sizes first = sizes_of("first", "IZ1 = no ;\n");
    const sizes later = sizes_of("later", "KZ2 = yes ;\n");
    ASSERT_EQ(plain.stores.size(), 2u);
    ASSERT_EQ(plain.formed.size(), 1u);
    EXPECT_GT(first.stores.at(0), plain.stores[0]);
    EXPECT_EQ(first.formed.at(0), plain.formed[0]);
    EXPECT_EQ(later.stores.at(0), plain.stores[0]);
    EXPECT_GT(later.stores.at(1), plain.stores[1]);
    EXPECT_GT(later.formed.at(0), plain.formed[0]);
    const auto b = headers("plain.sl4").at("CUMS").reals();
    for (const char* name : {"first.sl4", "later.sl4"}) {
        const auto a = headers(name).at("CUMS").reals();
        ASSERT_EQ(a.size(), b.size()) << name;
        // The kept zeros count in the pivot search, which picks other pivots.
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-4f * std::max(1.0f, std::fabs(b[i]))) << name << i;
    }
}

// "KVLUOptimize = yes ;": the first step's LHS is analysed and factorised with five column
// filters, then with five search depths, each trial timed and sized; the recommendation names
// tested values and a store at least as large as the smallest trial needed; no simulation
// follows.
TEST_F(simulation, the_factorisation_settings_test_recommends_tested_values) {
    const auto r = run("trials", command_file("trials", "gragg", "2 4 6", shock, "KVLUOptimize = yes ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(Performing no simulations but optimize the LU parameters.)")) << r.out;
    const std::size_t filters = r.out.find(" ================ Starting KVLUEpsColFilter test ================");
    const std::size_t depths = r.out.find(" ================ Starting KVLUSearchDepth test ================");
    ASSERT_NE(filters, std::string::npos) << r.out;
    ASSERT_LT(filters, depths) << r.out;
    const std::regex tried(R"(\n  Testing (KVLUEpsColFilter|KVLUSearchDepth) value of (\S+)\n)");
    std::vector<std::string> filter_values, depth_values;
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), tried); it != std::sregex_iterator(); ++it) {
        ((*it)[1] == "KVLUEpsColFilter" ? filter_values : depth_values).push_back((*it)[2]);
    }
    EXPECT_EQ(filter_values, (std::vector<std::string>{"0.005", "0.01", "0.02", "0.05", "0.1"}));
    EXPECT_EQ(depth_values, (std::vector<std::string>{"32", "64", "128", "256", "512"}));
    const std::regex sized(R"(\n     Min MMNZ           =  (\d+)\n)");
    long smallest = -1;
    std::size_t trials = 0;
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), sized); it != std::sregex_iterator(); ++it, ++trials) {
        const long n = std::stol((*it)[1]);
        if (smallest < 0 || n < smallest) smallest = n;
    }
    EXPECT_EQ(trials, 10u) << r.out;
    std::smatch advice;
    ASSERT_TRUE(std::regex_search(r.out, advice,
                                  std::regex(R"(\n  Recommended input settings are:\n  \n  KVLUSearchDepth  = (\d+);\n  KVLUEpsColFilter = (\S+);\n  start with mmnz  = (\d+); ! or larger\n)")))
        << r.out;
    EXPECT_NE(std::find(depth_values.begin(), depth_values.end(), advice[1].str()), depth_values.end());
    const std::string filter = advice[2].str();
    EXPECT_NE(std::find(filter_values.begin(), filter_values.end(), filter), filter_values.end()) << filter;
    EXPECT_GE(std::stol(advice[3].str()), smallest);
    EXPECT_FALSE(contains(r.out, "(Cumulative solution obtained.)")) << r.out;
    EXPECT_FALSE(fs::exists(dir_->file("trials.sl4")));
}

// The store's starting sizes from "start with MMNZ... = ;": the original LU48 routines take no
// separate MMNZ2 and say so; a "start with" statement of another size stops the run at start-up,
// pointing at it.
TEST_F(simulation, the_starting_sizes_follow_the_start_with_statements) {
    auto r = run("started", command_file("started", "johansen", "1", shock,
                                         "KorvineLU = no ;\nlu48 use_original = yes ;\nstart with MMNZ2 = 300 ;\n"
                                         "start with MMNZ = 50000 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "\n (Ignoring \"start with mmnz2\" statement since are using original LU48 routines.)\n"
                                " \n  (Starting with MMNZ=50000, MMNZ1=50000, MMNZ2=50000.)\n"))
        << r.out;
    r = run("unknown", command_file("unknown", "johansen", "1", shock, "start with MMNZ3 = 10 ;\n"));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    const std::size_t pointed = r.out.find("\n  start with MMNZ3 = 10 ;\n");
    const std::size_t said = r.out.find("\n  Unexpected statement.\n");
    EXPECT_NE(pointed, std::string::npos) << r.out;
    EXPECT_LT(pointed, said) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Unexpected \"start with\" statement)")) << r.out;
    EXPECT_FALSE(fs::exists(dir_->file("unknown.sl4")));
}

}  // namespace
