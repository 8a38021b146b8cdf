// A structurally singular LHS on the classic road ("KorvineLU = no ;"), from closures that make
// a maker's input price, output price and output all exogenous in one area: its three
// equations (E_xprod and the two E_xfac of the ware) then hold only its two input quantities,
// so one of the three cannot be used and one endogenous variable cannot be solved for. The run
// names both and stops; asked to, it replaces the equation by "variable = 0", solves one Euler
// step, lists the replacements on the Solution file and stops with its results written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/servant_runs.h"
#include "support/text_search.h"
#include "trade/trade_fixture.h"

namespace {

using namespace trade_test;

using test_support::count_of;

struct singular_case {
    const char* tag;
    const char* area;          // the area whose maker of grain is over-determined
    const char* other;         // the other area, whose toil supply is shocked
    const char* variable;      // the variable that cannot be solved for
    const char* equation;      // the equation that would not be used
};

// The analysis pairs the unusable equation with the first column left without a pivot.
const std::vector<singular_case> cases = {
    {"fen", "fen", "dale", "pnum", "E_xprod(\"grain\",\"fen\")"},
    {"dale", "dale", "fen", "c_gap", "E_xprod(\"grain\",\"dale\")"},
};

std::string closure(const singular_case& c) {
    const std::string a = c.area, o = c.other;
    return "exogenous wfac(\"toil\",\"" + a + "\") wfac(\"plant\",\"" + a + "\") pprod(\"grain\",\"" + a +
           "\") xprod(\"grain\",\"" + a + "\") supf(\"toil\",\"" + o + "\") ;\nrest endogenous ;\n";
}

std::string shock(const singular_case& c) { return "shock supf(\"toil\",\"" + std::string(c.other) + "\") = 10 ;\n"; }

const std::string classic = "KorvineLU = no ;\n";
const std::string modify = "structurally singular solve modified equations = yes ;\n";

// The cumulative results (or a subtotal's, `header`) by variable name: each variable's
// retained components in order (ORND of them), for variables that are partly exogenous too.
std::map<std::string, std::vector<float>> cumulative(const std::map<std::string, har_test::dumped>& h,
                                                     const std::string& header = "CUMS") {
    std::map<std::string, std::vector<float>> out;
    if (!h.contains("VARS") || !h.contains("ORND") || !h.contains(header)) return out;
    const std::vector<std::string> names = h.at("VARS").texts();
    const std::vector<std::string>& counts = h.at("ORND").values;
    const std::vector<float> values = h.at(header).reals();
    std::size_t at = 0;
    for (std::size_t k = 0; k < names.size() && k < counts.size(); ++k) {
        const std::size_t n = std::stoul(counts[k]);
        for (std::size_t j = 0; j < n && at < values.size(); ++j) out[names[k]].push_back(values[at++]);
    }
    EXPECT_EQ(at, values.size());
    return out;
}

class trade_structurally_singular : public trade_run {};

// Without the statement the report names the variable and the equation, advises the
// statement, and the run ends with the error and without a Solution file.
TEST_F(trade_structurally_singular, the_report_names_the_variable_and_the_equation) {
    for (const singular_case& c : cases) {
        SCOPED_TRACE(c.tag);
        const std::string name = std::string("report-") + c.tag;
        const auto r = run(name, command_file(name, "euler", "2 4", shock(c), classic, closure(c)));
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, "  Structural rank is 46. Hence rank deficiency is 1.\n")) << r.out;
        EXPECT_TRUE(contains(r.out, "  If the equations were used to solve for the other\n   46 endogenous variables, "
                                    "then it would not be possible\n   to solve for variable \"" +
                                        std::string(c.variable) + "\".\n"))
            << r.out;
        EXPECT_TRUE(contains(r.out, "  Equation \"" + std::string(c.equation) + "\" would not be used.\n")) << r.out;
        EXPECT_TRUE(contains(r.out, "  %% LHS Matrix is structurally singular. If you would\n   like this program to "
                                    "attempt to solve modified\n   equations, put the statement\n    \"structurally "
                                    "singular solve modified equations = yes ;\"\n   into your Command file and run "
                                    "again.\n"))
            << r.out;
        // The step's solver hands the error back with its trail line; the driver ends the run.
        EXPECT_TRUE(contains(r.out, "\n   (ERROR RETURN FROM ROUTINE: MGSIM)\n")) << r.out;
        EXPECT_TRUE(contains(r.out, " (ERROR RETURN FROM ROUTINE:REVERI)\n (E-LHS structurally singular)\n")) << r.out;
        EXPECT_FALSE(contains(r.out, "Have modified the")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file(name + ".sl4")));
    }
}

