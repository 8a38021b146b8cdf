// The trade program's runs against what the model must give whatever its data: homogeneity
// in the numeraire and in the supplies, subtotals that add up, Johansen's method as one
// Euler step, the two Solution-file styles, the files that go with a simulation, and the
// runs that must stop (a closure that is not valid, a singular system) without results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/child.h"
#include "support/framed_records.h"
#include "support/text_search.h"
#include "trade/trade_fixture.h"

namespace {

using namespace trade_test;

bool is_price(const std::string& name) { return name == "wfac" || name == "pprod"; }
bool is_value(const std::string& name) { return name == "earn"; }

// Every value of the updated data file is `factor` times the database's (the excess supply
// stays 0), each to single precision.
void expect_scaled_data(const std::map<std::string, har_test::dumped>& before,
                        const std::map<std::string, har_test::dumped>& after, double factor) {
    for (const char* header : {"VFAC", "VFLO", "WLEV", "PLEV"}) {
        SCOPED_TRACE(header);
        ASSERT_TRUE(before.contains(header) && after.contains(header));
        const std::vector<float> b = before.at(header).reals(), a = after.at(header).reals();
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], factor * b[k], 2e-6 * factor * b[k]) << k;
    }
    ASSERT_TRUE(after.contains("GAPL"));
    EXPECT_NEAR(after.at("GAPL").reals().at(0), 0.0f, 1e-5f);
}

// A 10 % rise of the numeraire: every price and value by 10 %, no quantity; a 10 % rise of
// every supply: every quantity and value by 10 %, no price. Gragg 2, 4, 6 extrapolated.
TEST_F(trade_run, prices_and_supplies_are_homogeneous) {
    struct homogeneity {
        const char* name;
        const char* shocks;
        bool prices_move;
    };
    const auto database = headers("trade.har");
    for (const homogeneity& c : {homogeneity{"numeraire", "shock pnum = 10 ;\n", true},
                                 homogeneity{"supplies", "shock supf = uniform 10 ;\n", false}}) {
        SCOPED_TRACE(c.name);
        const results got = solved(c.name, command_file(c.name, "gragg", "2 4 6", c.shocks));
        ASSERT_EQ(got.size(), 8u);
        for (const auto& [name, values] : got) {
            const bool moves = name == "c_gap" ? false : is_value(name) || is_price(name) == c.prices_move;
            for (std::size_t k = 0; k < values.size(); ++k) {
                EXPECT_NEAR(values[k], moves ? 10.0 : 0.0, 2e-5 * 10.0) << name << " component " << k + 1;
            }
        }
        const auto updated = headers(std::string(c.name) + "-upd.har");
        if (c.prices_move) {
            expect_scaled_data(database, updated, 1.1);
        } else {
            // Payments and flows as values by 10 %, the price levels unchanged.
            for (const char* header : {"VFAC", "VFLO"}) {
                const std::vector<float> b = database.at(header).reals(), a = updated.at(header).reals();
                ASSERT_EQ(a.size(), b.size());
                for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], 1.1 * b[k], 2e-6 * b[k]) << header;
            }
            for (const char* header : {"WLEV", "PLEV"}) {
                for (const float v : updated.at(header).reals()) EXPECT_NEAR(v, 1.0f, 2e-6f) << header;
            }
        }
    }
}

// A fall of the numeraire by 100 %, Euler in 4 steps, runs: each step's share is
// 100 (x/n) / (100 + (k - 1) x/n) of the level it starts from (-25, -33.3, -50, -100 %), and
// the shares compound to the shock. Every price and value ends at that, no quantity moves,
// and the updated payments, flows and price levels are 0.
TEST_F(trade_run, a_numeraire_fall_of_100_percent_runs_with_euler) {
    const double x = -100.0, n = 4.0;
    double level = 1.0;
    for (int k = 1; k <= 4; ++k) level *= 1.0 + (100.0 * (x / n) / (100.0 + (k - 1) * x / n)) / 100.0;
    const double fall = 100.0 * (level - 1.0);
    ASSERT_NEAR(fall, -100.0, 1e-12);
    const auto r = run("fall", command_file("fall", "euler", "4", "shock pnum = -100 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "E-Percentage shock")) << r.out;
    const results got = results_of(headers("fall.sl4"));
    ASSERT_EQ(got.size(), 8u);
    for (const auto& [name, values] : got) {
        const bool moves = name != "c_gap" && (is_value(name) || is_price(name));
        for (std::size_t k = 0; k < values.size(); ++k) {
            EXPECT_NEAR(values[k], moves ? fall : 0.0, 2e-4) << name << " component " << k + 1;
        }
    }
    const auto database = headers("trade.har"), updated = headers("fall-upd.har");
    for (const char* header : {"VFAC", "VFLO", "WLEV", "PLEV"}) {
        SCOPED_TRACE(header);
        ASSERT_TRUE(database.contains(header) && updated.contains(header));
        const std::vector<float> b = database.at(header).reals(), a = updated.at(header).reals();
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], 0.0, 2e-6 * std::fabs(b[k])) << k;
    }
    // Gragg's extra pass would start from the level 0: the shares' own check stops the run
    // on its first pass and suggests the midpoint method.
    const auto gragg = run("fallgragg", command_file("fallgragg", "gragg", "2", "shock pnum = -100 ;\n"));
    EXPECT_NE(gragg.exit_status, 0) << gragg.out;
    EXPECT_TRUE(contains(gragg.out, "after 2 passes of the 3-pass simulation.")) << gragg.out;
    EXPECT_TRUE(contains(gragg.out, "midpoint method rather than Gragg's method")) << gragg.out;
    EXPECT_TRUE(contains(gragg.out, "E-Will not be able to partition shock")) << gragg.out;
}

