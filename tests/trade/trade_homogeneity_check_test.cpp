// The homogeneity test of the first step's equations on the trade program. The program runs
// beside description files written here from models/trade's description with each
// variable's class (value, price or quantity) added; a second copy changes one coefficient
// of one equation so that the equation is no longer homogeneous in prices. A row counts as
// homogeneous when its metric (|row sum| over the sum of its terms' magnitudes) is below
// 1.0E-5; the database is balanced to single precision.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "trade/trade_fixture.h"

namespace {

using namespace trade_test;

constexpr float tolerance = 1.0e-5f;

std::string read_all(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void replace_once(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

class trade_homogeneity : public trade_run {
protected:
    // The trade program copied into its own directory beside description files written from
    // the model's description with the classes added (and `change` applied).
    // With `unclassified`, wfac keeps no class and c_gap no levels: neither can be tested.
    // `pprod_class` replaces the class of pprod.
    std::string program(const std::string& folder, bool broken, bool unclassified = false, char pprod_class = 'p') {
        const fs::path source = fs::path(TEST_DATA_DIR).parent_path().parent_path().parent_path() / "models" / "trade" / "trade.json";
        std::string json = read_all(source);
        EXPECT_FALSE(json.empty()) << source;
        const std::vector<std::pair<std::string, char>> classes = {
            {"xprod", 'q'}, {"xfac", 'q'}, {"wfac", 'p'}, {"pprod", 'p'}, {"supf", 'q'}, {"earn", 'v'},
            {"dcom", 'q'},  {"pcom", 'p'}, {"flow", 'q'}, {"c_gap", 'q'}, {"pnum", 'p'}};
        for (const auto& [name, letter] : classes) {
            if (unclassified && name == "wfac") continue;
            const char given = name == "pprod" ? pprod_class : letter;
            replace_once(json, "{\"name\": \"" + name + "\",", "{\"name\": \"" + name + "\", \"class\": \"" + given + "\",");
        }
        if (unclassified) replace_once(json, "\"status\": \"c\", \"levels\": \"GAPL\", ", "\"status\": \"c\", ");
        if (broken) {
            // The input's price enters its demand twice over.
            replace_once(json, "{\"variable\": \"wfac\", \"args\": [\"f\", \"s\"], \"constant\": \"1\"}",
                         "{\"variable\": \"wfac\", \"args\": [\"f\", \"s\"], \"constant\": \"2\"}");
        }
        const fs::path here = dir.file(folder);
        fs::create_directories(here);
        std::ofstream(here / "model.json") << json;
        fs::copy_file(TRADE_PROGRAM, here / "trade", fs::copy_options::overwrite_existing);
        const fs::path describe = fs::path(TRADE_PROGRAM).parent_path().parent_path().parent_path() / "tools" / "describe";
        const auto r = test_support::run_child(describe.string(), {(here / "model.json").string(), (here / "trade").string()},
                                               here.string());
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        return (here / "trade").string();
    }

    test_support::child_result check(const std::string& exe, const std::string& name, const std::string& kind) {
        std::ofstream(dir.file(name + ".cmf"))
            << command_file(name, "johansen", "1", "shock pnum = 1 ;\n", "homogeneity check = " + kind + " ;\n");
        return test_support::run_child(exe, {"-cmf", name + ".cmf"}, dir.str(), "", {"TEMP=" + dir.file("tmp")});
    }

    // MaxErrMet of every condensed block from the summary header.
    std::vector<float> block_metrics(const std::string& file) {
        const auto h = headers(file);
        EXPECT_TRUE(h.contains("0000")) << har_test::oracle_dump(dir.str(), file);
        if (!h.contains("0000")) return {};
        const std::vector<float> v = h.at("0000").reals();
        const std::size_t blocks = v.size() / 5;
        return std::vector<float>(v.begin() + static_cast<std::ptrdiff_t>(blocks),
                                  v.begin() + static_cast<std::ptrdiff_t>(2 * blocks));
    }
};

TEST_F(trade_homogeneity, the_model_is_homogeneous_in_prices_and_in_quantities) {
    const std::string exe = program("classes", false);
    for (const std::string kind : {"nominal", "real"}) {
        SCOPED_TRACE(kind);
        const auto r = check(exe, "homo" + kind, kind);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::string upper = kind == "real" ? "REAL" : "NOMINAL";
        EXPECT_TRUE(contains(r.out, " " + upper + " homogeneity check ")) << r.out;
        EXPECT_TRUE(contains(r.out, "END OF " + upper + " homogeneity check")) << r.out;
        EXPECT_FALSE(contains(r.out, "Variables with unspecified VPQ Type")) << r.out;
        EXPECT_FALSE(contains(r.out, "could not be tested")) << r.out;
        const std::string file = "homo" + kind + (kind == "real" ? "-rhomo-check.har" : "-nhomo-check.har");
        const std::vector<float> metrics = block_metrics(file);
        // The condensed blocks: E_xprod, E_xfac, E_supf, E_dcom, E_flow, E_mkt, E_pnum.
        EXPECT_EQ(metrics.size(), 7u);
        for (const float m : metrics) EXPECT_LT(m, tolerance);
        // Each block's header is over its equation's argument sets: E_xfac (the second) over
        // INPUT, WARE and AREA, then the four details.
        const auto h = headers(file);
        ASSERT_TRUE(h.contains("0002")) << har_test::oracle_dump(dir.str(), file);
        const har_test::dumped& xfac = h.at("0002");
        EXPECT_TRUE(contains(xfac.head, "dims=2,3,2,4")) << xfac.head;
        for (const char* set : {"set INPUT k toil,plant", "set WARE k grain,cloth,tools", "set AREA k dale,fen",
                                "set Details k EqSum,EqRatio,SumABSTerms,AllTerm1Not0"}) {
            EXPECT_TRUE(xfac.has(set)) << set << "\n" << har_test::oracle_dump(dir.str(), file);
        }
    }
}

TEST_F(trade_homogeneity, an_equation_that_is_not_homogeneous_is_named) {
    const std::string exe = program("broken", true);
    const auto r = check(exe, "broken", "nominal");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Summary of fully specified Equation components with nonzero metric (NZM)")) << r.out;
    // Quantities do not move: every row of the block sums to 2 - 1 over terms of magnitude 3,
    // and it heads the table (rounding leaves other blocks far below it).
    EXPECT_TRUE(contains(r.out, "      Equation Block | MaxErrMet in Block |    nNZM  / nEquation| Component with MaxErrMet\n"
                                "     ----------------|--------------------|---------------------|"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "-\n     E_xfac          | 0.3333333          |        12/12        | \"toil\",\"grain\",\"dale\""))
        << r.out;
    const std::vector<float> metrics = block_metrics("broken-nhomo-check.har");
    ASSERT_EQ(metrics.size(), 7u);
    EXPECT_FLOAT_EQ(metrics[1], 1.0f / 3.0f);
    for (std::size_t b = 0; b < metrics.size(); ++b) {
        if (b != 1) {
            EXPECT_LT(metrics[b], tolerance) << b;
        }
    }
    // Prices do not move in the real test: there the equation is homogeneous again (the
    // table may still list rows that rounding leaves a little off zero).
    const auto real = check(exe, "brokenreal", "real");
    ASSERT_EQ(real.exit_status, 0) << real.out;
    EXPECT_FALSE(contains(real.out, "     E_xfac ")) << real.out;
    const std::vector<float> real_metrics = block_metrics("brokenreal-rhomo-check.har");
    ASSERT_EQ(real_metrics.size(), 7u);
    for (const float m : real_metrics) EXPECT_LT(m, tolerance);
}

// A variable of no class and a change variable without levels leave the rows they enter
// untested: both are listed, and so is every block that holds such a row; the summary marks
// those blocks as not fully tested.
TEST_F(trade_homogeneity, variables_that_cannot_be_tested_are_listed_with_their_blocks) {
    const std::string exe = program("unclassified", false, true);
    const auto r = check(exe, "untested", "real");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    for (const char* part :
         {" Variables with unspecified VPQ Type " "------------------------------\n  \n     wfac\n \n",
          " VARIABLE(CHANGE) without ORIG_LEVEL value " "---------------------------\n  \n     c_gap\n \n",
          " Equation blocks containing untested Components -------------------------\n  \n"
          "     E_xfac               :: 12 out of 12 could not be tested\n"
          "     E_dcom               :: 6 out of 6 could not be tested\n"
          "     E_mkt                :: 1 out of 6 could not be tested\n"
          "     E_pnum               :: 1 out of 1 could not be tested\n \n"}) {
        EXPECT_TRUE(contains(r.out, part)) << part << "\n" << r.out;
    }
    // AllTerm1Not0, the first column of the summary, by block.
    const auto h = headers("untested-rhomo-check.har");
    ASSERT_TRUE(h.contains("0000"));
    const std::vector<float> summary = h.at("0000").reals();
    ASSERT_EQ(summary.size(), 35u);
    EXPECT_EQ(std::vector<float>(summary.begin(), summary.begin() + 7), (std::vector<float>{1, 0, 1, 0, 1, 0, 0}));
    ASSERT_TRUE(h.contains("0006"));
    EXPECT_TRUE(h.at("0006").has("longname E_mkt                Some info not available here"))
        << har_test::oracle_dump(dir.str(), "untested-rhomo-check.har");
}

// A class letter outside value, price, quantity, none and unspecified is damage to the
// description file, refused as it is read, not an internal error of the test.
TEST_F(trade_homogeneity, a_class_letter_of_no_meaning_is_refused_with_the_file) {
    const std::string exe = program("oddclass", false, false, 'x');
    const auto r = check(exe, "oddclass", "nominal");
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Header 'VCVT' of auxiliary table file '")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Bad auxiliary table file)")) << r.out;
    EXPECT_FALSE(contains(r.out, " NOMINAL homogeneity check ")) << r.out;
}

// The homogeneity simulation of the same two variants. Unclassified: the variable of no class
// and the moving change variable without levels are listed and left out (no summary row, no
// detail header); the rest is homogeneous. Broken: every variable the doubled price reaches is
// reported, worst first, named by its worst component.
TEST_F(trade_homogeneity, the_simulation_check_leaves_out_what_cannot_be_tested_and_names_what_fails) {
    const auto simulate = [&](const std::string& exe, const std::string& name, const std::string& kind) {
        std::ofstream(dir.file(name + ".cmf"))
            << command_file(name, "johansen", "1", "", "homogeneity simulation = " + kind + " ;\n");
        return test_support::run_child(exe, {"-cmf", name + ".cmf"}, dir.str(), "", {"TEMP=" + dir.file("tmp")});
    };
    const auto r = simulate(program("unclassified", false, true), "simuntested", "real");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    for (const char* part :
         {" Variables with unspecified VPQ Type ------------------------------\n  \n     wfac\n \n",
          " VARIABLE(CHANGE) without ORIG_LEVEL value ---------------------------\n  \n     c_gap\n",
          " SUCCESS: all tested variables are homogenous"}) {
        EXPECT_TRUE(contains(r.out, part)) << part << "\n" << r.out;
    }
    const auto h = headers("simuntested-rhomo-sim.har");
    ASSERT_TRUE(h.contains("0000"));
    // Eight of the ten in-system variables are tested.
    EXPECT_EQ(h.at("0000").reals().size(), 24u);
    int details = 0;
    for (const auto& [header, d] : h) {
        if (header == "0000" || header.find_first_not_of("0123456789") != std::string::npos) continue;
        ++details;
        EXPECT_FALSE(d.has("coefficient wfac") || d.has("coefficient c_gap")) << header;
    }
    EXPECT_EQ(details, 8);

    const auto bad = simulate(program("brokensim", true), "simbroken", "nominal");
    ASSERT_EQ(bad.exit_status, 0) << bad.out << bad.err;
    EXPECT_FALSE(contains(bad.out, " SUCCESS")) << bad.out;
    const std::size_t table = bad.out.find(" Summary of tested variable components with nonzero metric (NZM) ");
    ASSERT_NE(table, std::string::npos) << bad.out;
    const std::string rows = bad.out.substr(table);
    const std::size_t flow = rows.find("\n     flow            | "), xfac = rows.find("\n     xfac            | ");
    ASSERT_NE(flow, std::string::npos) << rows;
    ASSERT_NE(xfac, std::string::npos) << rows;
    EXPECT_LT(flow, xfac) << rows;
    EXPECT_TRUE(contains(rows.substr(xfac), "|        12/12        | \"toil\",\"cloth\",\"dale\"\n")) << rows;
    // A variable without arguments: the component column stays empty.
    EXPECT_TRUE(contains(rows, "\n     c_gap           | ")) << rows;
    EXPECT_TRUE(contains(rows.substr(rows.find("\n     c_gap ")), "|         1/1         |")) << rows;
}

// The homogeneity simulation: the program shocks every exogenous price (nominal) or quantity
// (real) by 1 per cent itself; every moving percentage change then comes out at 1 and every
// other result at 0, to the tolerance.
TEST_F(trade_homogeneity, the_homogeneity_simulation_moves_what_its_class_says) {
    const std::string exe = program("sim", false);
    for (const std::string kind : {"nominal", "real"}) {
        SCOPED_TRACE(kind);
        const std::string name = "sim" + kind;
        std::ofstream(dir.file(name + ".cmf"))
            << command_file(name, "johansen", "1", "", "homogeneity simulation = " + kind + " ;\n");
        const auto r = test_support::run_child(exe, {"-cmf", name + ".cmf"}, dir.str(), "", {"TEMP=" + dir.file("tmp")});
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::string upper = kind == "real" ? "REAL" : "NOMINAL";
        EXPECT_TRUE(contains(r.out, " checking " + upper + " homogeneity sim ")) << r.out;
        EXPECT_TRUE(contains(r.out, "END OF " + upper + " homogeneity sim check")) << r.out;
        // The model is homogeneous: rounding alone is not reported.
        EXPECT_TRUE(contains(r.out, " SUCCESS: all tested variables are homogenous")) << r.out;
        EXPECT_FALSE(contains(r.out, "Summary of tested variable components with nonzero metric")) << r.out;
        const std::string file = name + (kind == "real" ? "-rhomo-sim.har" : "-nhomo-sim.har");
        const auto h = headers(file);
        ASSERT_TRUE(h.contains("0000")) << har_test::oracle_dump(dir.str(), file);
        const std::vector<float> summary = h.at("0000").reals();
        // Every in-system variable is tested: xprod xfac wfac pprod supf earn dcom flow c_gap pnum.
        ASSERT_EQ(summary.size(), 30u);
        for (std::size_t v = 0; v < 10; ++v) EXPECT_LT(std::fabs(summary[v]), tolerance) << v;
        // The detail header of pprod (variable 4): expected 1 in the nominal check, 0 in the real one.
        ASSERT_TRUE(h.contains("0004"));
        const std::vector<float> pprod = h.at("0004").reals();
        ASSERT_EQ(pprod.size(), 18u);
        for (std::size_t c = 0; c < 6; ++c) {
            EXPECT_EQ(pprod[12 + c], kind == "nominal" ? 1.0f : 0.0f);
            EXPECT_NEAR(pprod[6 + c], pprod[12 + c], tolerance);
        }
        // Over the variable's argument sets, then the three details.
        EXPECT_TRUE(contains(h.at("0004").head, "dims=3,2,3")) << h.at("0004").head;
        for (const char* set : {"set WARE k grain,cloth,tools", "set AREA k dale,fen",
                                "set Details k Metric,SimResult,ExpectedRes"}) {
            EXPECT_TRUE(h.at("0004").has(set)) << set << "\n" << har_test::oracle_dump(dir.str(), file);
        }
    }
}

}  // namespace