// With both inputs of fen's grain maker exogenous as well as its prices, its output equation
// and one input equation hold nothing endogenous: a deficiency of 2, both lists printed, and
// with the statement both equations replaced and their variables' results 0, in the total
// and in the subtotal alike, though the shocked wage is a term of one replaced equation.
TEST_F(trade_structurally_singular, a_deficiency_of_two_lists_both_and_modifies_both) {
    const std::string two = "exogenous xfac(\"toil\",\"grain\",\"fen\") xfac(\"plant\",\"grain\",\"fen\") "
                            "wfac(\"toil\",\"fen\") wfac(\"plant\",\"fen\") pprod(\"grain\",\"fen\") ;\n"
                            "rest endogenous ;\n";
    const std::string shocked = "shock wfac(\"toil\",\"fen\") = 5 ;\n";
    const std::vector<std::string> equations = {"E_xprod(\"grain\",\"fen\")", "E_xfac(\"toil\",\"grain\",\"fen\")"};
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified);
        const std::string name = modified ? "two-modified" : "two";
        const std::string extra = modified ? modify + "subtotal wfac(\"toil\",\"fen\") = the wage ;\n" : "";
        const auto r = run(name, command_file(name, "euler", "2", shocked, classic + extra, two));
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, "  Structural rank is 45. Hence rank deficiency is 2.\n")) << r.out;
        EXPECT_TRUE(contains(r.out, "  If the equations were used to solve for the other\n   45 endogenous variables, "
                                    "then it would not be possible\n    to solve for the following 2 variables.\n"))
            << r.out;
        EXPECT_TRUE(contains(r.out, "\n    c_gap\n    pnum\n")) << r.out;
        EXPECT_TRUE(contains(r.out, "  The following 2 equations would not be used.\n   " + equations[0] + "\n   " +
                                        equations[1] + "\n"))
            << r.out;
        EXPECT_EQ(contains(r.out, "  Have modified the 2 equations above and will now\n"), modified) << r.out;
        EXPECT_EQ(fs::exists(dir.file(name + ".sl4")), modified);
        if (!modified) continue;
        const auto h = headers(name + ".sl4");
        ASSERT_TRUE(h.contains("STSE") && h.contains("STSV")) << r.out;
        EXPECT_EQ(h.at("STSE").texts(), equations);
        EXPECT_EQ(h.at("STSV").texts(), (std::vector<std::string>{"c_gap", "pnum"}));
        for (const char* header : {"CUMS", "001S"}) {
            SCOPED_TRACE(header);
            const auto got = cumulative(h, header);
            ASSERT_TRUE(got.contains("c_gap") && got.contains("pnum")) << r.out;
            EXPECT_EQ(got.at("c_gap"), std::vector<float>{0.0f});
            EXPECT_EQ(got.at("pnum"), std::vector<float>{0.0f});
            float largest = 0.0f;  // something moved
            for (const auto& [variable, values] : got) {
                for (const float v : values) largest = std::max(largest, std::fabs(v));
            }
            EXPECT_GT(largest, 0.1f);
        }
    }
}