// Each of two shocks its own subtotal: together they make the cumulative result, component
// by component, and the backsolved income has its subtotals too.
TEST_F(trade_run, subtotals_add_up_to_the_cumulative_results) {
    // The example Command file as shipped.
    const auto r = run("subtotals", test_support::read_file(std::string(TRADE_EXAMPLE_DIR) + "/subtotals.cmf"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const auto h = headers("subtotals.sl4");
    // The descriptions hold blanks: taken from the reader's values line whole.
    const std::vector<std::string> dump = har_test::oracle_dump_lines(dir.str(), "subtotals.sl4");
    const auto stds =
        std::find_if(dump.begin(), dump.end(), [](const std::string& l) { return l.starts_with("header STDS "); });
    ASSERT_NE(stds, dump.end());
    const auto line = std::find_if(stds, dump.end(), [](const std::string& l) { return l.starts_with("values"); });
    ASSERT_NE(line, dump.end());
    EXPECT_EQ(*line, "values \"more toil in dale\" \"more plant in fen\"");
    const results total = results_of(h), first = results_of(h, "001S"), second = results_of(h, "002S");
    ASSERT_EQ(total.size(), 8u);
    ASSERT_EQ(first.size(), total.size());
    ASSERT_EQ(second.size(), total.size());
    for (const auto& [name, values] : total) {
        for (std::size_t k = 0; k < values.size(); ++k) {
            const double sum = first.at(name)[k] + second.at(name)[k];
            // Each subtotal is solved from its own right-hand side: the sum rounds otherwise.
            EXPECT_NEAR(sum, values[k], 2e-5 * std::max(1.0, std::fabs(values[k]))) << name << " " << k + 1;
        }
    }
    // Neither subtotal is the whole: both shocks move the income of dale.
    EXPECT_GT(std::fabs(first.at("earn")[0]), 0.1);
    EXPECT_GT(std::fabs(second.at("earn")[0]), 0.01);
}

// The results of a subtotal of nothing: those of `total`, each zero.
results zero_like(results total) {
    for (auto& [name, values] : total) std::fill(values.begin(), values.end(), 0.0);
    return total;
}

// Subtotals chosen by argument sets and by the group %all take every exogenous component, of
// which the shocked ones count, so each is the cumulative result; %macro takes the numeraire,
// exogenous and not shocked, a subtotal of nothing.
TEST_F(trade_run, subtotals_by_sets_and_by_group_choose_among_the_exogenous_components) {
    const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\nshock supf(\"plant\",\"fen\") = 10 ;\n";
    const std::string subtotals = "subtotal (INPUT,AREA) = by sets ;\nsubtotal %all = everything ;\n";
    const auto r = run("groups", command_file("groups", "euler", "1", shocks, subtotals));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(All components of 'supf' chosen to be summed over.)")) << r.out;
    const auto h = headers("groups.sl4");
    const results total = results_of(h);
    ASSERT_EQ(total.size(), 8u);
    for (const char* header : {"001S", "002S"}) {
        SCOPED_TRACE(header);
        EXPECT_EQ(results_of(h, header), total);  // every shock in it: the total's arithmetic
    }
    const auto macros = run("macros", command_file("macros", "euler", "1", shocks, "subtotal %macro = macros ;\n"));
    ASSERT_EQ(macros.exit_status, 0) << macros.out;
    EXPECT_TRUE(contains(macros.out, "(All components of 'pnum' chosen to be summed over.)")) << macros.out;
    const auto m = headers("macros.sl4");
    EXPECT_EQ(results_of(m, "001S"), zero_like(results_of(m)));
}

// A subtotal chooses among the exogenous components, shocked or not: one over a variable
// exogenous and not shocked, or over a component of one shocked in part, is written as a
// subtotal of nothing (zero everywhere), and one over the whole variable keeps its shocked
// component, so it is the cumulative result.
TEST_F(trade_run, subtotals_over_unshocked_exogenous_components_are_zero) {
    const std::string subtotals = "subtotal pnum = the numeraire, not shocked ;\n"
                                  "subtotal supf(\"plant\",\"fen\") = plant in fen, not shocked ;\n"
                                  "subtotal supf = every supply ;\n";
    const auto r = run("unshocked", command_file("unshocked", "euler", "1", "shock supf(\"toil\",\"dale\") = 20 ;\n",
                                                 subtotals));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(All components of 'pnum' chosen to be summed over.)")) << r.out;
    EXPECT_TRUE(contains(r.out, "(All components of 'supf' chosen to be summed over.)")) << r.out;
    const auto h = headers("unshocked.sl4");
    const results total = results_of(h);
    ASSERT_EQ(total.size(), 8u);
    EXPECT_EQ(results_of(h, "001S"), zero_like(total));
    EXPECT_EQ(results_of(h, "002S"), zero_like(total));
    EXPECT_EQ(results_of(h, "003S"), total);
}

// The command line's -steps= replaces the Command file's step counts (the same results as
// those counts stated there) and -msc= keeps only the calculations it names; a choice of none
// or of one not set ends the run.
TEST_F(trade_run, the_command_line_chooses_the_steps_and_the_calculations) {
    const std::string shocks = "shock supf(\"toil\",\"dale\") = 10 ;\n";
    const results stated = solved("stated", command_file("stated", "gragg", "3", shocks));
    ASSERT_FALSE(stated.empty());
    const auto r = run("chosen", command_file("chosen", "gragg", "2 4 6", shocks), {"-steps=3"});
    ASSERT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "[Steps set as 3 (from command line).]")) << r.out;
    EXPECT_EQ(results_of(headers("chosen.sl4")), stated);

    const auto two = run("two", command_file("two", "gragg", "2 4 6", shocks), {"-msc=12"});
    ASSERT_EQ(two.exit_status, 0) << two.out;
    EXPECT_TRUE(contains(two.out, "Beginning pass number 1 of 3-pass calculation.")) << two.out;
    EXPECT_TRUE(contains(two.out, "Beginning pass number 1 of 5-pass calculation.")) << two.out;
    EXPECT_FALSE(contains(two.out, "of 7-pass calculation.")) << two.out;
    for (const auto& [word, message] :
         {std::pair<std::string, std::string>{"-msc=4", "(E-Unexpected value after \"msc=\" on command line:4)"},
          {"-msc=", "(E-No values after -msc= on command line)"}}) {
        const auto bad = run("bad", command_file("bad", "gragg", "2 4 6", shocks), {word});
        EXPECT_EQ(bad.exit_status, 1) << bad.out;
        EXPECT_TRUE(contains(bad.out, message)) << message << "\n" << bad.out;
        EXPECT_FALSE(fs::exists(dir.file("bad.sl4")));
    }
}

// Every pass but the simulation's first takes the values the updates of the passes before left:
// the line saying so follows each pass's heading, the first pass of each later calculation and
// of each later subinterval included, and never the first pass of the simulation.
TEST_F(trade_run, every_pass_but_the_first_copies_the_updated_values) {
    const std::string shocks = "shock supf(\"toil\",\"dale\") = 10 ;\n";
    for (const std::string& extra : {std::string(), std::string("subintervals = 2 ;\n")}) {
        SCOPED_TRACE(extra);
        const auto r = run("copies", command_file("copies", "gragg", "2 4 6", shocks, extra));
        ASSERT_EQ(r.exit_status, 0) << r.out;
        const std::vector<std::string> lines = test_support::lines_of(r.out);
        std::size_t passes = 0, copies = 0;
        for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
            if (lines[k].rfind("  --->  Beginning pass number ", 0) != 0) continue;
            const bool copied = lines[k + 1] == "  [Copying all updated values for use in this pass.]";
            EXPECT_EQ(copied, passes > 0) << lines[k] << " (pass " << passes + 1 << " of the simulation)";
            ++passes;
            copies += copied ? 1 : 0;
        }
        EXPECT_EQ(passes, (3u + 5u + 7u) * (extra.empty() ? 1u : 2u)) << r.out;
        EXPECT_EQ(copies, passes - 1);
        EXPECT_EQ(test_support::count_of(r.out, "[Copying all updated values for use in this pass.]"), copies);
    }
}

