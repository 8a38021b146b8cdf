// The built test_bound program (bound_model): its description of the complementarity, its
// start on the committed database and Command file, and its plain runs without the
// approximate run against the model linearised at the start and the checks at their end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bound/bound_levels_oracle.h"
#include "support/framed_records.h"

namespace bound_test {
namespace {

// The text of a one-string header as the independent reader prints it (the blanks inside
// kept, the trailing ones cut).
std::string only_text(const std::string& dir, const std::string& file, const std::string& header) {
    bool in_header = false;
    for (const std::string& line : har_test::oracle_dump_lines(dir, file)) {
        if (line.rfind("header ", 0) == 0) in_header = line.rfind("header " + header + " ", 0) == 0;
        if (!in_header || line.rfind("values \"", 0) != 0) continue;
        std::string v = line.substr(8, line.rfind('"') - 8);
        return v.erase(v.find_last_not_of(' ') + 1);
    }
    return "";
}

TEST(BoundDescription, ComplementarityNamesTheFloorsCoefficientsAndVariables) {
    const fs::path dir = fs::path(BOUND_PROGRAM).parent_path();
    const auto h = har_test::headers_of(dir.string(), "bound_model.axt");
    ASSERT_TRUE(h.contains("CPIN") && h.contains("CPCH") && h.contains("CSNM") && h.contains("VCNM") &&
                h.contains("VCLV") && h.contains("VCST"));
    EXPECT_TRUE(contains(h.at("CPIN").head, "dims=11,1"));
    const std::vector<std::string> cs = h.at("CSNM").texts(), vc = h.at("VCNM").texts();
    std::vector<int> in;
    for (const std::string& v : h.at("CPIN").values) in.push_back(std::stoi(v));
    ASSERT_EQ(in.size(), 11u);
    const auto coefficient = [&](int row) { return in[row - 1] >= 1 ? cs.at(in[row - 1] - 1) : std::string("-"); };
    const auto variable = [&](int row) { return in[row - 1] >= 1 ? vc.at(in[row - 1] - 1) : std::string("-"); };
    // Rows 1 to 7, 9 and 11 as the complementarity's routines read them.
    EXPECT_EQ(coefficient(1), "PSTD");  // levels of the complementarity variable
    EXPECT_EQ(coefficient(2), "GSUP");  // the expression
    EXPECT_EQ(variable(3), "p_std");
    EXPECT_EQ(variable(4), "$sup_StdFloor");
    EXPECT_EQ(coefficient(5), "PFLR");  // the lower bound, a coefficient
    EXPECT_EQ(in[5], 0);                // no upper bound
    EXPECT_EQ(variable(7), "$dum_StdFloor");
    EXPECT_EQ(in[8], 0);   // the floor is no variable's levels: no bound-difference variable
    EXPECT_EQ(in[10], 0);
    // The complementarity variable's levels coefficient is row 1; every system variable is
    // condensed, "$del_Comp" among them.
    EXPECT_EQ(std::stoi(h.at("VCLV").values.at(in[2] - 1)), in[0]);
    const std::vector<std::string> status = h.at("VCST").texts();
    for (const char* name : {"$sup_StdFloor", "$dum_StdFloor", "$del_Comp", "p_std"}) {
        const auto at = std::find(vc.begin(), vc.end(), name);
        ASSERT_NE(at, vc.end()) << name;
        EXPECT_EQ(status.at(static_cast<std::size_t>(at - vc.begin())), "c") << name;
    }
    // Kind L (lower bound only), the bound a coefficient, then the name in positions 4 to 23.
    const std::string text = only_text(dir.string(), "bound_model.axt", "CPCH");
    ASSERT_GE(text.size(), 11u);
    EXPECT_EQ(text.substr(0, 2), "La");
    EXPECT_EQ(text.substr(3), "StdFloor");
}

class BoundModel : public bound_run {};

// The committed Command file, run as a user runs it: the program starts, reads the Command
// file's complementarity statement and its database, and presets the closure of the
// complementarity's system variables.
TEST_F(BoundModel, StartsReadsItsDatabaseAndPresetsTheClosure) {
    const auto r = run("fall", model_file("fall.cmf"));
    EXPECT_TRUE(contains(r.out, "(Approximate run will use 10 Euler steps.)")) << r.out;
    for (const auto& [name, side] : std::vector<std::pair<std::string, std::string>>{
             {"$del_Comp", "exogenous"}, {"$dum_StdFloor", "exogenous"}, {"$sup_StdFloor", "endogenous"}}) {
        EXPECT_TRUE(contains(r.out, "(All components of complementarity variable \"" + name + "\"\n   automatically set " +
                                        side + ".)"))
            << name << "\n"
            << r.out;
    }
    EXPECT_TRUE(contains(r.out, "(Opened, as header, existing file 'test_bound.har'.)")) << r.out;
    for (const char* header : {"PMRK", "PSTD", "PFLR"}) {
        EXPECT_TRUE(contains(r.out, std::string("(Read real array, size 1, header \"") + header + "\".)")) << header;
    }
}

// Without the approximate run the model is run as the user closes it: one Johansen step,
// against the model linearised at the start; the updated data are the start values moved by
// the results. None of these reaches the floor, so the check at the end finds no state change.
TEST_F(BoundModel, PlainJohansenRunAgreesWithTheLinearisedModel) {
    struct row {
        const char* name;
        exogenous x;
        double shock;
    };
    const row rows[] = {
        {"held", exogenous::held, -10.0},       // the complementarity variable made exogenous
        {"rise", exogenous::market, 20.0},      // away from the floor
        {"small", exogenous::market, -20.0},    // down, still above the floor in one step
    };
    const database d = read_database(headers("test_bound.har"));
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const std::string shocked = c.x == exogenous::held ? "p_std" : "p_mrk";
        const std::string body = "method = johansen ;\ncomplementarity do_approx_run = no ;\nexogenous " + shocked +
                                 " ;\nrest endogenous ;\nshock " + shocked + " = " + std::to_string(c.shock) + " ;\n";
        const auto r = run(c.name, command_file(c.name, body));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "(Will not do approx run for complementarities.)")) << r.out;
        EXPECT_TRUE(contains(r.out, " Summary of state changes over whole simulation:")) << r.out;
        EXPECT_TRUE(contains(r.out, "  [Are no state changes.]")) << r.out;
        EXPECT_FALSE(contains(r.out, "approximate complementarity run")) << r.out;
        const results got = results_of(headers(std::string(c.name) + ".sl4"));
        const changes want = johansen(d, c.x, c.shock);
        const std::string other = c.x == exogenous::held ? "p_mrk" : "p_std";
        ASSERT_TRUE(got.contains(other) && got.contains("$sup_StdFloor"));
        EXPECT_EQ(got.size(), 2u);
        EXPECT_NEAR(got.at(other), c.x == exogenous::held ? want.p_mrk : want.p_std, 1e-4);
        EXPECT_NEAR(got.at("$sup_StdFloor"), want.c_sup, 1e-5);
        const database upd = read_database(headers(std::string(c.name) + "-upd.har"));
        EXPECT_NEAR(upd.pmrk, d.pmrk * (1.0 + want.p_mrk / 100.0), 1e-5);
        EXPECT_NEAR(upd.pstd, d.pstd * (1.0 + want.p_std / 100.0), 1e-5);
        EXPECT_EQ(upd.pflr, d.pflr);
    }
}