// With the statement the unusable equation becomes "variable = 0": one Euler step is solved
// whatever the method and steps asked, STSE and STSV name the replacement, the variable's
// result is 0, and the run ends with its error after the Solution file and the updated data
// are written. The step takes the share of the shock that the first calculation's first step
// takes, so a run of 2 and 4 steps gives the results of a run of 2 steps (the second
// calculation and the extrapolation do not run) and half those of one step of the whole shock
// (the step's system is linear in its shock).
TEST_F(trade_structurally_singular, the_modified_system_is_solved_for_one_step) {
    struct plan {
        const char* tag;
        const char* method;
        const char* steps;
        float scale;        // of the results of one step of the whole shock; 0: not compared
        const char* extra;  // statements besides
    };
    // With several subintervals (automatic accuracy starts with two) the one step is checked
    // but not its values: they are not those of its share of the shock (left open).
    const std::vector<plan> plans = {{"johansen", "johansen", "1", 1.0f, ""},
                                     {"euler2", "euler", "2", 0.5f, ""},
                                     {"euler24", "euler", "2 4", 0.5f, ""},
                                     {"gragg246", "gragg", "2 4 6", 0.5f, ""},
                                     {"automatic", "gragg", "2 4 6", 0.0f, "automatic accuracy = yes ;\n"},
                                     {"subintervals", "euler", "2 4", 0.0f, "subintervals = 3 ;\n"}};
    for (const singular_case& c : cases) {
        std::map<std::string, std::vector<float>> whole;
        for (const plan& p : plans) {
            SCOPED_TRACE(std::string(c.tag) + " " + p.tag);
            const std::string name = std::string(c.tag) + "-" + p.tag;
            const auto r =
                run(name, command_file(name, p.method, p.steps, shock(c), classic + modify + p.extra, closure(c)));
            EXPECT_EQ(r.exit_status, 1) << r.out;
            EXPECT_TRUE(contains(r.out, "  Have modified the 1 equations above and will now\n   attempt to solve the "
                                        "modified system.\n"))
                << r.out;
            EXPECT_TRUE(contains(r.out, "  Note that program will only do one step and then stop.\n")) << r.out;
            const std::size_t modified = r.out.find("  Have modified the 1 equations");
            ASSERT_NE(modified, std::string::npos);
            const std::string after = r.out.substr(modified);
            EXPECT_EQ(count_of(after, "(Calculating the LU decomposition"), 1u) << after;
            EXPECT_EQ(count_of(after, "(Beginning the update after pass"), 1u) << after;
            EXPECT_FALSE(contains(after, "Beginning the extrapolation")) << after;
            EXPECT_TRUE(contains(after, "  %% LHS Matrix was structurally singular and have\n    modified one or more "
                                        "equations in order to solve the model.\n"))
                << after;
            EXPECT_TRUE(contains(after, "   Check the LOG file to see the details.\n   Keep this in mind when looking "
                                        "at the simulation\n    results and updated data.\n"))
                << after;
            EXPECT_TRUE(contains(after, " (ERROR RETURN FROM ROUTINE:REVERI)\n (E-LHS Structurally Singular)\n"))
                << after;
            // The results are complete before the stop.
            const std::size_t stop = after.find("(E-LHS Structurally Singular)");
            EXPECT_LT(after.find("Maximum residual ratio across whole simulation is"), stop) << after;

            const auto h = headers(name + ".sl4");
            ASSERT_TRUE(h.contains("STSE") && h.contains("STSV")) << r.out;
            EXPECT_EQ(h.at("STSE").texts(), std::vector<std::string>{c.equation});
            EXPECT_EQ(h.at("STSV").texts(), std::vector<std::string>{c.variable});
            EXPECT_TRUE(h.at("STSE").has("longname Altered equations"));
            EXPECT_TRUE(h.at("STSV").has("longname Altered variables"));
            EXPECT_TRUE(fs::exists(dir.file(name + "-upd.har")));

            const auto got = cumulative(h);
            ASSERT_TRUE(got.contains(c.variable) && got.contains("xfac") && got.contains("pnum")) << r.out;
            EXPECT_EQ(got.at(c.variable), std::vector<float>{0.0f});
            // E_pnum still holds: wfac("toil","dale") - pnum = 0; in the fen case wfac of dale is
            // endogenous, its first retained component the toil wage.
            if (std::string(c.area) == "fen") {
                EXPECT_FLOAT_EQ(got.at("wfac").at(0), got.at("pnum").at(0));
            }
            // The two kept E_xfac of the over-determined maker have all but xfac exogenous and
            // unshocked.
            const int s = std::string(c.area) == "dale" ? 0 : 1;
            for (int f = 0; f < inputs; ++f) EXPECT_EQ(got.at("xfac").at(at_fis(f, 0, s)), 0.0f) << f;
            // Something moved: the shocked supply is used.
            float largest = 0.0f;
            for (const auto& [variable, values] : got) {
                for (const float v : values) largest = std::max(largest, std::fabs(v));
            }
            EXPECT_GT(largest, 0.1f);

            if (std::string(p.tag) == "johansen") {
                whole = got;
                continue;
            }
            if (p.scale == 0.0f) continue;
            ASSERT_EQ(got.size(), whole.size());
            for (const auto& [variable, values] : whole) {
                ASSERT_EQ(got.at(variable).size(), values.size()) << variable;
                for (std::size_t i = 0; i < values.size(); ++i) {
                    EXPECT_NEAR(got.at(variable)[i], p.scale * values[i], 1e-5f * std::max(1.0f, std::fabs(values[i])))
                        << variable << " " << i;
                }
            }
        }
    }
}