// "method = johansen" is one Euler step: the same results bit for bit; the backsolve echoes
// its variable and equation.
TEST_F(trade_run, johansen_is_one_euler_step) {
    const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\n";
    const auto j = run("johansen", command_file("johansen", "johansen", "1", shocks));
    ASSERT_EQ(j.exit_status, 0) << j.out << j.err;
    EXPECT_TRUE(contains(j.out, " Backsolving for variable 'earn' using equation 'E_earn'")) << j.out;
    const auto e = run("euler1", command_file("euler1", "euler", "1", shocks));
    ASSERT_EQ(e.exit_status, 0) << e.out << e.err;
    const auto hj = headers("johansen.sl4"), he = headers("euler1.sl4");
    ASSERT_TRUE(hj.contains("CUMS") && he.contains("CUMS"));
    EXPECT_EQ(hj.at("CUMS").values, he.at("CUMS").values);
    const auto uj = headers("johansen-upd.har"), ue = headers("euler1-upd.har");
    for (const char* header : {"VFAC", "VFLO", "WLEV", "PLEV", "GAPL"}) {
        EXPECT_EQ(uj.at(header).values, ue.at(header).values) << header;
    }
    // More steps move the results: the model is not linear.
    const results one = results_of(hj);
    const results two = solved("euler2", command_file("euler2", "euler", "2", shocks));
    ASSERT_FALSE(two.empty());
    EXPECT_GT(std::fabs(one.at("xprod")[1] - two.at("xprod")[1]), 0.01);
}

// Header-array headers (the default) and block records (debug switch 184) hold the same
// results bit for bit; the updated data do not depend on the style.
TEST_F(trade_run, both_solution_file_styles_hold_the_same_results) {
    const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\n";
    const auto ha = run("styleha", command_file("styleha", "gragg", "2 4 6", shocks));
    ASSERT_EQ(ha.exit_status, 0) << ha.out << ha.err;
    const auto blocks = run("style4b", command_file("style4b", "gragg", "2 4 6", shocks), {"-deb=184"});
    ASSERT_EQ(blocks.exit_status, 0) << blocks.out << blocks.err;
    const auto h = headers("styleha.sl4");
    ASSERT_TRUE(h.contains("CUMS"));
    const std::vector<float> cumulative = h.at("CUMS").reals();
    ASSERT_EQ(cumulative.size(), 49u);  // the endogenous components, earn among them, pcom not
    const std::vector<std::string> records = test_support::framed_records(dir.file("style4b.sl4"));
    EXPECT_EQ(std::find(records.begin(), records.end(), "XXWT"), records.end());
    EXPECT_EQ(test_support::reals_after(records, "CUMS", 49), cumulative);
    const auto uha = headers("styleha-upd.har"), u4b = headers("style4b-upd.har");
    for (const char* header : {"VFAC", "VFLO", "WLEV", "PLEV", "GAPL"}) {
        EXPECT_EQ(uha.at(header).reals(), u4b.at(header).reals()) << header;
    }
}

// A run that saves its Equations file, and runs from that file and its SLC file (the BCV
// file found beside it): the same results and updated data bit for bit. The substitution
// equation has no rows in the program, so the file holds the condensed blocks only.
TEST_F(trade_run, a_run_from_its_saved_equations_file_repeats_it) {
    const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\n";
    const auto base = run("base", command_file("base", "gragg", "2 4 6", shocks, "equations file = base ;\n"));
    ASSERT_EQ(base.exit_status, 0) << base.out << base.err;
    ASSERT_TRUE(fs::exists(dir.file("base.eq4")));
    const auto again = run("again", command_file("again", "gragg", "2 4 6", shocks, "use equations file base ;\n"));
    ASSERT_EQ(again.exit_status, 0) << again.out << again.err;
    EXPECT_TRUE(contains(again.out, "Levels results will not be available since are")) << again.out;
    EXPECT_EQ(headers("again.sl4").at("CUMS").reals(), headers("base.sl4").at("CUMS").reals());
    const auto ub = headers("base-upd.har"), ua = headers("again-upd.har");
    for (const char* header : {"VFAC", "VFLO", "WLEV", "PLEV", "GAPL"}) {
        EXPECT_EQ(ua.at(header).reals(), ub.at(header).reals()) << header;
    }
}

// Extra sets of the Command file, one of them after the simulation: the Equations file
// leaves that set out and numbers the others on (its set, element and subset headers, the
// elements packed), while the Solution file keeps every set.
TEST_F(trade_run, the_equations_file_leaves_the_sets_after_the_simulation_out) {
    const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\n";
    const std::string extra = "equations file = late ;\nxpostsim (begin) ;\nxset LATE (late1, late2) ;\n"
                              "xpostsim (end) ;\nxset EXTRA (ex1, ex2, ex3) ;\nxsubset EXTRA is subset of EXTRA ;\n";
    const auto r = run("late", command_file("late", "euler", "1", shocks, extra));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const auto eq = headers("late.eq4"), sl = headers("late.sl4");
    using texts = std::vector<std::string>;
    EXPECT_EQ(eq.at("STNM").texts(), (texts{"AREA", "WARE", "INPUT", "EXTRA"}));
    EXPECT_EQ(eq.at("SSZ").values, (texts{"2", "3", "2", "3"}));
    EXPECT_EQ(eq.at("ELST").texts(), (texts{"k", "k", "k", "k"}));
    EXPECT_EQ(eq.at("STEL").texts(),
              (texts{"dale", "fen", "grain", "cloth", "tools", "toil", "plant", "ex1", "ex2", "ex3"}));
    EXPECT_EQ(eq.at("ELAD").values, (texts{"1", "3", "6", "8"}));
    EXPECT_EQ(eq.at("STTP").texts(), (texts{"n", "n", "n", "n"}));
    EXPECT_EQ(eq.at("SSLS").values, texts{"4"});
    EXPECT_EQ(eq.at("SSBS").values, texts{"4"});
    EXPECT_EQ(eq.at("SSMS").values, texts{"1"});
    EXPECT_EQ(eq.at("SSMP").values, (texts{"1", "2", "3"}));
    EXPECT_EQ(sl.at("STNM").texts(), (texts{"AREA", "WARE", "INPUT", "LATE", "EXTRA"}));
    EXPECT_EQ(sl.at("ELAD").values, (texts{"1", "3", "6", "8", "10"}));
    EXPECT_EQ(sl.at("SSLS").values, texts{"5"});
    EXPECT_EQ(sl.at("SSBS").values, texts{"5"});
}

