// The main model on the example writer's larger databases, run as a user runs them: the
// writer's sets and data, ormapar's parameters on them, the standard closure and no "start
// with" statement. The left-hand-side store starts at its first size (far below what these
// matrices hold) and must grow by itself at every step; each run must end well and its
// results must be those of a real solve: a 10 % rise of the numeraire moves every price and
// value by 10 % and every quantity by 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "ormasim/simulation_fixture.h"

namespace {

using namespace ormasim_run;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

struct size_case {
    int lands, goods;
    const char* method;
    const char* steps;
};

// Variables over the make pairs, which the make equation pins to 0 where a pair is not made
// (simulation_homogeneity_test.cpp says more), are left out.
bool over_make_pairs(const std::string& name) { return name == "ps" || name == "pca" || name == "qca"; }

// The numeraire's move in one component: prices and values 10 %, quantities 0, ordinary
// changes a tenth of their levels value (0 for quantities).
double expected_move(const variable& v, std::size_t k) {
    const bool priced = v.kind == "p" || v.kind == "v";
    if (v.change) return v.levels.empty() || !priced ? 0.0 : 0.1 * v.levels.at(k);
    return priced ? 10.0 : 0.0;
}

// Single precision of a result of size 10; an ordinary change (the trade balance's) is a
// difference of flows some hundred times larger, and single precision holds it to theirs.
double tolerance(const variable& v, std::size_t k) {
    if (v.change) return 1e-4 + 2e-6 * (v.levels.empty() ? 0.0 : std::abs(v.levels.at(k)));
    return 2e-6 * 10.0 + 1e-6;
}

// The run on the database of `c` with the Command file's `extra` statements (none: no
// "start with" statement at all); its terminal output. `slack` widens the tolerance of the
// homogeneity check for a solve without iterative refinement.
std::string run_on_larger_database(const size_case& c, const std::string& extra = "", double slack = 1.0) {
    test_support::scratch_dir dir;
    write_database(dir.path(), c.lands, c.goods);
    if (::testing::Test::HasFatalFailure()) return "";
    fs::create_directories(dir.path() / "tmp");
    const std::string cmf = command_file("larger", c.method, c.steps, "shock pxwwld = 10 ;\n", extra);
    if (extra.empty()) {
        EXPECT_FALSE(contains(cmf, "start with"));
    }
    std::ofstream(dir.path() / "larger.cmf") << cmf;
    const auto r = test_support::run_child(ORMASIM_PROGRAM, {"-cmf", "larger.cmf"}, dir.str(), "",
                                           {"TEMP=" + (dir.path() / "tmp").string()});
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    if (r.exit_status != 0) return r.out;
    EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;
    EXPECT_FALSE(contains(r.out, "MMNZ,1,2/LHSNZ problem")) << r.out;
    EXPECT_FALSE(contains(r.out, " singular")) << r.out;  // not the program's path
    const results got = results_of(har_test::headers_of(dir.str(), "larger.sl4"));
    EXPECT_GT(got.size(), 200u);
    EXPECT_TRUE(got.contains("qo") && got.contains("wsupval"));
    int checked = 0, off = 0;
    for (const auto& [name, v] : got) {
        if (over_make_pairs(name)) continue;
        for (std::size_t k = 0; k < v.values.size(); ++k) {
            const double want = expected_move(v, k);
            ++checked;
            if (!(std::abs(v.values[k] - want) <= slack * tolerance(v, k)) && ++off <= 12) {
                ADD_FAILURE() << name << " component " << k + 1 << ": " << v.values[k] << " not " << want;
            }
        }
    }
    EXPECT_EQ(off, 0);
    EXPECT_GT(checked, 2000);
    return r.out;
}

// 5.6 times the example's matrix, beyond the first store at once; Euler 2-4 extrapolated, so
// that later steps and a second calculation take the grown store.
TEST(larger_databases, ten_lands_and_twenty_goods_run_multi_step_without_start_statements) {
    run_on_larger_database({10, 20, "euler", "2 4"});
}

// A first store that holds the step's entries but not the factorisation's room (twice them)
// grows as well, rather than reaching the LU with too little room.
TEST(larger_databases, a_first_store_short_of_twice_the_entries_grows_before_the_factorisation) {
    // 331002 entries at 10 x 20
    run_on_larger_database({10, 20, "euler", "1"}, "start with MMNZ = 400000 ;\n");
}

// The classic road grows the store too, in LU48's analysis and factorisation.
TEST(larger_databases, the_classic_road_runs_without_start_statements) {
    run_on_larger_database({10, 20, "euler", "1"}, "KorvineLU = no ;\n");
}

// LU28 without the copy of the LHS that refinement and the accuracy warning keep: with the
// store sized at twice the entries (debug option 106) and scaled equations LU28A runs short,
// asking for a little more at each try, and the step is redone until its factors fit. Without
// refinement the solution holds to about 1e-4 of the numeraire's move.
TEST(larger_databases, lu28_without_the_copy_grows_the_store_and_redoes_the_step) {
    const std::string out = run_on_larger_database(
        {5, 9, "euler", "1"},
        "KorvineLU = no ;\nM28 = yes ;\nNIR = yes ;\nNWE = yes ;\nscale equations = yes ;\ndebug options = 106 ;\n",
        100.0);
    EXPECT_TRUE(contains(out, "(Redoing simulation with MMNZ allocation number ")) << out;
    EXPECT_FALSE(contains(out, "E-Must increase MMNZ or MMNZ1")) << out;
}

// The densest columns of this LHS hold hundreds of entries, enough for the factorisation to
// set them aside as dense: with "KVLUMaxColDense = 0 ;" it sets none aside, with a column
// filter of 0.5 it sets aside another choice of them, and either way its factors need another
// store than by default; the results are those of a real solve all the same.
TEST(larger_databases, the_dense_column_settings_change_the_store_the_factors_need) {
    const std::regex needed(R"(\n  \(Minimum size of MMNZ and MMNZ1 to allow LU decomposition by LU48 is (\d+)\.\)\n)");
    const auto store_of = [&](const std::string& setting) {
        const std::string out = run_on_larger_database({10, 20, "euler", "1"}, setting);
        std::smatch m;
        EXPECT_TRUE(std::regex_search(out, m, needed)) << out;
        return m.empty() ? std::string() : m[1].str();
    };
    const std::string plain = store_of("");
    ASSERT_FALSE(plain.empty());
    for (const std::string setting : {"KVLUMaxColDense = 0 ;\n", "KVLUEpsColFilter = 0.5 ;\n"}) {
        SCOPED_TRACE(setting);
        const std::string changed = store_of(setting);
        EXPECT_FALSE(changed.empty());
        EXPECT_NE(changed, plain);
    }
}

TEST(larger_databases, twenty_lands_and_thirty_goods_run_without_start_statements) {
    run_on_larger_database({20, 30, "euler", "1"});
}

TEST(larger_databases, twenty_eight_lands_and_forty_goods_run_without_start_statements) {
    // about 25 s in the optimised build; the program alone runs about 100 s under the sanitizers
    if (sanitized) GTEST_SKIP() << "too slow under the sanitizers (the 20 x 30 run covers the same roads)";
    run_on_larger_database({28, 40, "euler", "1"});
}

}  // namespace