// With "LU decompose transpose = yes ;" the store holds the LHS transposed, its rows the
// variables and its columns the equations: the report, STSE and STSV read the names that way
// round. The analysis of the transposed LHS pairs an unusable equation with an unsolvable
// variable of its own (one of the over-determined maker's three equations, but not always the
// one the upright analysis gives), so the modified system may differ from the upright run's;
// the replaced variable is 0 in its results.
TEST_F(trade_structurally_singular, a_transposed_lhs_is_reported_and_modified_by_its_own_names) {
    const std::string transpose = "LU decompose transpose = yes ;\n";
    const struct {
        const singular_case& c;
        const char* equation;
        const char* variable;
        const char* base;  // the variable's name and its place among its retained components
        std::size_t at;
    } turned[] = {
        {cases[0], "E_xfac(\"plant\",\"grain\",\"fen\")", "xprod(\"grain\",\"dale\")", "xprod", 0},
        {cases[1], "E_xfac(\"plant\",\"grain\",\"dale\")", "xfac(\"toil\",\"cloth\",\"dale\")", "xfac",
         static_cast<std::size_t>(at_fis(0, 1, 0))},
    };
    for (const auto& t : turned) {
        SCOPED_TRACE(t.c.tag);
        const std::string name = std::string("turned-") + t.c.tag;
        const auto r =
            run(name, command_file(name, "euler", "2 4", shock(t.c), classic + modify + transpose, closure(t.c)));
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, "to solve for variable \"" + std::string(t.variable) + "\".\n")) << r.out;
        EXPECT_TRUE(contains(r.out, "  Equation \"" + std::string(t.equation) + "\" would not be used.\n")) << r.out;
        EXPECT_TRUE(contains(r.out, " (ERROR RETURN FROM ROUTINE:REVERI)\n (E-LHS Structurally Singular)\n")) << r.out;
        const auto h = headers(name + ".sl4");
        ASSERT_TRUE(h.contains("STSE") && h.contains("STSV")) << r.out;
        EXPECT_EQ(h.at("STSE").texts(), std::vector<std::string>{t.equation});
        EXPECT_EQ(h.at("STSV").texts(), std::vector<std::string>{t.variable});
        const auto got = cumulative(h);
        ASSERT_TRUE(got.contains(t.base)) << r.out;
        EXPECT_EQ(got.at(t.base).at(t.at), 0.0f);
        // Something moved: the shocked supply is used.
        float largest = 0.0f;
        for (const auto& [variable, values] : got) {
            for (const float v : values) largest = std::max(largest, std::fabs(v));
        }
        EXPECT_GT(largest, 0.1f);
    }
}