// An SLC file of another model, with two sets where this one has three (and no subsets, as
// here): the run from it says which counts fall short and stops before it reads anything
// else of the file, without results.
TEST_F(trade_run, an_slc_file_with_fewer_sets_than_the_model_is_refused) {
    const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\n";
    ASSERT_EQ(run("base", command_file("base", "euler", "1", shocks, "equations file = base ;\n")).exit_status, 0);
    har_test::oracle_write(dir.str(), "fewer.slc",
                           har_test::json_list({har_test::json_text_header("XXWT", 2, {"ha"}),
                                                har_test::json_int_column("SSZ ", {2, 3}),
                                                har_test::json_int_column("SSMP", {}),
                                                har_test::json_int_column("SSIO", {})}));
    const auto r =
        run("from", command_file("from", "euler", "1", shocks, "use equations file base ;\nuse slc file fewer ;\n"));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(Using existing SLC file 'fewer.slc'.)")) << r.out;
    EXPECT_TRUE(contains(r.out, "\n  The BCV file you are reading is not compatible the model Auxiliary files.\n"
                                "  The BCV file has 2 sets but the model has 3.\n \n"
                                "  Rerun this, creating the Equations and BCV files from scratch.\n"))
        << r.out;
    EXPECT_FALSE(contains(r.out, " subsets but the model has ")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Incompatible BCV file)")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("from.sl4")));
    EXPECT_FALSE(fs::exists(dir.file("from-upd.har")));
}

// An SLC file whose sets of known elements are larger than the names it holds: the run from
// it says how many names it expected and found, and stops without results.
TEST_F(trade_run, an_slc_file_with_too_few_element_names_is_refused) {
    const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\n";
    ASSERT_EQ(run("base", command_file("base", "euler", "1", shocks, "equations file = base ;\n")).exit_status, 0);
    // INPUT (toil, plant) made three elements long in the sizes and their upper bounds.
    std::string bytes = test_support::read_file(dir.file("base.slc"));
    const auto sizes = [](int32_t a, int32_t b, int32_t c) {
        const int32_t v[3] = {a, b, c};
        return std::string(reinterpret_cast<const char*>(v), sizeof v);
    };
    for (const char* header : {"SZUB", "SSZ "}) {
        const std::size_t at = bytes.find(sizes(areas, wares, inputs), bytes.find(header));
        ASSERT_NE(at, std::string::npos) << header;
        bytes.replace(at, 12, sizes(areas, wares, inputs + 1));
    }
    std::ofstream(dir.file("grown.slc"), std::ios::binary) << bytes;
    fs::copy_file(dir.file("base.eq4"), dir.file("grown.eq4"));
    const auto r = run("from", command_file("from", "euler", "1", shocks, "use equations file grown ;\n"));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "NEltExpect=8, NEltFound=7")) << r.out;
    EXPECT_TRUE(contains(r.out, "E-NEltExpect too large")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("from.sl4")));
    EXPECT_FALSE(fs::exists(dir.file("from-upd.har")));
}

// An SLC file whose element statuses (ELST) are one more than its sets: the run from it names
// the file and stops as the user's error, without results.
TEST_F(trade_run, an_slc_file_with_more_element_statuses_than_sets_is_refused) {
    const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\n";
    ASSERT_EQ(run("base", command_file("base", "euler", "1", shocks, "equations file = base ;\n")).exit_status, 0);
    std::vector<std::string> records = test_support::framed_records(dir.file("base.slc"));
    const auto tag = std::find(records.begin(), records.end(), "ELST");
    ASSERT_NE(tag, records.end());
    // The type record's first dimension (after 4 blanks, "1CFULL", the long name and the
    // count of dimensions) and the data record's total and count, then one status more.
    std::string& type = *(tag + 1);
    std::string& data = *(tag + 2);
    ASSERT_EQ(test_support::int_at(type, 84), 3);
    test_support::set_word(type, 84, 4);
    test_support::set_word(data, 8, 4);
    test_support::set_word(data, 12, 4);
    data += "k";
    std::string bytes;
    for (const std::string& r : records) {
        const auto n = static_cast<int32_t>(r.size());
        const std::string length(reinterpret_cast<const char*>(&n), 4);
        bytes += length + r + length;
    }
    std::ofstream(dir.file("more.slc"), std::ios::binary) << bytes;
    fs::copy_file(dir.file("base.eq4"), dir.file("more.eq4"));
    const auto r = run("from", command_file("from", "euler", "1", shocks, "use equations file more ;\n"));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "more.slc: header \"ELST\" holds 4 entries for its 3 sets.")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-N1/NUMSTF problem)")) << r.out;
    EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("from.sl4")));
    EXPECT_FALSE(fs::exists(dir.file("from-upd.har")));
}