// Without the approximate run an Euler run sees the floor only at the start of each step: the
// held price falls past its floor in the step that crosses it, and stays below it unless
// $del_Comp is shocked (automatically, by 1), when state 1's row pulls it back by a share of the
// gap in every later step. Both rows of E_floor and the state formula are exercised against the
// stepped oracle. The check at the end of the simulation reports the state changed and the
// floor crossed: a warning with "complementarity state/bound_error = warning ;", else the end
// of the run.
TEST_F(BoundModel, PlainEulerRunSwitchesTheFloorsRowBetweenSteps) {
    struct row {
        const char* name;
        int steps;
        double correction;
        double pstd;  // worked out by hand: the gap of 0.2 below the floor shrinks by 1/n a step
    };
    const row rows[] = {
        {"four", 4, 0.0, 2.8},                                    // 4, 3.4, 2.8, then held
        {"fourc", 4, 1.0, 3.0 - 0.2 * 0.75 * 0.75},               // 2.85, 2.8875
        {"eight", 8, 1.0, 3.0 - 0.2 * 0.875 * 0.875 * 0.875 * 0.875},  // 2.8 after step 4
    };
    const database d = read_database(headers("test_bound.har"));
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        std::string body = "method = euler ;\nsteps = " + std::to_string(c.steps) +
                           " ;\ncomplementarity do_approx_run = no ;\ncomplementarity state/bound_error = warning ;\n"
                           "exogenous p_mrk ;\nrest endogenous ;\nshock p_mrk = -60 ;\n";
        if (c.correction == 0.0) body += "auto_shocks = no ;\n";
        const auto r = run(c.name, command_file(c.name, body));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_EQ(contains(r.out, "(Complementarity variable $del_Comp automatically shocked by 1.)"), c.correction != 0.0);
        const euler_result want = euler_steps(d, -60.0, c.steps, c.correction);
        EXPECT_NEAR(want.end.pstd, c.pstd, 1e-12);
        // Steps that start before the crossing (5/12 of the way) are taken above the floor,
        // the later ones on it.
        for (int k = 0; k < c.steps; ++k) {
            EXPECT_EQ(want.states[static_cast<std::size_t>(k)], static_cast<double>(k) / c.steps <= 5.0 / 12.0 ? 2 : 1)
                << k;
        }
        EXPECT_LT(want.end.pstd, d.pflr);
        const results got = results_of(headers(std::string(c.name) + ".sl4"));
        ASSERT_TRUE(got.contains("p_std") && got.contains("$sup_StdFloor"));
        EXPECT_NEAR(got.at("p_std"), want.total.p_std, 1e-4);
        EXPECT_NEAR(got.at("$sup_StdFloor"), want.total.c_sup, 1e-5);
        const database upd = read_database(headers(std::string(c.name) + "-upd.har"));
        EXPECT_NEAR(upd.pstd, want.end.pstd, 1e-5);
        EXPECT_NEAR(upd.pmrk, 1.6, 1e-5);
        // What the end of the simulation found.
        EXPECT_TRUE(contains(r.out, "Post-sim state 1\n    is different from pre-sim state 2")) << r.out;
        EXPECT_TRUE(contains(r.out, "This is lower than specified lower bound of 3.000000")) << r.out;
        EXPECT_TRUE(contains(r.out, "WARNING Not stopping despite the complementarity variable bound or state changes"))
            << r.out;
        // Written like every other warning, so that a search for "%%W" finds it.
        EXPECT_TRUE(contains(r.out, "\n %%WARNING Not stopping despite")) << r.out;
        EXPECT_TRUE(contains(r.out, "\"complementarity do_approx_run = no ;\"")) << r.out;
    }
    // By default state and bound errors end the run, and its new files go; with automatic
    // accuracy too, since the check of the whole simulation leaves no subinterval to redo.
    for (const auto& [name, steps] : {std::pair<std::string, std::string>{"fatal", "steps = 4 ;\n"},
                                      {"fatalaa", "steps = 4 6 8 ;\nautomatic accuracy = yes ;\n"}}) {
        SCOPED_TRACE(name);
        const auto fatal = run(name, command_file(name, "method = euler ;\n" + steps +
                                                            "complementarity do_approx_run = no ;\n"
                                                            "exogenous p_mrk ;\nrest endogenous ;\nshock p_mrk = -60 ;\n"));
        EXPECT_EQ(fatal.exit_status, 1) << fatal.out << fatal.err;
        EXPECT_TRUE(contains(fatal.out, "This is lower than specified lower bound of 3.000000")) << fatal.out;
        EXPECT_FALSE(contains(fatal.out, "will reduce subinterval length")) << fatal.out;
        EXPECT_TRUE(contains(fatal.out, "%% You should remove the statement")) << fatal.out;
        EXPECT_TRUE(contains(fatal.out, "E-Need to do approx and accurate runs")) << fatal.out;
        EXPECT_FALSE(fs::exists(dir.file(name + ".sl4")));
        EXPECT_FALSE(fs::exists(dir.file(name + "-upd.har")));
    }
}