// A run that saves its Equations file (and its LU file) takes the LHS from a store over all
// columns: the modification gives the results of the run that saves nothing, the LHS scaled
// and transposed as there, and the Equations file, which holds the equations as the model
// gave them, reads back in a second run that modifies them again. The LU file holds the
// factors of the modified system, which no second run may take for the model's: it is refused.
TEST_F(trade_structurally_singular, a_saved_equations_file_gives_the_results_of_the_run_without_it) {
    struct plan {
        const char* tag;
        const char* extra;  // statements of both runs besides
    };
    const std::vector<plan> plans = {{"plain", ""},
                                     {"scaled", "scale equations = yes ;\n"},
                                     {"transposed", "LU decompose transpose = yes ;\n"}};
    const singular_case& c = cases.front();
    for (const plan& p : plans) {
        SCOPED_TRACE(p.tag);
        const std::string extra = classic + modify + p.extra;
        const std::string base = std::string("nofile-") + p.tag;
        const auto r0 = run(base, command_file(base, "euler", "2 4", shock(c), extra, closure(c)));
        ASSERT_EQ(r0.exit_status, 1) << r0.out;
        const auto want = headers(base + ".sl4");
        ASSERT_TRUE(want.contains("STSE")) << r0.out;
        const auto same_results = [&](const std::string& name) {
            const auto h = headers(name + ".sl4");
            ASSERT_TRUE(h.contains("STSE") && h.contains("STSV"));
            EXPECT_EQ(h.at("STSE").texts(), want.at("STSE").texts());
            EXPECT_EQ(h.at("STSV").texts(), want.at("STSV").texts());
            EXPECT_EQ(cumulative(h), cumulative(want));
        };
        const std::string saved = std::string("saved-") + p.tag;
        const auto r = run(saved, command_file(saved, "euler", "2 4", shock(c),
                                               extra + "equations file = " + saved + " ;\n", closure(c)));
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, " (ERROR RETURN FROM ROUTINE:REVERI)\n (E-LHS Structurally Singular)\n")) << r.out;
        same_results(saved);

        const std::string again = std::string("again-") + p.tag;
        const auto r2 = run(again, command_file(again, "euler", "2 4", shock(c),
                                                extra + "use equations file " + saved + " ;\nuse slc file " + saved +
                                                    " ;\n",
                                                closure(c)));
        EXPECT_EQ(r2.exit_status, 1) << r2.out;
        EXPECT_EQ(count_of(r2.out, "  Have modified the 1 equations above"), 1u) << r2.out;
        same_results(again);

        if (std::string(p.tag) == "transposed") continue;  // no LU file of a transposed decomposition
        const std::string lu = std::string("lu-") + p.tag;
        const auto r3 = run(lu, command_file(lu, "euler", "2 4", shock(c),
                                             extra + "save LU file " + lu + " ;\nequations file = " + lu + " ;\n",
                                             closure(c)));
        EXPECT_EQ(r3.exit_status, 1) << r3.out;
        same_results(lu);
        const std::string from_lu = std::string("fromlu-") + p.tag;
        const auto r4 = run(from_lu, command_file(from_lu, "euler", "2 4", shock(c),
                                                  extra + "use LU file " + lu + " ;\nuse equations file " + lu +
                                                      " ;\nuse slc file " + lu + " ;\n",
                                                  ""));
        EXPECT_EQ(r4.exit_status, 1) << r4.out;
        EXPECT_TRUE(contains(r4.out, " (E-LHSNZ mismatch on LU file)\n")) << r4.out;
        EXPECT_FALSE(fs::exists(dir.file(from_lu + ".sl4")));
    }
}

// A master whose first step modifies the LHS has solved the one step of the run: it starts no
// servant, so none meets the singular LHS and stops, and none is sent the files of a
// calculation that is not done. The run ends as the one-process run does, with its results
// and updated data.
TEST_F(trade_structurally_singular, a_master_solves_the_modified_step_without_servants) {
    struct plan {
        const char* tag;
        const char* method;
        const char* steps;
        const char* extra;
    };
    const std::vector<plan> plans = {{"euler123", "euler", "1 2 3", "servants = 2 ;\n"},
                                     {"gragg246", "gragg", "2 4 6", "servants = 2 ;\n"},
                                     {"gragg-one", "gragg", "2 4 6", "servants = 1 ;\n"},
                                     {"automatic", "midpoint", "2 4 6",
                                      "servants = 2 ;\nautomatic accuracy = yes ;\n"}};
    const singular_case& c = cases.front();
    for (const plan& p : plans) {
        SCOPED_TRACE(p.tag);
        // The same statements but the servants.
        const std::string statements = std::string(p.extra).substr(std::string(p.extra).find('\n') + 1);
        const std::string one = std::string("one-") + p.tag;
        const auto r0 = run(one, command_file(one, p.method, p.steps, shock(c), classic + modify + statements,
                                              closure(c)));
        ASSERT_EQ(r0.exit_status, 1) << r0.out;
        const std::string name = std::string("master-") + p.tag;
        const auto r = run(name, command_file(name, p.method, p.steps, shock(c), classic + modify + p.extra,
                                              closure(c)));
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_EQ(count_of(r.out, "  Have modified the 1 equations above"), 1u) << r.out;
        EXPECT_FALSE(contains(r.out, "Servant to do multi-step calculation")) << r.out;
        EXPECT_TRUE(contains(r.out, " (ERROR RETURN FROM ROUTINE:REVERI)\n (E-LHS Structurally Singular)\n")) << r.out;
        EXPECT_TRUE(contains(r.out, "(The results of this run were complete before the error and are kept.)"))
            << r.out;
        const auto h = headers(name + ".sl4"), want = headers(one + ".sl4");
        ASSERT_TRUE(h.contains("STSE") && want.contains("STSE")) << r.out;
        EXPECT_EQ(h.at("STSE").texts(), want.at("STSE").texts());
        EXPECT_EQ(h.at("STSV").texts(), want.at("STSV").texts());
        EXPECT_EQ(cumulative(h), cumulative(want));
        const auto updated = headers(name + "-upd.har"), updated_want = headers(one + "-upd.har");
        for (const char* header : {"VFAC", "VFLO", "WLEV", "PLEV", "GAPL"}) {
            ASSERT_TRUE(updated.contains(header) && updated_want.contains(header)) << header;
            EXPECT_EQ(updated.at(header).reals(), updated_want.at(header).reals()) << header;
        }
        EXPECT_EQ(servant_runs::work_directories_left(dir.path(), name, 3), std::vector<std::string>{});
    }
}