// The SLC file holds the start values of every coefficient (a model without a
// post-simulation part leaves the updated ones out), the UDC file the updated ones, the AVC
// file their averages; the Condensation Information file gives
// the substituted and the backsolved variable and their equations. A CVL file is not
// written in a simulation.
TEST_F(trade_run, the_coefficient_and_condensation_files_are_written) {
    const std::string extra = "udc file = yes ;\navc file = yes ;\ncvl file = yes ;\n"
                              "condensation information file = files-cdi ;\n";
    const auto r = run("files", command_file("files", "gragg", "2 4 6", "shock supf(\"toil\",\"dale\") = 20 ;\n",
                                             extra));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Ignoring request to write CVL file since are doing simulation.")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("files.cvl")));
    const auto database = headers("trade.har"), updated = headers("files-upd.har");
    const auto slc = headers("files.slc"), udc = headers("files.udc"), avc = headers("files.avc");
    const struct {
        const char* number;
        const char* original;
    } read_ones[] = {{"0001", "VFAC"}, {"0002", "VFLO"}, {"0004", "WLEV"}, {"0005", "PLEV"}};
    for (const auto& c : read_ones) {
        SCOPED_TRACE(c.original);
        ASSERT_TRUE(slc.contains(c.number) && udc.contains(c.number) && avc.contains(c.number));
        const std::vector<float> start = database.at(c.original).reals(), after = updated.at(c.original).reals();
        EXPECT_EQ(slc.at(c.number).reals(), start);
        EXPECT_EQ(udc.at(c.number).reals(), after);
        const std::vector<float> average = avc.at(c.number).reals();
        ASSERT_EQ(average.size(), start.size());
        for (std::size_t k = 0; k < start.size(); ++k) {
            EXPECT_FLOAT_EQ(average[k], static_cast<float>((double{start[k]} + after[k]) / 2.0));
        }
    }
    // The Solution file: earn backsolved among the result variables, pcom left out; wfac,
    // pprod and c_gap levels variables with their levels coefficients.
    const auto sl4 = headers("files.sl4");
    ASSERT_TRUE(sl4.contains("VARS") && sl4.contains("VCST"));
    EXPECT_EQ(sl4.at("VARS").texts(), (std::vector<std::string>{"xprod", "xfac", "wfac", "pprod", "supf", "earn",
                                                                 "dcom", "flow", "c_gap", "pnum"}));
    EXPECT_EQ(sl4.at("VCST").texts(), (std::vector<std::string>{"c", "c", "c", "c", "c", "b", "c", "c", "c", "c"}));
    const std::vector<std::string> levels = har_test::quoted_strings(dir.str(), "files.sl4", "VCLE");
    ASSERT_EQ(levels.size(), 11u);
    EXPECT_EQ(levels[0], " lnxprod");
    EXPECT_EQ(levels[2], " lvwfacWLEV");
    EXPECT_EQ(levels[3], " lvpprodPLEV");
    EXPECT_EQ(levels[9], " lvc_gapGAPL");
    // The income of each area, a formula's result, in the SLC file (coefficient 9).
    ASSERT_TRUE(slc.contains("0009"));
    EXPECT_EQ(slc.at("0009").reals(), (std::vector<float>{95.0f, 110.0f}));

    const std::string cdi = test_support::read_file(dir.file("files-cdi"));
    for (const char* line : {" E_flow               |         12 |In condensed system",
                             " E_pcom               |[         0]|ELIMINATED from system",  // no rows
                             " E_earn               |[         2]|Used for BACKSOLVING",
                             " Number of equations in condensed system is 47",
                             " pcom            |[         6]| SUBSTITUTED out",
                             " earn            |[         2]| BACKSOLVED for",
                             " Number of variables in condensed system is 52",
                             " Number of extra variables from backsolving is 2"}) {
        EXPECT_TRUE(contains(cdi, line)) << line << "\n" << cdi;
    }
}