// The program beside description files written from the model's description with the
// complementarity's text or numbers replaced: a kind other than L, U or B, a bound the kind
// needs but the text does not give, a coefficient or variable number outside the model, or a levels coefficient and an
// expression over different numbers of sets, two complementarities with one dummy variable or a
// dummy that is another variable of the complementarities, is damage to the description file,
// refused as it is read and named, not met later as an internal error.
TEST_F(BoundModel, ADamagedComplementarityDescriptionIsRefusedWithTheFile) {
    std::ifstream in(std::string(BOUND_MODEL_DIR) + "/test_bound.json");
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string text = "\"text\": \"La StdFloor\"";
    const std::string ints = "\"ints\": [2, 4, 2, 3, 3, 0, 4, 2, 0, 1, 0]";
    ASSERT_NE(json.find(text), std::string::npos);
    ASSERT_NE(json.find(ints), std::string::npos);
    struct damage {
        std::string name;
        std::vector<std::pair<std::string, std::string>> changes;  // texts of the source and their replacements
        std::string header, said;
    };
    const auto cpch = [&](std::string n, std::string t, std::string said) {
        return damage{std::move(n), {{text, "\"text\": \"" + t + "\""}}, "CPCH", std::move(said)};
    };
    const auto cpin = [&](std::string n, std::string values, std::string said) {
        return damage{std::move(n), {{ints, "\"ints\": [" + values + "]"}}, "CPIN", std::move(said)};
    };
    // The complementarity followed by a second one of these numbers and text.
    const auto second = [&](std::string n, std::string values, std::string t, std::string said) {
        const std::string first = "{" + ints + ", " + text + "}";
        return damage{std::move(n),
                      {{first, first + ", {\"ints\": [" + values + "], \"text\": \"" + t + "\"}"}},
                      "CPIN",
                      std::move(said)};
    };
    // The model has 5 coefficients and 5 variables; rows 8 and 10 are read by nothing.
    const std::vector<damage> damages = {
        cpch("kind", "Xs StdFloor", "entry 1 gives the kind \"X\", not \"L\", \"U\" or \"B\"."),
        cpch("noconstant", "Ls StdFloor", "entry 1 has no number for its lower bound."),
        cpch("noform", "Lq StdFloor", "entry 1 gives the lower bound the form \"q\", not \"s\" or \"a\"."),
        cpin("levels", "99, 4, 2, 3, 3, 0, 4, 2, 0, 1, 0", "entry 1 is 99, not a coefficient number (1 to 5)."),
        cpin("variable", "2, 4, 99, 3, 3, 0, 4, 2, 0, 1, 0", "entry 3 is 99, not a variable number (1 to 5)."),
        cpin("expression", "2, 4, 2, 0, 3, 0, 4, 2, 0, 1, 0", "entry 4 is 0, not a variable number (1 to 5)."),
        cpin("lower", "2, 4, 2, 3, 6, 0, 4, 2, 0, 1, 0", "entry 5 is 6, not a coefficient number (1 to 5)."),
        cpin("dummy", "2, 4, 2, 3, 3, 0, -3, 2, 0, 1, 0", "entry 7 is -3, not a variable number (1 to 5)."),
        cpin("difference", "2, 4, 2, 3, 3, 0, 4, 2, 99, 1, 0", "entry 9 is 99, not a variable number (0 to 5)."),
        // CSTA (5) is read and never updated, yet the states take the updated values of the
        // variable's and the expression's coefficients, and of a bound that holds levels.
        cpin("unupdated_levels", "5, 4, 2, 3, 3, 0, 4, 2, 0, 1, 0",
             "entry 1 is 5, coefficient 'CSTA', which the simulation does not update (CSIU)."),
        cpin("unupdated_expression", "2, 5, 2, 3, 3, 0, 4, 2, 0, 1, 0",
             "entry 2 is 5, coefficient 'CSTA', which the simulation does not update (CSIU)."),
        // The support GSUP and its variable over a set of one element, the held price PSTD over none.
        {"expression_over_a_set",
         {{R"("statements": [)", R"("statements": [ {"set": {"name": "LOTS", "elements": ["lot1"]}},)"},
          {R"({"name": "GSUP", "label")", R"({"name": "GSUP", "args": ["LOTS"], "label")"},
          {R"({"name": "$sup_StdFloor", "type")", R"({"name": "$sup_StdFloor", "args": ["LOTS"], "type")"},
          {R"({"variable": "$sup_StdFloor", "args": [])",
           R"({"variable": "$sup_StdFloor", "args": [{"element": "lot1"}])"}},
         "CPIN",
         "entries 1 and 2 are coefficients 'PSTD' and 'GSUP', with 0 and 1 argument sets, where a "
         "complementarity's levels and expression have as many."},
        // The complementarity twice: both with the one dummy, which the accurate run makes
        // endogenous once.
        second("twice", "2, 4, 2, 3, 3, 0, 4, 2, 0, 1, 0", "La StdFloor",
               "entries 7 and 18 give complementarities 1 and 2 the one dummy variable '$dum_StdFloor', where each "
               "has its own."),
        // A dummy that is a variable the presetting or the closure makes endogenous: the second
        // complementarity's the first's expression variable reached "E-Unexpected DPOS value n".
        cpin("dummy_variable", "2, 4, 2, 3, 3, 0, 2, 2, 0, 1, 0",
             "entries 3 and 7 make variable 'p_std' complementarity 1's variable and complementarity 1's dummy, where "
             "each dummy is no other variable."),
        second("dummy_expression", "2, 4, 2, 3, 3, 0, 3, 2, 0, 1, 0", "La StdFloo2",
               "entries 4 and 18 make variable '$sup_StdFloor' complementarity 1's expression variable and "
               "complementarity 2's dummy, where each dummy is no other variable."),
    };
    for (const damage& c : damages) {
        SCOPED_TRACE(c.name);
        const fs::path here = dir.file(c.name);
        fs::create_directories(here);
        std::string changed = json;
        for (const auto& [from, to] : c.changes) {
            ASSERT_NE(changed.find(from), std::string::npos) << from;
            changed.replace(changed.find(from), from.size(), to);
        }
        std::ofstream(here / "model.json") << changed;
        fs::copy_file(BOUND_PROGRAM, here / "bound_model", fs::copy_options::overwrite_existing);
        const fs::path describe = fs::path(BOUND_PROGRAM).parent_path().parent_path() / "tools" / "describe";
        const auto d = test_support::run_child(describe.string(), {(here / "model.json").string(), (here / "bound_model").string()},
                                               here.string());
        ASSERT_EQ(d.exit_status, 0) << d.out << d.err;
        std::ofstream(dir.file(c.name + ".cmf")) << command_file(c.name, "method = euler ;\nsteps = 4 ;\nexogenous p_mrk ;\n"
                                                                         "rest endogenous ;\nshock p_mrk = -60 ;\n");
        const auto r = test_support::run_child((here / "bound_model").string(), {"-cmf", c.name + ".cmf"}, dir.str(), "",
                                               {"TEMP=" + dir.file("tmp")});
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "Header '" + c.header + "' of auxiliary table file '")) << r.out;
        EXPECT_TRUE(contains(r.out, c.said)) << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Bad auxiliary table file)")) << r.out;
    }
}