// Debug switch 166 lists the LHS as it stood and as modified, once each, before the one
// step's factorisation; the replacement is the same as without the switch.
TEST_F(trade_structurally_singular, debug_switch_166_lists_the_lhs_before_and_after_the_change) {
    const singular_case& c = cases.front();
    const auto r = run("listed", command_file("listed", "johansen", "1", shock(c),
                                              classic + modify + "debug options = 166 ;\n", closure(c)));
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_EQ(count_of(r.out, "Original LHS:"), 1u) << r.out;
    EXPECT_EQ(count_of(r.out, "Modified LHS:"), 1u) << r.out;
    const std::size_t original = r.out.find("Original LHS:"), modified = r.out.find("Modified LHS:");
    EXPECT_LT(original, modified);
    EXPECT_LT(modified, r.out.find("(Calculating the LU decomposition", modified)) << r.out;
    EXPECT_EQ(headers("listed.sl4").at("STSE").texts(), std::vector<std::string>{c.equation});
}

// A first store too small for the modified system's factors: the step restarts with a larger
// one from the entries its equations gave, finds the LHS singular again and modifies it again,
// as a run that started with that store does. STSE and STSV are on the Solution file once, and
// the results and the updated data are those of the run with the default store.
TEST_F(trade_structurally_singular, a_larger_store_restarts_the_modified_step) {
    const singular_case& c = cases.front();
    const std::string extra = classic + modify + "lu48 use_original = yes ;\n";
    const auto r0 = run("roomy", command_file("roomy", "euler", "2 4", shock(c), extra, closure(c)));
    ASSERT_EQ(r0.exit_status, 1) << r0.out;
    ASSERT_FALSE(contains(r0.out, "(Redoing simulation")) << r0.out;
    const std::string small = "start with MMNZ = 340 ;\nstart with MMNZ1 = 340 ;\n";
    const auto r = run("small", command_file("small", "euler", "2 4", shock(c), extra + small, closure(c)));
    EXPECT_EQ(r.exit_status, 1) << r.out;
    const std::size_t redo = r.out.find("(Redoing simulation with MMNZ allocation number 2.)");
    ASSERT_NE(redo, std::string::npos) << r.out;
    const std::string after = r.out.substr(redo);
    EXPECT_FALSE(contains(r.out, "Structurally singular again")) << r.out;
    EXPECT_EQ(count_of(after, "  Have modified the 1 equations above"), 1u) << after;
    EXPECT_TRUE(contains(after, " (ERROR RETURN FROM ROUTINE:REVERI)\n (E-LHS Structurally Singular)\n")) << after;

    std::vector<std::string> names;
    for (const std::string& line : har_test::oracle_dump_lines(dir.str(), "small.sl4")) {
        if (line.rfind("header STS", 0) == 0) names.push_back(line.substr(7, 4));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"STSE", "STSV"}));
    const auto h = headers("small.sl4");
    EXPECT_EQ(h.at("STSE").texts(), std::vector<std::string>{c.equation});
    EXPECT_EQ(h.at("STSV").texts(), std::vector<std::string>{c.variable});
    EXPECT_EQ(cumulative(h), cumulative(headers("roomy.sl4")));
    const auto updated = headers("small-upd.har"), want = headers("roomy-upd.har");
    for (const char* header : {"VFAC", "VFLO", "WLEV", "PLEV", "GAPL"}) {
        ASSERT_TRUE(updated.contains(header) && want.contains(header)) << header;
        EXPECT_EQ(updated.at(header).reals(), want.at(header).reals()) << header;
    }
}