// A closure one exogenous variable short (whole variables, or components by number, listed
// by argument types with their numbers), a closure that leaves the price level free (the
// excess supply exogenous instead of the numeraire, so the matrix is singular), and closure
// and shock statements refused (component numbers, argument lists, swaps, closure values, a
// component shocked twice, a final level without levels, no shock at all, a coefficient or
// header that does not fit), and a simulation without its verbal description: exit status 1,
// the message, and neither the Solution file nor the updated data.
TEST_F(trade_run, closures_and_shocks_that_cannot_be_used_end_the_run) {
    struct refusal {
        const char* what;
        std::string closure;
        std::vector<std::string> messages;
        std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\n";
        bool analysis_files = false;  // the closure analysis writes its SL4 and SLC files all the same
    };
    const std::vector<refusal> cases = {
        {"one exogenous short", "exogenous supf ;\nrest endogenous ;\n",
         {"  [ Closure is not yet valid.\n    Current closure : 4 exog, 48 endog.\n"
          "    You require     : 5 exog, 47 endog.  ]",
          "(You require 1 more exogenous.)", "%% E-Environment not ok for using."}},
        {"price level free", "exogenous supf c_gap ;\nrest endogenous ;\n",
         {"%% Left-hand-side matrix is NUMERICALLY singular.", "(Numerical rank seems to be 46.)",
          "(E-LHS numerically singular)"}},
        {"components by number, one short", "exogenous supf 1 3-4 pnum ;\nrest endogenous ;\n",
         {"(The following components of 'supf' have been chosen to be exogenous :\n  1, 3-4\n",
          "!1 var with SOME endog components.  (Total these endog comps is 1.)",
          " Endogenous\n wfac\n supf\n  2\n  ;\n Exogenous\n supf\n  1, 3, 4\n  ;\n",
          "%% E-Environment not ok for using."}},
        {"component out of range", "exogenous supf 9 pnum ;\nrest endogenous ;\n",
         {"Component number 9 chosen is out of range.\n  Variable 'supf' only has 4 components.",
          "(E-Unexpected input in non-recovery mode)"}},
        {"component twice", "exogenous supf 1 1 pnum ;\nrest endogenous ;\n", {"Number 1 is duplicated."}},
        {"component twice in one word", "exogenous supf 1,1 pnum ;\nrest endogenous ;\n",
         {"\n 1,1\n   ?\n  Number 1 is duplicated.\n \n  exogenous supf 1,1 pnum ;\n                   ?\n"
          "  %% Semantic error in Command file statement number 7 near\n       character number 18.\n",
          "(E- can not find components.)"}},
        {"a comma twice after character 200 of a word of component numbers",
         "exogenous supf " + std::string(205, '0') + "1,, pnum ;\nrest endogenous ;\n",
         {"  Expecting an integer.", "(E- can not find components.)"}},
        {"component twice, found at the next word", "exogenous supf 2 1 1 pnum ;\nrest endogenous ;\n",
         {"\n 1\n ?\n  Number 1 is duplicated.\n \n  exogenous supf 2 1 1 pnum ;\n                     ?\n"
          "  %% Semantic error in Command file statement number 7 near\n       character number 20.\n"}},
        {"range backwards", "exogenous supf 2-1 pnum ;\nrest endogenous ;\n",
         {"Input of the form M - N is only accepted if M is less than or equal to N."}},
        {"one argument too many", "exogenous supf(INPUT,AREA,AREA) pnum ;\nrest endogenous ;\n",
         {"Expected 2 arguments for variable 'supf', but found 3.", "(E-Unexpected input in non-recovery mode)"}},
        {"more arguments than any variable has",
         "exogenous supf(INPUT,AREA,AREA,AREA,AREA,AREA,AREA,AREA) pnum ;\nrest endogenous ;\n",
         {"Too many arguments. At most 7 are allowed.", "(E-Error reading set arguments)"}},
        {"argument missing", "exogenous supf(INPUT,AREA,) pnum ;\nrest endogenous ;\n",
         {" (INPUT,AREA,)\n             ?\n Expecting a set name", "(E-Error reading set arguments)"}},
        {"no variable before the arguments", "exogenous (INPUT,AREA) pnum ;\nrest endogenous ;\n",
         {"Variable name expected immediately before '('."}},
        {"no such element", "exogenous supf(\"sand\",AREA) pnum ;\nrest endogenous ;\n",
         {"Argument number 1 of variable 'supf' is '\"sand\"'.\n   This is not an element of the required set "
          "'INPUT'."}},
        {"swap of unequal counts", "exogenous supf pnum ;\nrest endogenous ;\nswap supf 1 2 = wfac 1 ;\n",
         {"Number of components to be swapped between 'supf'\n   and 'wfac' not compatible.", "(E-Swap failed)"}},
        {"swap out of range", "exogenous supf pnum ;\nrest endogenous ;\nswap supf 1 = wfac 9 ;\n",
         {"Component 9 is not in range of valid components for wfac.", "(E-Swap failed)"}},
        {"swap before its components are set", "exogenous supf pnum ;\nswap supf 1 = wfac 1 ;\nrest endogenous ;\n",
         {"wfac(\"toil\",\"dale\") [this is component number 1] on the RHS of the swap\n"
          "   statement has not been specified as exogenous or endogenous.",
          "(E-Swap failed)"}},
        {"swap of mixed components", "exogenous supf 1 pnum ;\nrest endogenous ;\nswap supf 1 2 = wfac 1 2 ;\n",
         {"supf(\"toil\",\"dale\") [this is component number 1] and\n"
          "   supf(\"plant\",\"dale\") [this is component number 2] on the LHS side of the swap\n"
          "   statement are of different exogenous/endogenous types.",
          "(E-Swap failed)"}},
        {"swap of the same type", "exogenous supf pnum ;\nrest endogenous ;\nswap supf 1 = supf 2 ;\n",
         {"is of the SAME exogenous/endogenous type as all\n   components on the LHS of the swap statement, namely "
          "exogenous.",
          "(E-Swap failed)"}},
        {"closure values of an unknown kind", "exogenous supf = nonz value on file v.txt ;\nexogenous pnum ;\n"
                                              "rest endogenous ;\n",
         {"%% Expected 'zero', 'nonzero', 'positive' or\n    'negative' but found 'nonz'.",
          "(E-Expected zero/nonzero etc)"}},
        {"closure values of an unknown variable", "exogenous gdpl = zero value on file v.txt ;\n"
                                                  "exogenous supf pnum ;\nrest endogenous ;\n",
         {"%% Unknown variable 'gdpl'.", "(E-Unknown variable)"}},
        {"closure values file not there", "exogenous supf = zero value on file gone.txt ;\nexogenous pnum ;\n"
                                          "rest endogenous ;\n",
         {"%% UNABLE TO OPEN FILE 'gone.txt'.", "(E-Closure values file not opened)"}},
        // The closure's shock statements come before the one toil/dale shock of every case.
        {"component shocked twice", "exogenous supf pnum ;\nrest endogenous ;\nshock supf 1 = 6 ;\n",
         {"(1 of these components were already shocked.)",
          "Some components of \"supf\" have been specified more than once."}},
        // The "?" of a refused shock statement stands under the variable's name.
        {"shock component out of range", "exogenous supf pnum ;\nrest endogenous ;\nshock supf 7 = 2 ;\n",
         {"  shock supf 7 = 2 ;\n        ?\n", "near\n       character number 7.\n",
          "Component number 7 chosen is out of range."}},
        {"shock given twice, marked", "exogenous supf pnum ;\nrest endogenous ;\nshock supf 1 = 6 ;\n",
         {"  shock supf(\"toil\",\"dale\") = 20 ;\n        ?\n",
          "Some components of \"supf\" have been specified more than once."}},
        {"final level of a variable without levels", "exogenous supf pnum ;\nrest endogenous ;\nfinal_level supf 2 = 5 ;\n",
         {"%% No levels values have been specified for variable \"supf\".",
          "Hence the corresponding \"final_level\" statement is not allowed."}},
        {"no shock statements", "exogenous supf pnum ;\nrest endogenous ;\n",
         {"%% There are no \"shock\" statements in the Command file.\n  At least one shock must be specified.",
          "(E-No shock statements)"},
         ""},
        // A closure analysis goes on with a closure that is not valid, passes over the shock of
        // zero it cannot put in, and writes the files it promises before it ends as an error.
        {"closure analysis without any exogenous component", "rest endogenous ;\nsimulation = analyse ;\n",
         {"(Creating SLC and SL4 files for closure analysis.)",
          "%% The closure has no exogenous component, so no shock of zero can be put in\n"
          "   for the closure analysis. Make at least one component exogenous.",
          "You should be able to load the SL4 and SLC files",
          "(E-Solution contains closure and zero endogenous values)"},
         "", true},
        {"coefficient over other sets", "exogenous supf pnum ;\nrest endogenous ;\n",
         {"Sorry, argument number 1, \"AREA\", of \"WLEV\" is not a subset\n     of the expected set \"INPUT\".",
          "(E-Not a subset)"},
         "shock supf(\"toil\",AREA) = coefficient WLEV(AREA,AREA) ;\n"},
        {"subtotal of endogenous components only", "exogenous supf pnum ;\nrest endogenous ;\n",
         {"  (Zero components of 'pprod' have been chosen to be summed over.)",
          "  No exogenous components chosen to be summed over.\n \n (ERROR RETURN FROM ROUTINE:NVUIST)\n"
          " (E-Nothing summed over)"},
         "shock supf(\"toil\",\"dale\") = 20 ;\nsubtotal pprod = made prices ;\n"},
        {"header name missing", "exogenous supf pnum ;\nrest endogenous ;\n",
         {"Incorrect syntax for header name [;]", "(E - Syntax error reading CMF shock statement)"},
         "shock supf = file shk.har header ;\n"},
        // A blank name once found the first variable without levels values (xprod).
        {"shock without its variable before the arguments", "exogenous supf pnum ;\nrest endogenous ;\n",
         {" Unknown variable ''.", "(E-Unexpected input in non-recovery mode)"}, "shock (\"toil\",\"dale\") = 20 ;\n"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = run("bad", command_file("bad", "gragg", "2 4 6", c.shocks, "", c.closure));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_TRUE(contains(r.out, "(The program terminated with an error.)"));
        EXPECT_EQ(fs::exists(dir.file("bad.sl4")), c.analysis_files);
        EXPECT_FALSE(fs::exists(dir.file("bad-upd.har")));
        EXPECT_EQ(fs::exists(dir.file("bad.slc")), c.analysis_files);
        fs::remove(dir.file("bad.sl4"));
        fs::remove(dir.file("bad.slc"));
    }
    // A simulation needs its verbal description.
    std::string cmf = command_file("bad", "euler", "1", "shock supf(\"toil\",\"dale\") = 20 ;\n");
    cmf.erase(cmf.find("verbal description"));
    const auto r = run("bad", cmf);
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "Verbal description missing.")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-no verbal description)")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("bad.sl4")));
}