// The program beside a copy of its table file whose variable "$del_Comp" bears another name
// (the writer refuses such a source): the presetting of the closure finds no "$del_Comp" and
// ends the run as the user's error that names the description files.
TEST_F(BoundModel, DescriptionFilesWithoutDelCompAreRefusedNamingThem) {
    const fs::path built = fs::path(BOUND_PROGRAM).parent_path();
    std::string axt = test_support::read_file((built / "bound_model.axt").string());
    const std::size_t at = axt.find("$del_Comp");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(axt.find("$del_Comp", at + 1), std::string::npos);
    axt.replace(at, 9, "$del_Cxmp");
    const fs::path here = dir.file("renamed");
    fs::create_directories(here);
    std::ofstream(here / "bound_model.axt", std::ios::binary) << axt;
    fs::copy_file(built / "bound_model.axs", here / "bound_model.axs");
    fs::copy_file(BOUND_PROGRAM, here / "bound_model");
    std::ofstream(dir.file("renamed.cmf")) << model_file("fall.cmf");
    const auto r = test_support::run_child((here / "bound_model").string(), {"-cmf", "renamed.cmf"}, dir.str(), "",
                                           {"TEMP=" + dir.file("tmp")});
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " %% The complementarities of the description files '" + (here / "bound_model").string() +
                                    "' need the variable \"$del_Comp\", which the model lacks.")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Comp variable not found in condensed)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
}