// The LU28 form of the classic road diagnoses the singular LHS in its own analysis and never
// modifies it: the statement changes nothing there.
TEST_F(trade_structurally_singular, the_lu28_form_stops_without_modifying) {
    const singular_case& c = cases.front();
    const std::string extra = classic + "M28 = yes ;\n" + modify;
    const auto r = run("lu28", command_file("lu28", "euler", "2", shock(c), extra, closure(c)));
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "   %% Left-hand-side matrix is STRUCTURALLY singular.\n")) << r.out;
    EXPECT_TRUE(contains(r.out, " (ERROR RETURN FROM ROUTINE:REVERI)\n (E-LHS structurally singular)\n")) << r.out;
    EXPECT_FALSE(contains(r.out, "Have modified the")) << r.out;
    EXPECT_FALSE(contains(r.out, "E-LHS Structurally Singular")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("lu28.sl4")));
}

// The closures above make parts of variables exogenous, so that the Solution file's lists of
// retained components are not whole variables. A regular closure of that kind, the toil wage
// of dale fixed in place of the numeraire, is the standard closure in other words: every
// result but pnum's (0 through E_pnum) and the fixed wage's is the standard closure's, with one
// calculation and with extrapolated ones, on both roads.
TEST_F(trade_structurally_singular, a_variable_partly_exogenous_gives_the_standard_results) {
    struct plan {
        const char* tag;
        const char* method;
        const char* steps;
    };
    const std::vector<plan> plans = {
        {"johansen", "johansen", "1"}, {"euler", "euler", "2"}, {"gragg", "gragg", "2 4 6"}};
    const std::string supply = "shock supf(\"toil\",\"dale\") = 10 ;\n";
    for (const plan& p : plans) {
        for (const std::string& road : {std::string(), classic}) {
            SCOPED_TRACE(std::string(p.tag) + (road.empty() ? " default" : " classic"));
            const std::string base = std::string("standard-") + p.tag + (road.empty() ? "" : "-c");
            const auto r0 = run(base, command_file(base, p.method, p.steps, supply, road));
            ASSERT_EQ(r0.exit_status, 0) << r0.out;
            const auto want = cumulative(headers(base + ".sl4"));
            const std::string name = std::string("wage-") + p.tag + (road.empty() ? "" : "-c");
            const auto r = run(name, command_file(name, p.method, p.steps, supply, road,
                                                  "exogenous supf wfac(\"toil\",\"dale\") ;\nrest endogenous ;\n"));
            ASSERT_EQ(r.exit_status, 0) << r.out;
            const auto got = cumulative(headers(name + ".sl4"));
            ASSERT_TRUE(got.contains("pnum") && got.contains("wfac") && want.contains("wfac")) << r.out;
            EXPECT_FALSE(want.contains("pnum"));
            EXPECT_NEAR(got.at("pnum").at(0), 0.0f, 1e-5f);
            ASSERT_EQ(got.size(), want.size() + 1);
            for (const auto& [variable, values] : want) {
                ASSERT_TRUE(got.contains(variable)) << variable;
                // The fixed wage is the first component of wfac: the others follow it.
                const std::size_t skip = variable == "wfac" ? 1 : 0;
                ASSERT_EQ(got.at(variable).size() + skip, values.size()) << variable;
                for (std::size_t i = skip; i < values.size(); ++i) {
                    EXPECT_NEAR(got.at(variable)[i - skip], values[i], 1e-4f * std::max(1.0f, std::fabs(values[i])))
                        << variable << " " << i;
                }
            }
        }
    }
}

}  // namespace