// A database whose price of toil in dale is zero: a levels shock to that component (to a
// final level, or by a change) cannot be given as a percentage change of its variable.
TEST_F(trade_run, a_levels_shock_from_a_zero_level_ends_the_run) {
    std::string data = test_support::read_file(dir.file("trade.har"));
    // The first of the eight prices of the inputs (all 1) after the header's name.
    std::string ones;
    for (int k = 0; k < inputs * areas; ++k) ones += std::string("\x00\x00\x80\x3f", 4);
    const std::size_t at = data.find(ones, test_support::body_after_record(data, "WLEV", 0));
    ASSERT_NE(at, std::string::npos);
    test_support::set_word(data, at, 0);
    std::ofstream(dir.file("trade.har"), std::ios::binary | std::ios::trunc) << data;
    ASSERT_EQ(headers("trade.har").at("WLEV").reals().front(), 0.0f);
    const std::string closure = "exogenous supf pnum ;\nrest endogenous ;\nswap pnum = wfac(\"toil\",\"dale\") ;\n";
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"final_level wfac(\"toil\",\"dale\") = 2 ;\n",
         {"   Cannot move to levels value 2.000000 via a percentage-change shock.\n", "(E-LEVEL not possible via %-change shock)"}},
        {"change wfac(\"toil\",\"dale\") = 0.5 ;\n",
         {"   Cannot change value by 0.5000000 via a percentage-change shock.\n", "(E-CHANGE not possible via %-change shock)"}},
    };
    for (const auto& [shock, messages] : cases) {
        SCOPED_TRACE(shock);
        const auto r = run("bad", command_file("bad", "euler", "1", shock, "", closure));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "%% Coefficient \"WLEV\" corresponding to linear variable \"wfac\".\n"
                                    "   Original levels value of WLEV(toil,dale) is zero.\n"))
            << r.out;
        for (const std::string& m : messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_FALSE(fs::exists(dir.file("bad.sl4")));
    }
}

// The committed writer's database: labelled with the sets, balanced (every maker's payments
// are its sales, every area spends its income), every price 1 and no excess supply.
TEST_F(trade_run, the_database_is_balanced) {
    const auto h = headers("trade.har");
    for (const char* header : {"VFAC", "VFLO", "SIGW", "WLEV", "PLEV", "GAPL"}) ASSERT_TRUE(h.contains(header));
    EXPECT_TRUE(h.at("VFAC").has("set INPUT k toil,plant"));
    EXPECT_TRUE(h.at("VFLO").has("set WARE k grain,cloth,tools"));
    const std::vector<float> vfac = h.at("VFAC").reals(), vflo = h.at("VFLO").reals();
    ASSERT_EQ(vfac.size(), 12u);
    ASSERT_EQ(vflo.size(), 12u);
    for (int r = 0; r < areas; ++r) {
        double income = 0.0, spending = 0.0;
        for (int i = 0; i < wares; ++i) {
            double cost = 0.0, sales = 0.0;
            for (int f = 0; f < inputs; ++f) cost += vfac[at_fis(f, i, r)];
            for (int s = 0; s < areas; ++s) sales += vflo[at_irs(i, r, s)];
            for (int s = 0; s < areas; ++s) spending += vflo[at_irs(i, s, r)];
            EXPECT_EQ(cost, sales) << i << " " << r;
            income += cost;
        }
        EXPECT_EQ(income, spending) << r;
    }
    for (const char* header : {"WLEV", "PLEV"}) {
        for (const float v : h.at(header).reals()) EXPECT_EQ(v, 1.0f) << header;
    }
    EXPECT_EQ(h.at("GAPL").reals(), std::vector<float>{0.0f});
}

// The warnings about equations that a solve leaves not satisfied very accurately name the
// row: the equation with the elements of its component (fill-in entries of the factors below
// 0.42 treated as zero make the solves of trade inaccurate).
TEST_F(trade_run, inaccurately_satisfied_equations_are_named_by_their_rows) {
    const auto r = run("rows", command_file("rows", "euler", "2 4", "shock supf(\"toil\",\"dale\") = 20 ;\n",
                                            "KVLUTreatAsZero = 0.42 ;\n"));
    const std::string warning = "%%WARNING. Equation ";
    const std::string ending = " is not satisfied very accurately.";
    std::size_t named = 0;
    for (std::size_t at = r.out.find(warning); at != std::string::npos; at = r.out.find(warning, at + 1)) {
        const std::size_t from = at + warning.size();
        const std::string name = r.out.substr(from, r.out.find(ending, from) - from);
        // An equation of trade with the quoted elements of the row.
        EXPECT_EQ(name.rfind("E_", 0), 0u) << "[" << name << "]";
        EXPECT_NE(name.find("(\""), std::string::npos) << "[" << name << "]";
        EXPECT_TRUE(!name.empty() && name.back() == ')') << "[" << name << "]";
        ++named;
    }
    EXPECT_GE(named, 1u) << r.out;
    EXPECT_TRUE(contains(r.out, "%%WARNING. Equation E_xprod(\"grain\",\"dale\")" + ending)) << r.out;
}