// The program beside copies of its table file whose links between the complementarity, its
// levels coefficient and its variables (CPIN, CSDI, VCLV), each checked alone as the file is
// read, do not agree: the complementarity's routines end the run as the user's error with a
// line naming the headers, not as an internal error.
TEST_F(BoundModel, ComplementarityLinksThatDoNotAgreeAreTheUsersError) {
    const fs::path built = fs::path(BOUND_PROGRAM).parent_path();
    const std::string good = test_support::read_file((built / "bound_model.axt").string());
    struct damage {
        std::string name, header;
        int entry, value;
        std::vector<std::string> lines;
    };
    // PSTD (coefficient 2) is the levels of p_std (CSDI 2) and p_std's levels coefficient (VCLV).
    const std::vector<damage> damages = {
        {"csdi", "CSDI", 2, 0,
         {" %% Headers 'CPIN' and 'CSDI' of the auxiliary table file: coefficient 2 of a complementarity holds the "
          "levels of no variable; the table file is damaged.",
          "(E-Unexpected CSDIF)"}},
        {"vclv", "VCLV", 2, 0,
         {" %% Headers 'CSDI' and 'VCLV' of the auxiliary table file: coefficient 2 of a complementarity is not the "
          "levels coefficient (VCLV) of a condensed or backsolved variable; the table file is damaged.",
          "(E-VCSN not found in VCLEV)"}},
        // The lower bound PFLR (CPIN entry 5) made PSTD, whose variable p_std is not a bound's.
        {"bound", "CPIN", 5, 2,
         {" %% Complementarity StdFloor: its variables (header CPIN) and its bounds' variables (CSDI) must be "
          "condensed (VCST of the auxiliary table file); the table file is damaged.",
          "(E-Var assoc with complementarity not in condensed)"}},
    };
    for (const damage& c : damages) {
        SCOPED_TRACE(c.name);
        std::string axt = good;
        // Integers of a header start 32 bytes into its data record.
        test_support::set_word(axt, test_support::body_after_record(axt, c.header, 2) + 32 + 4 * (c.entry - 1),
                               c.value);
        const fs::path here = dir.file(c.name);
        fs::create_directories(here);
        std::ofstream(here / "bound_model.axt", std::ios::binary) << axt;
        fs::copy_file(built / "bound_model.axs", here / "bound_model.axs");
        fs::copy_file(BOUND_PROGRAM, here / "bound_model");
        std::ofstream(dir.file(c.name + ".cmf")) << model_file("fall.cmf");
        const auto r = test_support::run_child((here / "bound_model").string(), {"-cmf", c.name + ".cmf"}, dir.str(),
                                               "", {"TEMP=" + dir.file("tmp")});
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : c.lines) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    }
}

}  // namespace
}  // namespace bound_test