// An accuracy too low at the end of the last subinterval fails the run once its files are
// complete: the results take their names (replacing the earlier run's, so that the inaccurate
// ones can be looked at) and the log says they are kept. Too low at the end of a subinterval
// before the last, the run stops before any result takes its name: the earlier files stay.
TEST_F(trade_run, an_accuracy_too_low_at_the_very_end_keeps_the_results_and_says_so) {
    const std::string kept = "(The results of this run were complete before the error and are kept.)";
    const auto earlier = run("acc", command_file("acc", "euler", "1 2 3", "shock supf(\"toil\",\"dale\") = 20 ;\n"));
    ASSERT_EQ(earlier.exit_status, 0) << earlier.out << earlier.err;
    EXPECT_FALSE(contains(earlier.out, kept));
    const std::string solution = test_support::read_file(dir.file("acc.sl4"));
    const std::string updated = test_support::read_file(dir.file("acc-upd.har"));
    const std::string big = "shock supf(\"toil\",\"dale\") = 900 ;\n";

    const auto early = run("acc", command_file("acc", "euler", "1 2 3", big, "subintervals = 2 ;\n"));
    EXPECT_EQ(early.exit_status, 1) << early.out << early.err;
    EXPECT_TRUE(contains(early.out, "(E-Accuracy too low)")) << early.out;
    EXPECT_FALSE(contains(early.out, kept)) << early.out;
    EXPECT_EQ(test_support::read_file(dir.file("acc.sl4")), solution);
    EXPECT_EQ(test_support::read_file(dir.file("acc-upd.har")), updated);

    const auto last = run("acc", command_file("acc", "euler", "1 2 3", big));
    EXPECT_EQ(last.exit_status, 1) << last.out << last.err;
    EXPECT_TRUE(contains(last.out, "will continue to the end\n   to complete all files")) << last.out;
    EXPECT_TRUE(contains(last.out, "(E-Accuracy too low)")) << last.out;
    EXPECT_TRUE(contains(last.out, kept)) << last.out;
    EXPECT_TRUE(contains(test_support::read_file(dir.file("acc.log")), kept));
    EXPECT_NE(test_support::read_file(dir.file("acc.sl4")), solution);
    EXPECT_NE(test_support::read_file(dir.file("acc-upd.har")), updated);
    EXPECT_EQ(results_of(headers("acc.sl4")).size(), 8u);
}

// The report of an invalid closure lists the components of a partly exogenous variable as
// numbers and runs: three or more in a row as a range.
TEST_F(trade_run, the_report_of_an_invalid_closure_lists_runs_of_components_as_ranges) {
    const auto r = run("ranges", command_file("ranges", "johansen", "1", "shock supf(\"toil\",\"dale\") = 20 ;\n", "",
                                              "exogenous supf 1-3 ;\nrest endogenous ;\n"));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " Exogenous\n supf\n  1 - 3\n  ;\n")) << r.out;
}

}  // namespace

namespace {

using namespace trade_test;

// The accuracy summary over two subintervals counts only the XAC-retained components: one of
// xprod's six and all six of pprod.
TEST_F(trade_run, the_overall_accuracy_summary_counts_the_xac_retained_components) {
    const auto r = run("kept", command_file("kept", "gragg", "2 4 6", "shock supf(\"toil\",\"dale\") = 20 ;\n",
                                            "subintervals = 2 ;\nextrapolation accuracy file = yes ;\n"
                                            "XAC-retained xprod(\"cloth\",\"dale\") pprod ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::size_t at = r.out.find("  ACCURACY SUMMARY FOR OVERALL RESULTS");
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string overall = r.out.substr(at, r.out.find("  END OF ACCURACY SUMMARY FOR OVERALL RESULTS", at) - at);
    EXPECT_TRUE(contains(overall, "   XMA  Three extrapolations equal to machine accuracy       7         6")) << overall;
    EXPECT_TRUE(contains(overall, "   7 results are judged accurate to 6 figures.")) << overall;
    EXPECT_TRUE(contains(overall, "  (The summary above covers the XAC-retained variables.)")) << overall;
}

}  // namespace

namespace {

using namespace trade_test;

// Automatic accuracy over solves made inaccurate (fill-in entries below 0.42 treated as zero):
// subintervals are redone, and the summary of equations not satisfied tells the warnings of the
// accepted subintervals from those of the redone ones, which do not count; those that count are
// still far more than 100, so the run ends with the fatal error after writing its files.
TEST_F(trade_run, unsatisfied_equations_of_redone_subintervals_are_told_apart) {
    const auto r = run("loose", command_file("loose", "gragg", "2 4 6", "shock supf(\"toil\",\"dale\") = 20 ;\n",
                                             "automatic accuracy = yes ;\nKVLUTreatAsZero = 0.42 ;\n"));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "  +++>  Redoing subinterval number 1.")) << r.out;
    const std::string counted = " warnings about\n    equations not being satisfied very accurately in\n"
                                "    subintervals which were not redone.";
    const std::string ignored = " such warnings in subintervals which\n   were redone. You can ignore warnings in these\n"
                                "   redone subintervals since redone subintervals do not affect the solution.";
    const std::size_t at = r.out.find(counted);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_LT(at, r.out.find(ignored));
    EXPECT_TRUE(contains(r.out, "(E-Too many equations not well satisfied)")) << r.out;
}

}  // namespace

namespace {

using namespace trade_test;

// A run without simulation saves the Equations file that a simulation of the same data saves,
// header for header: the compiled submatrices take their columns from the sets' sizes, not
// from the variables' solution arrays, which such a run does not have (it ended as an
// internal error at the first compiled submatrix).
TEST_F(trade_run, a_run_without_simulation_saves_the_equations_file_of_a_simulation) {
    const auto simulated = run("teq1", command_file("teq1", "euler", "1", "shock supf(\"toil\",\"dale\") = 20 ;\n",
                                                    "equations file = teq1 ;\n"));
    ASSERT_EQ(simulated.exit_status, 0) << simulated.out << simulated.err;
    const auto r = run("teq2", "file TRADATA = trade.har ;\nsimulation = no ;\nequations file = teq2 ;\n"
                               "log file = teq2.log ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Submatrix for variable 'supf'")) << r.out;
    EXPECT_TRUE(contains(r.out, "(New Equations file is 'teq2.eq4'.)")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("teq2.sl4")));
    const auto want = headers("teq1.eq4");
    const auto saved = headers("teq2.eq4");
    std::size_t compared = 0;
    for (const auto& [name, h] : want) {
        if (name.rfind("XX", 0) == 0) continue;  // when and how the file was made
        SCOPED_TRACE(name);
        ++compared;
        ASSERT_TRUE(saved.contains(name));
        EXPECT_EQ(saved.at(name).head, h.head);
        EXPECT_EQ(saved.at(name).values, h.values);
    }
    EXPECT_GE(compared, 10u);
}

}  // namespace
