// The built test_bound program (bound_model) simulating its complementarity as a user runs it:
// the approximate Euler run, the step redone where the floor is crossed, the accurate run held
// to the states the approximate run reached, the checks of the states at the end; against the
// levels solution of the oracle (the held price on its floor, the support positive).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bound/bound_levels_oracle.h"
#include "support/framed_records.h"

namespace bound_test {
namespace {

// The numbers that follow each occurrence of `marker`.
std::vector<double> printed_numbers(const std::string& text, const std::string& marker) {
    std::vector<double> out;
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        out.push_back(std::strtod(text.c_str() + at + marker.size(), nullptr));
    }
    return out;
}

const std::string redoing = "(Redoing this step to change state more gradually.)";

// The part of the approximate run done before each redone step, as its redo reports it (the
// top of every later pass reports it too, in a line of its own).
std::vector<double> redo_progress(const std::string& text) {
    std::vector<double> out;
    const std::string marker = " Have completed ";
    for (std::size_t at = text.find(redoing); at != std::string::npos; at = text.find(redoing, at + 1)) {
        const std::size_t done = text.find(marker, at);
        if (done != std::string::npos) out.push_back(std::strtod(text.c_str() + done + marker.size(), nullptr));
    }
    return out;
}

// The Solution file's header of subtotal k: 001S, 002S ...
std::string fixed_header(std::size_t k) {
    std::string n = std::to_string(k);
    while (n.size() < 3) n = "0" + n;
    return n + "S";
}

const std::string occurs = "Occurs after ";
const std::string accurate = "===> Beginning accurate complementarity calculation.";

// The tolerance of the levels results: single precision over a few steps.
constexpr double levels_tolerance = 1e-5;

levels updated_levels(const database& from) {
    levels l;
    l.pmrk = from.pmrk, l.pstd = from.pstd;
    return l;
}

class BoundComplementarity : public bound_run {
protected:
    // The committed Command file with its updated file, log and Solution file named after `name`.
    static std::string fall_renamed(const std::string& name) {
        std::string cmf = model_file("fall.cmf");
        for (const std::string from : {"fall-upd", "fall.log", "= fall ;"}) {
            const std::size_t at = cmf.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at == std::string::npos) continue;
            cmf.replace(at, 4 + (from[0] == '=' ? 2 : 0), from[0] == '=' ? "= " + name : name);
        }
        return cmf;
    }
    // The updated data of a run: PMRK, PSTD, PFLR and the support.
    levels updated(const std::string& name, double& floor) {
        const auto h = headers(name + "-upd.har");
        const database d = read_database(h);
        floor = d.pflr;
        levels l = updated_levels(d);
        EXPECT_TRUE(h.contains("GSUP"));
        if (h.contains("GSUP")) l.gsup = h.at("GSUP").reals().at(0);
        return l;
    }
};

// The committed Command file: the market price falls by 60 per cent, through the floor at 5/12
// of the way, inside step 5 of the 10-step approximate run. That step is redone once, cut to end
// just past the crossing, and the redone step shows the change at its very end; the accurate
// run (Euler 4 and 8 steps, extrapolated) holds the price on its floor.
TEST_F(BoundComplementarity, FallThroughTheFloorRedoesTheCrossingStepAndEndsOnTheFloor) {
    const auto r = run("fall", model_file("fall.cmf"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const database d = written;
    const double t = crossing(d, -60.0).value();
    const step_position at = position_in_steps(t, 10);
    EXPECT_EQ(at.step, 5);
    EXPECT_TRUE(contains(r.out, "===> Beginning approximate complementarity run (10-step Euler).")) << r.out;
    // The state changes in step 5, at the crossing's place in it; the step is redone once, to
    // end 1.0E-4 of the step past the crossing, where the change shows at the end of the step.
    EXPECT_EQ(count(r.out, "State change from 2 to 1 during this step."), 2) << r.out;
    const std::vector<double> fractions = printed_numbers(r.out, occurs);
    ASSERT_EQ(fractions.size(), 2u);
    EXPECT_NEAR(fractions[0], at.into, 1e-6);
    EXPECT_NEAR(fractions[1], at.into / (at.into + 1e-4), 1e-5);
    EXPECT_EQ(count(r.out, redoing), 1);
    EXPECT_EQ(count(r.out, "No state change when redoing this step."), 0);
    const std::vector<double> done = redo_progress(r.out);
    const std::vector<double> will = printed_numbers(r.out, " Will have done ");
    ASSERT_EQ(done.size(), 1u);
    ASSERT_EQ(will.size(), 1u);
    EXPECT_NEAR(done[0], (at.step - 1) / 10.0, 1e-7);
    EXPECT_NEAR(will[0], (at.step - 1 + at.into + 1e-4) / 10.0, 1e-6);
    EXPECT_TRUE(contains(r.out, "[Steps of the approximate run redone: 1.]")) << r.out;
    // The redone step takes the solution of its first try, scaled: it goes again from its
    // backsolve, without a new pass, matrix or factorisation.
    const std::size_t redo = r.out.find(redoing);
    const std::size_t next = r.out.find(" --->  Beginning pass number 6 of ", redo);
    ASSERT_NE(next, std::string::npos) << r.out;
    const std::string redone = r.out.substr(redo, next - redo);
    EXPECT_EQ(count(redone, "(Calculating the LU decomposition.)"), 0) << redone;
    EXPECT_EQ(count(redone, "Beginning pass number"), 0) << redone;
    EXPECT_EQ(count(redone, "(Beginning the backsolve after pass 5 of this 10-pass calculation.)"), 1) << redone;
    EXPECT_EQ(count(redone, "(Beginning the update after pass 5 of this 10-pass calculation.)"), 1) << redone;
    // Then the accurate run of the same subinterval.
    EXPECT_TRUE(contains(r.out, accurate)) << r.out;
    EXPECT_TRUE(contains(r.out, "KSINT=1")) << r.out;
    EXPECT_LT(r.out.find(redoing), r.out.find(accurate));
    EXPECT_TRUE(contains(r.out, "(Extrapolating from 4 and 8-step solutions.)")) << r.out;
    // The levels: on the floor with a positive support, as the oracle's solution.
    const levels want = solve_at(d, -60.0, 1.0);
    ASSERT_EQ(want.state, 1);
    double floor = 0.0;
    const levels got = updated("fall", floor);
    EXPECT_EQ(floor, d.pflr);
    EXPECT_NEAR(got.pmrk, want.pmrk, levels_tolerance);
    EXPECT_NEAR(got.pstd, want.pstd, levels_tolerance);
    EXPECT_NEAR(got.gsup, want.gsup, levels_tolerance);
    EXPECT_GT(got.gsup, 1.0);
    const residuals res = check(d, {got.pmrk, got.pstd, got.gsup, 1});
    EXPECT_LE(res.below_floor, levels_tolerance);
    EXPECT_NEAR(res.support, 0.0, levels_tolerance);
    EXPECT_NEAR(res.complementarity, 0.0, levels_tolerance);
    // The Solution file describes the user's simulation, not the accurate run's closure: the
    // market price and the correction of the states shocked, the dummy exogenous with them,
    // the held price and the support endogenous. The held price's result is the accurate run's
    // shock to its floor.
    const auto sl4 = headers("fall.sl4");
    for (const char* header : {"VARS", "OREX", "ORND", "SHCK", "SHOC", "CMND", "CUMS"}) {
        ASSERT_TRUE(sl4.contains(header)) << header;
    }
    EXPECT_EQ(sl4.at("VARS").texts(),
              (std::vector<std::string>{"p_mrk", "p_std", "$sup_StdFloor", "$dum_StdFloor", "$del_Comp"}));
    EXPECT_EQ(sl4.at("OREX").values, (std::vector<std::string>{"1", "0", "0", "1", "1"}));
    EXPECT_EQ(sl4.at("ORND").values, (std::vector<std::string>{"0", "1", "1", "0", "0"}));
    EXPECT_EQ(sl4.at("SHCK").values, (std::vector<std::string>{"1", "0", "0", "0", "1"}));
    EXPECT_EQ(sl4.at("CMND").values, sl4.at("ORND").values);
    EXPECT_EQ(sl4.at("SHOC").reals(), (std::vector<float>{-60.0f, 1.0f}));
    const std::vector<float> cums = sl4.at("CUMS").reals();
    ASSERT_EQ(cums.size(), 2u);
    EXPECT_NEAR(cums[0], 100.0 * (d.pflr / d.pstd - 1.0), 1e-4);
    EXPECT_NEAR(cums[1], want.gsup, 1e-4);
    // The approximate run's work file of the step's subtotals goes with the run.
    EXPECT_FALSE(fs::exists(dir.file("fall.css")));
    // The state table on the SLC file: states, variable, expression and bound before and after.
    const auto slc = headers("fall.slc");
    ASSERT_TRUE(slc.contains("C001"));
    const std::vector<float> table = slc.at("C001").reals();
    ASSERT_EQ(table.size(), 8u);
    const std::vector<double> expected{2.0, 1.0, d.pstd, want.pstd, 0.0, want.gsup, d.pflr, d.pflr};
    for (std::size_t k = 0; k < table.size(); ++k) EXPECT_NEAR(table[k], expected[k], levels_tolerance) << k;
}

// A UDC file (and an AVC file after it) asks for a post-simulation pass, which writes the set
// and subset tables of the SLC file: the complementarity's end, which comes before that pass,
// leaves the file open for it. The SLC file then holds every header of the plain run's, the
// set tables and the state table as they are there.
TEST_F(BoundComplementarity, TheSlcFileOfARunWithPostSimulationFilesHasItsSetTables) {
    const auto plain = run("plain", fall_renamed("plain"));
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    const auto want = headers("plain.slc");
    const std::vector<std::string> tables{"SZUB", "SSZ", "SIST", "STNM", "STTP", "STIM", "ELST", "STLB", "ELAD",
                                          "STEL", "LSTL", "SSMP", "SSIO", "SSMS", "SSLS", "SSBS", "STPS", "SSPS",
                                          "C001"};
    for (const std::string& files : {std::string("udc file = yes ;\n"), std::string("udc file = yes ;\navc file = yes ;\n")}) {
        const std::string name = files.find("avc") == std::string::npos ? "withudc" : "withavc";
        SCOPED_TRACE(name);
        const auto r = run(name, fall_renamed(name) + files);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "(Completing the Solution Coefficients (SLC) file.)")) << r.out;
        const auto got = headers(name + ".slc");
        std::vector<std::string> missing;
        for (const auto& [header, dumped] : want) {
            if (!got.contains(header)) missing.push_back(header);
        }
        EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
        for (const std::string& header : tables) {
            ASSERT_TRUE(want.contains(header)) << header;
            if (!got.contains(header)) continue;
            EXPECT_EQ(got.at(header).head, want.at(header).head) << header;
            EXPECT_EQ(got.at(header).details, want.at(header).details) << header;
            EXPECT_EQ(got.at(header).values, want.at(header).values) << header;
        }
        EXPECT_TRUE(headers(name + ".udc").contains("SSZ"));
    }
}

// Other falls and approximate runs: the crossing lies in another step and at another place in
// it; that step, and only that one, is redone, to end 1.0E-4 of the step past the crossing, and
// the accurate run ends on the levels solution. The log file holds the same account.
TEST_F(BoundComplementarity, CrossingsInOtherStepsAreRedoneThere) {
    struct row {
        const char* name;
        double shock;
        int steps;  // of the approximate run
    };
    const row rows[] = {
        {"forty", -40.0, 4},     // crossing at 5/8: step 3, half-way into it
        {"thirty", -30.0, 5},    // at 5/6: step 5, a sixth into it
        {"seventy", -70.0, 7},   // at 5/14: step 3, half-way into it
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const std::string steps = std::to_string(c.steps);
        const auto r = run(c.name, command_file(c.name, "method = euler ;\nsteps = 4 8 ;\nexogenous p_mrk ;\n"
                                                        "rest endogenous ;\nshock p_mrk = " + std::to_string(c.shock) +
                                                            " ;\ncomplementarity steps_approx_run = " + steps + " ;\n"));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const double t = crossing(written, c.shock).value();
        const step_position at = position_in_steps(t, c.steps);
        EXPECT_TRUE(contains(r.out, "===> Beginning approximate complementarity run (" + steps + "-step Euler).")) << r.out;
        EXPECT_EQ(count(r.out, redoing), 1) << r.out;
        const std::vector<double> fractions = printed_numbers(r.out, occurs);
        ASSERT_EQ(fractions.size(), 2u);
        EXPECT_NEAR(fractions[0], at.into, 1e-5);
        EXPECT_NEAR(fractions[1], at.into / (at.into + 1e-4), 1e-5);
        const std::vector<double> will = printed_numbers(r.out, " Will have done ");
        ASSERT_EQ(will.size(), 1u);
        EXPECT_NEAR(will[0], (at.step - 1 + at.into + 1e-4) / c.steps, 1e-6);
        // The redone step is the crossing step, done again from its backsolve: the passes
        // before it are the ordinary ones.
        const std::string approx = r.out.substr(0, r.out.find(accurate));
        const std::string redone_pass = " --->  Beginning pass number " + std::to_string(at.step) + " of ";
        EXPECT_EQ(count(approx, redone_pass), 1) << r.out;
        const std::string backsolve = "(Beginning the backsolve after pass " + std::to_string(at.step) + " of ";
        EXPECT_EQ(count(approx, backsolve), 2) << r.out;
        const levels want = solve_at(written, c.shock, 1.0);
        double floor = 0.0;
        const levels got = updated(c.name, floor);
        EXPECT_NEAR(got.pmrk, want.pmrk, levels_tolerance);
        EXPECT_NEAR(got.pstd, want.pstd, levels_tolerance);
        EXPECT_NEAR(got.gsup, want.gsup, levels_tolerance);
        std::ifstream log(dir.file(std::string(c.name) + ".log"));
        std::stringstream text;
        text << log.rdbuf();
        EXPECT_EQ(count(text.str(), redoing), 1);
        EXPECT_TRUE(contains(text.str(), "[Steps of the approximate run redone: 1.]"));
    }
}

// The tolerance statements of the Command file: a name in any case, and the statements the
// run refuses before it simulates, each with where it stands.
TEST_F(BoundComplementarity, ToleranceStatementsNameTheirComplementarityOrStopTheRun) {
    struct tolerance_case {
        std::string name, statements;
        int status;
        std::vector<std::string> said;
    };
    const std::vector<tolerance_case> cases = {
        {"tolname", "complementarity tolerance = 1.0E-4 stdfloor ;\ncomplementarity expression_tolerance = 1.0E-3 ;\n", 0,
         {accurate}},
        {"tolconflict",
         "complementarity tolerance = 1.0E-4 StdFloor ;\ncomplementarity variable_tolerance = 1.0E-3 STDFLOOR ;\n", 1,
         {"  Complementarity variable_tolerance for complementarity STDFLOOR has already been set.",
          "(E-conflict in setting complementarity tolerance)"}},
        {"tolunknown", "complementarity tolerance = 1.0E-4 NoSuchOne ;\n", 1,
         {"  Complementarity name \"NoSuchOne\" not in model", "(E-Complementarity name not found)"}},
        {"tolword", "complementarity expression_tolerance = abc ;\n", 1,
         {"  Expected real value for complementarity tolerance", "(E-real value complementarity tolerance not valid)"}},
    };
    for (const tolerance_case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, "method = euler ;\nsteps = 4 ;\nexogenous p_mrk ;\nrest endogenous ;\n"
                                                        "shock p_mrk = -60 ;\n" + c.statements));
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        for (const std::string& s : c.said) EXPECT_TRUE(contains(r.out, s)) << s << "\n" << r.out;
        if (c.status != 0) {
            EXPECT_TRUE(contains(r.out, "Semantic error in Command file statement number ")) << r.out;
            EXPECT_FALSE(contains(r.out, "===> Beginning approximate complementarity run")) << r.out;
            // Read with the model's tables, before any file of the run's results is opened.
            EXPECT_FALSE(contains(r.out, "(Solution file is ")) << r.out;
        }
    }
}

// The run-control statements as the program meets them: values it refuses before the
// approximate run, and the limit of the shortest redone step taken at 0.9.
TEST_F(BoundComplementarity, RunControlStatementsOutsideTheirRangeStopBeforeTheApproximateRun) {
    struct control_case {
        std::string name, statement;
        int status;
        std::vector<std::string> said;
    };
    const std::vector<control_case> cases = {
        {"nolevels", "levels results = no ;\n", 1,
         {"  %% You must calculate levels results \n    when model contains complementarities.\n"
          "   Remove \"levels results = no ;\" statement from CMF file.",
          "(E-Ignoring levels results not allowed with complementarities)"}},
        {"nosteps", "complementarity steps_approx_run = 0 ;\n", 1, {"(E-Must be at least 1 Euler step in approx run)"}},
        {"bigfraction", "complementarity redo_step_min_fraction = 0.95 ;\n", 1,
         {"  %% redo_step_min_fraction value must be between zero and 0.9.", "(E-Unexpected redo_step_min_fraction)"}},
        {"negfraction", "complementarity redo_step_min_fraction = -0.1 ;\n", 1, {"(E-Unexpected redo_step_min_fraction)"}},
        {"fraction", "complementarity redo_step_min_fraction = 0.9 ;\n", 0,
         {"(Complmentarities: redo_step_min_fraction set at 0.9000000.)", accurate}},
        {"subtotword", "complementarity subtotals = BOTH ;\n", 1,
         {"  %% Invalid statement \"COMPLEMENTARITY SUBTOTALS = BOTH\"\n    [Should be \"APPROXIMATE\" or \"ACCURATE\" after \"=\".]"}},
        {"errorword", "complementarity state/bound_error = x ;\n", 1, {"  %% Unexpected word number 4 \"x\" in Command file"}},
        {"subtotletter", "complementarity approx_as_subtot = z ;\n", 1,
         {"  %% Unexpected word number 4 \"z\" in Command file\n     statement beginning \"complementarity approx_as_subtot =\"."}},
        // Accepted: "yes" is the first subtotal, the user's comes after it.
        {"approxfirst", "complementarity approx_as_subtot = yes ;\nsubtotal p_mrk = market ;\n", 0,
         {"(Approximate solution will be first subtotal.)",
          "  SUBTOTAL NUMBER 1 will be the cumulative\n     solution from the approximate run.", accurate}},
        {"noreport", "complementarity report_state_changes = no ;\n", 0,
         {"(Not reporting state changes for complementarities.)", accurate}},
        // A run may keep its Equations file, but none may start from it.
        {"keepeq", "equations file = keepeq ;\n", 0, {accurate}},
        {"oldeq", "use equations file keepeq ;\n", 1,
         {"  %% Cannot use existing Equations and BCV file\n    when model contains complementarities.",
          "(E-Using old Eq/BCV not allowed with complementarities)"}},
    };
    for (const control_case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, "method = euler ;\nsteps = 4 ;\nexogenous p_mrk ;\nrest endogenous ;\n"
                                                        "shock p_mrk = -60 ;\n" + c.statement));
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        for (const std::string& s : c.said) EXPECT_TRUE(contains(r.out, s)) << s << "\n" << r.out;
        if (c.status != 0) {
            EXPECT_FALSE(contains(r.out, "-step Euler).")) << r.out;
        }
    }
    const auto h = headers("approxfirst.sl4");
    EXPECT_TRUE(h.contains("001S") && h.contains("002S") && !h.contains("003S"));
}

// Debug option 182 (no step of the approximate run is redone): the crossing is reported once,
// the approximate run ends after its 10 ordinary steps, already in state 1, and the accurate run
// still ends on the floor.
TEST_F(BoundComplementarity, WithoutRedosTheAccurateRunStillEndsOnTheFloor) {
    const auto r = run("plain182", model_file("fall.cmf") + "debug options = 182 ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(count(r.out, occurs), 1) << r.out;
    EXPECT_EQ(count(r.out, redoing), 0);
    EXPECT_TRUE(contains(r.out, "[Steps of the approximate run redone: 0.]")) << r.out;
    const std::string before = r.out.substr(0, r.out.find(accurate));
    EXPECT_EQ(count(before, "Beginning pass number 10 of 10-pass calculation."), 1) << before;
    EXPECT_EQ(count(before, "Beginning pass number 11 "), 0);
    const levels want = solve_at(written, -60.0, 1.0);
    double floor = 0.0;
    const levels got = updated("fall", floor);
    EXPECT_NEAR(got.pmrk, want.pmrk, levels_tolerance);
    EXPECT_NEAR(got.pstd, want.pstd, levels_tolerance);
    EXPECT_NEAR(got.gsup, want.gsup, levels_tolerance);
}

// A fall that stops above the floor and a rise: no state changes, nothing redone, and the
// accurate run ends where the plain levels solution does (the held price follows the market,
// no support).
TEST_F(BoundComplementarity, ShocksThatDoNotReachTheFloorChangeNoState) {
    for (const double x : {-20.0, 30.0}) {
        const std::string name = x < 0.0 ? "small" : "rise";
        SCOPED_TRACE(name);
        const auto r = run(name, command_file(name, "method = euler ;\nsteps = 2 4 ;\nexogenous p_mrk ;\n"
                                                    "rest endogenous ;\nshock p_mrk = " + std::to_string(x) + " ;\n"));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_FALSE(crossing(written, x).has_value());
        EXPECT_TRUE(contains(r.out, "===> Beginning approximate complementarity run (6-step Euler).")) << r.out;
        EXPECT_EQ(count(r.out, "State change from"), 0) << r.out;
        EXPECT_EQ(count(r.out, redoing), 0);
        EXPECT_TRUE(contains(r.out, "[Steps of the approximate run redone: 0.]")) << r.out;
        EXPECT_TRUE(contains(r.out, accurate)) << r.out;
        EXPECT_GE(count(r.out, "  [Are no state changes.]"), 2) << r.out;
        const levels want = solve_at(written, x, 1.0);
        ASSERT_EQ(want.state, 2);
        double floor = 0.0;
        const levels got = updated(name, floor);
        EXPECT_NEAR(got.pmrk, want.pmrk, levels_tolerance);
        EXPECT_NEAR(got.pstd, want.pstd, levels_tolerance);
        EXPECT_NEAR(got.gsup, 0.0, levels_tolerance);
        const auto slc = headers(name + ".slc");
        ASSERT_TRUE(slc.contains("C001"));
        const std::vector<float> table = slc.at("C001").reals();
        ASSERT_EQ(table.size(), 8u);
        EXPECT_EQ(table[0], 2.0f);
        EXPECT_EQ(table[1], 2.0f);
    }
}

// Without the accurate run the approximate run must be the whole simulation: one Euler
// calculation over one subinterval; Gragg's method is refused before any pass.
TEST_F(BoundComplementarity, TheApproximateRunAloneMustBeOneEulerCalculation) {
    const auto r = run("gragg", command_file("gragg", "method = gragg ;\nsteps = 2 4 6 ;\n"
                                                      "complementarity do_acc_run = no ;\nexogenous p_mrk ;\n"
                                                      "rest endogenous ;\nshock p_mrk = -60 ;\n"));
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "\"complementarity do_acc_run = no ;\" is only allowed\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Problem setting up not to do accurate run)")) << r.out;
    EXPECT_FALSE(contains(r.out, "Beginning approximate complementarity run")) << r.out;
}

// The approximate run alone ("complementarity do_acc_run = no ;"): its results are the
// simulation's. With the crossing step redone the held price ends on its floor within the
// tolerance of its last steps' correction; without redos it falls past the floor in step 5
// and the end-of-simulation bound check stops the run.
TEST_F(BoundComplementarity, ApproximateRunAloneEndsOnTheFloorOnlyWithTheRedo) {
    const std::string common = "method = euler ;\nsteps = 10 ;\ncomplementarity do_acc_run = no ;\nexogenous p_mrk ;\n"
                               "rest endogenous ;\nshock p_mrk = -60 ;\n";
    const auto r = run("alone", command_file("alone", common));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Will not do accurate run for complementarities")) << r.out;
    EXPECT_TRUE(contains(r.out, "===> Beginning approximate complementarity run (10-step Euler).")) << r.out;
    EXPECT_FALSE(contains(r.out, accurate)) << r.out;
    EXPECT_EQ(count(r.out, redoing), 1);
    const levels want = solve_at(written, -60.0, 1.0);
    double floor = 0.0;
    const levels got = updated("alone", floor);
    // The redone step ends 1.0E-5 of the run past the crossing, 2.4E-5 below the floor; the
    // correction then closes most of that gap.
    EXPECT_NEAR(got.pmrk, want.pmrk, levels_tolerance);
    EXPECT_NEAR(got.pstd, want.pstd, 1e-4);
    EXPECT_NEAR(got.gsup, got.pstd - got.pmrk, levels_tolerance);
    const results res = results_of(headers("alone.sl4"));
    ASSERT_TRUE(res.contains("p_std"));
    EXPECT_NEAR(res.at("p_std"), 100.0 * (want.pstd / written.pstd - 1.0), 1e-3);

    const auto no_redo = run("noredo", command_file("noredo", common + "complementarity redo_steps = no ;\n"));
    EXPECT_EQ(no_redo.exit_status, 1) << no_redo.out << no_redo.err;
    EXPECT_TRUE(contains(no_redo.out, "Will not redo steps if state changes during approx run")) << no_redo.out;
    EXPECT_EQ(count(no_redo.out, redoing), 0);
    EXPECT_TRUE(contains(no_redo.out, "This is lower than specified lower bound of")) << no_redo.out;
    EXPECT_TRUE(contains(no_redo.out, "E-Problem with accurate simulation")) << no_redo.out;
    EXPECT_FALSE(fs::exists(dir.file("noredo-upd.har")));
}

// A market price below a floor of 0 from the start: the approximate run ends with the held
// price in state 1, so the accurate run drives it to 0, a shock of -100 per cent. The level
// reaches 0 only after the last pass, so every pass gets its share and the run ends on the
// levels solution: the held price on its floor of 0, the support making up the difference.
TEST_F(BoundComplementarity, AccurateRunTakesTheHeldPriceDownToAFloorOfZero) {
    const auto w = test_support::run_child(BOUND_DATABASE_PROGRAM, {"zero.har", "-1", "4", "0", "5"}, dir.str());
    ASSERT_EQ(w.exit_status, 0) << w.out << w.err;
    std::string cmf = command_file("zero", "method = euler ;\nsteps = 4 ;\nexogenous p_mrk ;\nrest endogenous ;\n"
                                           "shock p_mrk = 50 ;\n");
    cmf.replace(cmf.find("test_bound.har"), 14, "zero.har");
    const auto r = run("zero", cmf);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, accurate)) << r.out;
    EXPECT_FALSE(contains(r.out, "E-Partition shock error")) << r.out;
    const levels want = solve_at(read_database(headers("zero.har")), 50.0, 1.0);
    ASSERT_EQ(want.state, 1);
    double floor = 1.0;
    const levels got = updated("zero", floor);
    EXPECT_NEAR(floor, 0.0, levels_tolerance);
    EXPECT_NEAR(got.pmrk, -1.5, levels_tolerance);
    EXPECT_NEAR(got.pstd, 0.0, levels_tolerance);
    EXPECT_NEAR(got.gsup, want.gsup, levels_tolerance);
    EXPECT_NEAR(got.gsup, 1.5, levels_tolerance);
}

// A held price of 0 leaves p_std without a coefficient in either row, in either state: the
// left-hand side of the approximate run's first step is singular, and before the run ends the
// states before the step are listed for the analysis.
TEST_F(BoundComplementarity, SingularStepOfTheApproximateRunListsThePreStepStates) {
    const auto w = test_support::run_child(BOUND_DATABASE_PROGRAM, {"flat.har", "4", "0", "3", "0"}, dir.str());
    ASSERT_EQ(w.exit_status, 0) << w.out << w.err;
    std::string cmf = command_file("flat", "method = euler ;\nsteps = 4 ;\nexogenous p_mrk ;\nrest endogenous ;\n"
                                           "shock p_mrk = -60 ;\n");
    cmf.replace(cmf.find("test_bound.har"), 14, "flat.har");
    const auto r = run("flat", cmf);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    // On the floor from the start: PFLR 3 above PSTD - GSUP = 0.
    EXPECT_TRUE(contains(r.out, " we list the pre-step states for all complementarities.")) << r.out;
    EXPECT_EQ(count(r.out, "Complementarity StdFloor: Pre-step state is 1."), 1) << r.out;
    EXPECT_TRUE(contains(r.out, "** Earlier fatal error because LHS matrix is singular.")) << r.out;
    EXPECT_LT(r.out.find("Pre-step state is"), r.out.rfind("E-One row or column of LHS Matrix has no entries"));
    EXPECT_FALSE(fs::exists(dir.file("flat.sl4")));
}

// The parts of a run's output that each approximate run wrote, from its banner to the banner
// of the accurate run that follows it, in order.
std::vector<std::string> approximate_runs(const std::string& out) {
    const std::string banner = "===> Beginning approximate complementarity run";
    std::vector<std::string> runs;
    for (std::size_t at = out.find(banner); at != std::string::npos; at = out.find(banner, at + 1)) {
        const std::size_t end = out.find(accurate, at);
        runs.push_back(out.substr(at, end == std::string::npos ? std::string::npos : end - at));
    }
    return runs;
}

// The model's DISPLAY of the held price: the approximate run does no DISPLAYs unless they are
// asked for at all steps, so the Display file holds the accurate run's first pass alone (the
// held price at the start, 4); with "DWS = yes ;" every pass of both runs displays it. Without
// the approximate run the plain first pass displays it once.
TEST_F(BoundComplementarity, DisplaysAreLeftToTheAccurateRunUnlessAskedForAtAllSteps) {
    const std::string display = "Display of (all of) 'PSTD'.";
    const std::string displaying = "Displaying PSTD";
    struct row {
        const char* name;
        const char* extra;
        bool in_approximate;
        int displays;  // in the Display file; 0: more than one
    };
    const row rows[] = {
        {"shown", "", false, 1},
        {"allsteps", "DWS = yes ;\n", true, 0},
        {"plainshown", "complementarity do_approx_run = no ;\ncomplementarity state/bound_error = warning ;\n", false, 1},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, "method = euler ;\nsteps = 4 ;\nexogenous p_mrk ;\n"
                                                        "rest endogenous ;\nshock p_mrk = -60 ;\n" +
                                                            std::string(c.extra)));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        std::ifstream in(dir.file(std::string(c.name) + ".dis"));
        std::stringstream text;
        text << in.rdbuf();
        const std::string dis = text.str();
        const int n = count(dis, display);
        if (c.displays > 0) {
            EXPECT_EQ(n, c.displays) << dis;
            EXPECT_TRUE(contains(dis, "         1           4.000000")) << dis;
        } else {
            // Every pass of the approximate run (its 4 steps and the one more that the shorter
            // redone step needs) and of the accurate run.
            EXPECT_GE(n, 9) << dis;
        }
        const std::size_t banner = r.out.find("===> Beginning approximate complementarity run");
        const std::size_t acc = r.out.find(accurate);
        if (banner == std::string::npos) {
            EXPECT_EQ(count(r.out, displaying), 1) << r.out;
            continue;
        }
        ASSERT_NE(acc, std::string::npos);
        EXPECT_EQ(contains(r.out.substr(banner, acc - banner), displaying), c.in_approximate) << r.out;
        EXPECT_TRUE(contains(r.out.substr(acc), displaying)) << r.out;
    }
}

// The WRITEs done at every step are done once more after the last update of a calculation,
// with the values it ends with; an approximate run that an accurate run follows leaves that
// to the accurate run, whose values are the results. Alone, it does it itself.
TEST_F(BoundComplementarity, WritesAfterTheLastUpdateAreLeftToTheAccurateRun) {
    const std::string written = " ! Values of PMRK  (a single real)";
    const std::string update = "(Beginning the update after pass ";
    const std::string asked = "dws = yes ;\nxwrite PMRK to terminal ;\n";
    struct row {
        const char* name;
        std::string body;
        bool approximate_writes;  // after the approximate run's last update
    };
    const row rows[] = {
        {"both", "method = euler ;\nsteps = 4 8 ;\ncomplementarity steps_approx_run = 10 ;\n", false},
        {"alone", "method = euler ;\nsteps = 10 ;\ncomplementarity do_acc_run = no ;\n", true},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, c.body + "exogenous p_mrk ;\nrest endogenous ;\n"
                                                                 "shock p_mrk = -60 ;\n" + asked));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::size_t acc = r.out.find(accurate);
        ASSERT_EQ(acc == std::string::npos, c.approximate_writes) << r.out;
        const std::size_t approximate_end = acc == std::string::npos ? r.out.size() : acc;
        const std::size_t last = r.out.rfind(update, approximate_end);
        ASSERT_NE(last, std::string::npos) << r.out;
        EXPECT_EQ(contains(r.out.substr(last, approximate_end - last), written), c.approximate_writes) << r.out;
        if (acc == std::string::npos) continue;
        // Each calculation of the accurate run writes after its last update.
        for (const char* calculation : {"after pass 4 of this 4-pass", "after pass 8 of this 8-pass"}) {
            const std::size_t at = r.out.find("(Beginning the update " + std::string(calculation), acc);
            ASSERT_NE(at, std::string::npos) << calculation << r.out;
            const std::size_t next = r.out.find("--->", at);
            EXPECT_TRUE(contains(r.out.substr(at, next - at), written)) << calculation << r.out;
        }
    }
}

// Several subintervals: each runs its approximate run and then its accurate run; only the
// subinterval in which the market price meets the floor sees the state change, at the
// crossing's place among its steps, and redoes that step; the accurate runs of the later
// subintervals hold the price on the floor from where it stands. The levels at the end are
// the oracle's.
TEST_F(BoundComplementarity, SeveralSubintervalsCrossTheFloorInTheRightOne) {
    struct row {
        const char* name;
        double shock;
        int subintervals;
        int steps;        // of each approximate run
        int crossing_in;  // the subinterval (from 1) that holds the crossing
    };
    const row rows[] = {
        {"halves", -60.0, 2, 10, 1},  // at 5/12: 5/6 into the first half, step 9
        {"later", -40.0, 2, 10, 2},   // at 5/8: a quarter into the second half, step 3
        {"thirds", -60.0, 3, 10, 2},  // at 5/12: a quarter into the second third, step 3
        {"fifths", -70.0, 5, 6, 2},   // at 5/14: 11/14 into the second fifth, step 5
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, "method = euler ;\nsteps = 4 8 ;\nsubintervals = " +
                                                             std::to_string(c.subintervals) +
                                                             " ;\nexogenous p_mrk ;\nrest endogenous ;\nshock p_mrk = " +
                                                             std::to_string(c.shock) +
                                                             " ;\ncomplementarity steps_approx_run = " +
                                                             std::to_string(c.steps) + " ;\n"));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const double t = crossing(written, c.shock).value();
        const double sidone = static_cast<double>(c.crossing_in - 1) / c.subintervals;
        const step_position at = position_in_steps((t - sidone) * c.subintervals, c.steps);
        ASSERT_GT(at.into, 0.01);
        ASSERT_LT(at.into, 0.99);
        const std::vector<std::string> runs = approximate_runs(r.out);
        ASSERT_EQ(runs.size(), static_cast<std::size_t>(c.subintervals)) << r.out;
        for (int k = 1; k <= c.subintervals; ++k) {
            SCOPED_TRACE(k);
            const std::string& approx = runs[static_cast<std::size_t>(k - 1)];
            // The subinterval's line comes once, as the subinterval starts, before its approximate run.
            const std::string line = "+++>  Beginning subinterval number " + std::to_string(k) + ".";
            EXPECT_EQ(count(r.out, line), 1) << r.out;
            EXPECT_LT(r.out.find(line), r.out.find(approx)) << r.out;
            EXPECT_FALSE(contains(approx, "+++>  Beginning subinterval number ")) << approx;
            EXPECT_TRUE(contains(r.out, "KSINT=" + std::to_string(k)));
            if (k != c.crossing_in) {
                EXPECT_EQ(count(approx, "State change from"), 0) << approx;
                EXPECT_EQ(count(approx, redoing), 0);
                continue;
            }
            EXPECT_EQ(count(approx, "State change from 2 to 1 during this step."), 2) << approx;
            EXPECT_EQ(count(approx, redoing), 1);
            const std::vector<double> fractions = printed_numbers(approx, occurs);
            ASSERT_EQ(fractions.size(), 2u);
            // The market price is carried over the subintervals before in single precision.
            EXPECT_NEAR(fractions[0], at.into, 1e-4);
            const std::vector<double> done = redo_progress(approx);
            ASSERT_EQ(done.size(), 1u);
            EXPECT_NEAR(done[0], (at.step - 1.0) / c.steps, 1e-6);
            const std::string redone_pass = " --->  Beginning pass number " + std::to_string(at.step) + " of ";
            EXPECT_EQ(count(approx, redone_pass), 1);
            const std::string backsolve = "(Beginning the backsolve after pass " + std::to_string(at.step) + " of ";
            EXPECT_EQ(count(approx, backsolve), 2);
        }
        EXPECT_TRUE(contains(r.out, "[Steps of the approximate run redone: 1.]")) << r.out;
        const levels want = solve_at(written, c.shock, 1.0);
        ASSERT_EQ(want.state, 1);
        double floor = 0.0;
        const levels got = updated(c.name, floor);
        EXPECT_NEAR(got.pmrk, want.pmrk, levels_tolerance);
        EXPECT_NEAR(got.pstd, want.pstd, levels_tolerance);
        EXPECT_NEAR(got.gsup, want.gsup, levels_tolerance);
        // The support is endogenous in the user's closure, which the Solution file describes:
        // its result is the whole change.
        if (c.crossing_in == 1) {
            const results res = results_of(headers(std::string(c.name) + ".sl4"));
            ASSERT_TRUE(res.contains("$sup_StdFloor"));
            EXPECT_NEAR(res.at("$sup_StdFloor"), want.gsup, 1e-4);
        }
    }
}

// Automatic accuracy: every subinterval the accuracy test settles has its approximate run and
// its accurate run; a subinterval the test rejects (forced from the command line) is done again
// from its start, its approximate run first, over the shorter length, where the crossing then
// lies at another place among its steps. Both end where a run of fixed length does, on the
// oracle's levels.
TEST_F(BoundComplementarity, AutomaticAccuracyRedoesSubintervalsWithTheirApproximateRuns) {
    const std::string common = "method = euler ;\nsteps = 2 4 6 ;\nexogenous p_mrk ;\nrest endogenous ;\n"
                               "XAC-retained $sup_StdFloor p_std ;\nshock p_mrk = -70 ;\n";
    const auto fixed = run("fixed", command_file("fixed", common));
    ASSERT_EQ(fixed.exit_status, 0) << fixed.out << fixed.err;
    double floor = 0.0;
    const levels fixed_levels = updated("fixed", floor);
    const double t = crossing(written, -70.0).value();
    const levels want = solve_at(written, -70.0, 1.0);
    ASSERT_EQ(want.state, 1);
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced);
        const std::string name = forced ? "forced" : "auto";
        // The forced run also has a subtotal: the approximate runs' subtotals of the rejected
        // attempt are not kept.
        std::ofstream(dir.file(name + ".cmf"))
            << command_file(name, common + "automatic accuracy = yes ;\n" + (forced ? "subtotal p_mrk = market ;\n" : ""));
        std::vector<std::string> args{"-cmf", name + ".cmf"};
        if (forced) args.push_back("-aaflsi=1");
        const auto r = test_support::run_child(BOUND_PROGRAM, args, dir.str(), "", {"TEMP=" + dir.file("tmp")});
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::vector<std::string> runs = approximate_runs(r.out);
        // Each approximate run is followed by the accurate run of the same attempt.
        EXPECT_EQ(static_cast<int>(runs.size()), count(r.out, accurate)) << r.out;
        EXPECT_EQ(count(r.out, "Redoing subinterval number 1."), forced ? 1 : 0) << r.out;
        if (forced) {
            const std::size_t again = r.out.find("Redoing subinterval number 1.");
            ASSERT_NE(again, std::string::npos);
            EXPECT_LT(r.out.find("===> Beginning approximate complementarity run", again), r.out.find(accurate, again));
            const std::vector<double> lengths = printed_numbers(r.out, "(Now have completed an interval of length ");
            ASSERT_FALSE(lengths.empty());
            // The rejected first subinterval was half the run; its redo is shorter and still
            // holds the crossing.
            ASSERT_LT(lengths[0], 0.5);
            ASSERT_GT(lengths[0], t);
            const step_position at = position_in_steps(t / lengths[0], 12);
            const std::vector<double> fractions = printed_numbers(r.out.substr(again), occurs);
            ASSERT_FALSE(fractions.empty());
            EXPECT_NEAR(fractions[0], at.into, 1e-4);
        }
        const levels got = updated(name, floor);
        if (forced) {
            // Subtotal 1, the approximate solution, and subtotal 2, the market price's part:
            // both the support's whole change, which it takes on the floor only.
            const auto h = headers("forced.sl4");
            const results res = results_of(h);
            ASSERT_TRUE(res.contains("$sup_StdFloor"));
            std::size_t place = 0, endogenous = 0;
            const std::vector<std::string> names = h.at("VARS").texts();
            const std::vector<std::string>& counts = h.at("ORND").values;
            for (std::size_t k = 0; k < names.size() && k < counts.size(); ++k) {
                if (std::stoul(counts[k]) == 0) continue;
                if (names[k].rfind("$sup_StdFloor", 0) == 0) place = endogenous;
                ++endogenous;
            }
            for (const std::string header : {"001S", "002S"}) {
                ASSERT_TRUE(h.contains(header)) << header;
                EXPECT_NEAR(h.at(header).reals().at(place), want.gsup, 2e-4) << header;
            }
        }
        // Two subintervals by default (and a redone one) against one: the arithmetic differs.
        EXPECT_NEAR(got.pmrk, fixed_levels.pmrk, levels_tolerance);
        EXPECT_NEAR(got.pstd, fixed_levels.pstd, levels_tolerance);
        EXPECT_NEAR(got.gsup, fixed_levels.gsup, levels_tolerance);
        EXPECT_NEAR(got.pstd, want.pstd, levels_tolerance);
        EXPECT_NEAR(got.gsup, want.gsup, levels_tolerance);
    }
}

// The accurate run in the user's method: Gragg's and the midpoint method keep their leapfrog
// solutions and automatic accuracy its statistics through the approximate Euler run that sizes
// the arrays, also on the work files of a run that shares memory. Each ends on the oracle's levels.
TEST_F(BoundComplementarity, AccurateRunsOfEveryMethodEndOnTheFloor) {
    struct row {
        const char* name;
        const char* settings;
    };
    const row rows[] = {
        {"gragg", "method = gragg ;\nsteps = 2 4 6 ;\n"},
        {"midpoint", "method = midpoint ;\nsteps = 2 4 ;\n"},
        {"graggauto", "method = gragg ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\nsubintervals = 1 ;\n"},
        {"eulerauto", "method = euler ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\nsubintervals = 1 ;\n"},
        {"graggshared", "method = gragg ;\nsteps = 2 4 6 ;\nKorvineLU = no ;\nshare_memory yes ;\n"},
        {"autoshared",
         "method = midpoint ;\nsteps = 2 4 6 ;\nautomatic accuracy = yes ;\nKorvineLU = no ;\nshare_memory yes ;\n"},
    };
    const levels want = solve_at(written, -60.0, 1.0);
    ASSERT_EQ(want.state, 1);
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, std::string(c.settings) +
                                                            "exogenous p_mrk ;\nrest endogenous ;\nshock p_mrk = -60 ;\n"
                                                            "complementarity steps_approx_run = 10 ;\n"));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "===> Beginning approximate complementarity run (10-step Euler).")) << r.out;
        EXPECT_TRUE(contains(r.out, accurate)) << r.out;
        double floor = 0.0;
        const levels got = updated(c.name, floor);
        EXPECT_NEAR(got.pmrk, want.pmrk, levels_tolerance);
        EXPECT_NEAR(got.pstd, want.pstd, levels_tolerance);
        EXPECT_NEAR(got.gsup, want.gsup, levels_tolerance);
    }
}

// A master with servants: the approximate run is one calculation and starts none; the
// accurate run hands its later calculations to servants, which take its closure and shocks,
// and the results are those of the same run in one process, bit for bit.
TEST_F(BoundComplementarity, ServantsOfTheAccurateRunGiveTheOneProcessResults) {
    struct row {
        const char* name;
        const char* steps;
        int subintervals;
        int servants;  // started per accurate run
    };
    const row rows[] = {
        {"masone", "2 4 6", 1, 2},
        {"mastwo", "4 8", 2, 1},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const std::string body = "method = euler ;\nsteps = " + std::string(c.steps) + " ;\nsubintervals = " +
                                 std::to_string(c.subintervals) +
                                 " ;\nexogenous p_mrk ;\nrest endogenous ;\nshock p_mrk = -60 ;\n"
                                 "complementarity steps_approx_run = 10 ;\n";
        const std::string single = std::string(c.name) + "one";
        const auto one = run(single, command_file(single, body));
        ASSERT_EQ(one.exit_status, 0) << one.out << one.err;
        std::ofstream(dir.file(std::string(c.name) + ".cmf")) << command_file(c.name, body);
        const auto r = test_support::run_child(BOUND_PROGRAM, {"-cmf", std::string(c.name) + ".cmf", "-serv2"}, dir.str(),
                                               "", {"TEMP=" + dir.file("tmp")});
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::string started = "[Servant to do multi-step calculation ";
        EXPECT_EQ(count(r.out, started), c.servants * c.subintervals) << r.out;
        // No servant during an approximate run.
        for (const std::string& approx : approximate_runs(r.out)) EXPECT_FALSE(contains(approx, started)) << approx;
        double floor = 0.0;
        const levels want = updated(single, floor);
        const levels got = updated(c.name, floor);
        EXPECT_EQ(got.pmrk, want.pmrk);
        EXPECT_EQ(got.pstd, want.pstd);
        EXPECT_EQ(got.gsup, want.gsup);
        const levels oracle = solve_at(written, -60.0, 1.0);
        EXPECT_NEAR(got.pstd, oracle.pstd, levels_tolerance);
        EXPECT_NEAR(got.gsup, oracle.gsup, levels_tolerance);
        EXPECT_EQ(results_of(headers(std::string(c.name) + ".sl4")), results_of(headers(single + ".sl4")));
    }
}

// What a master of a model with complementarities refuses: no approximate run, and subtotals
// not done on the approximate run. Nothing new stays.
TEST_F(BoundComplementarity, MasterRefusesRunsItCannotHandOn) {
    struct row {
        const char* name;
        const char* extra;
        const char* message;
        const char* error;
    };
    const row rows[] = {
        {"noapprox", "complementarity do_approx_run = no ;\n", nullptr,
         "E-Not be master. Are complementarities but not doing approx run"},
        {"subacc", "complementarity subtotals = accurate ;\nsubtotal p_mrk = market ;\n",
         "%% Cannot be a master. There are complementarities and subtotals\n    but you are not doing subtotals on the "
         "approximate run.",
         "E-When a master, complement subtots must be done on approx run"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir.file(std::string(c.name) + ".cmf"))
            << command_file(c.name, "method = euler ;\nsteps = 2 4 6 ;\nexogenous p_mrk ;\nrest endogenous ;\n"
                                    "shock p_mrk = -60 ;\n" + std::string(c.extra));
        const auto r = test_support::run_child(BOUND_PROGRAM, {"-cmf", std::string(c.name) + ".cmf", "-serv2"}, dir.str(),
                                               "", {"TEMP=" + dir.file("tmp")});
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        if (c.message) {
            EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        }
        EXPECT_TRUE(contains(r.out, c.error)) << r.out;
        EXPECT_FALSE(fs::exists(dir.file(std::string(c.name) + ".sl4")));
        EXPECT_FALSE(fs::exists(dir.file(std::string(c.name) + "-upd.har")));
        EXPECT_FALSE(fs::exists(dir.file(std::string(c.name) + "-ms2")));
    }
}

// A model with complementarities needs its final updates: a simulation without them stops at
// its start, before any file of results is made; a run that does not simulate may go without.
TEST_F(BoundComplementarity, ASimulationWithoutFinalUpdatesIsRefused) {
    const auto r = run("nud", fall_renamed("nud") + "nud = yes ;\n");
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "%% You must do final updates for models containing Complementarity statements.\n"
                                "    [Remove \"nud = yes ;\" from your Command file if it is there.]"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Must do final updates when are complementarities)")) << r.out;
    EXPECT_FALSE(contains(r.out, "Beginning approximate complementarity run")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("nud.sl4")));
    EXPECT_FALSE(fs::exists(dir.file("nud-upd.har")));

    const auto data = run("data", "file BNDDATA = test_bound.har ;\nlog file = data.log ;\nsimulation = no ;\n"
                                  "nud = yes ;\n");
    EXPECT_EQ(data.exit_status, 0) << data.out << data.err;
    EXPECT_FALSE(contains(data.out, "You must do final updates")) << data.out;
}

// The subtotals of a complementarity simulation: by default the approximate run calculates
// them and its cumulative solution becomes subtotal 1 (or the last one, or none, as
// "complementarity approx_as_subtot" says); with "complementarity subtotals = accurate ;" the
// accurate run calculates them and there is no such subtotal. The support's part of the
// market price's fall tells the runs apart: in the approximate run the support takes it only
// on the floor, from the crossing on (3 - 1.6 = 1.4), in the accurate run, the held price
// being shocked, all of the fall (4 - 1.6 = 2.4).
TEST_F(BoundComplementarity, SubtotalSettingsChooseTheRunAndTheApproximateSubtotal) {
    struct row {
        const char* name;
        const char* extra;
        std::vector<std::string> descriptions;
        std::vector<double> support;  // of each subtotal
    };
    const std::string approx = "Cumulative solution from approximate run";
    const std::string mine = "market";
    const double total = 1.4, on_floor = 3.0 - 1.6, whole_fall = 4.0 - 1.6;
    const row rows[] = {
        {"subfirst", "", {approx, mine}, {total, on_floor}},
        {"sublast", "complementarity approx_as_subtot = last ;\n", {mine, approx}, {on_floor, total}},
        {"subnone", "complementarity approx_as_subtot = no ;\n", {mine}, {on_floor}},
        {"subacc", "complementarity subtotals = accurate ;\n", {mine}, {whole_fall}},
        // Over two subintervals each run's subtotals are carried from the first to the second.
        {"halffirst", "subintervals = 2 ;\n", {approx, mine}, {total, on_floor}},
        {"halfacc", "subintervals = 2 ;\ncomplementarity subtotals = accurate ;\n", {mine}, {whole_fall}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const std::string cmf = fall_renamed(c.name);
        const auto r = run(c.name, cmf + "subtotal p_mrk = " + mine + " ;\n" + c.extra);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " (Number of subtotal columns is " + std::to_string(c.descriptions.size()) + ".)"))
            << r.out;
        const auto h = headers(std::string(c.name) + ".sl4");
        const std::vector<std::string> names = h.at("VARS").texts();
        const std::vector<std::string>& counts = h.at("ORND").values;
        // The support's place among the endogenous results.
        std::size_t place = 0, endogenous = 0;
        for (std::size_t k = 0; k < names.size() && k < counts.size(); ++k) {
            if (std::stoul(counts[k]) == 0) continue;
            if (names[k].rfind("$sup_StdFloor", 0) == 0) place = endogenous;
            ++endogenous;
        }
        for (std::size_t k = 0; k < c.support.size(); ++k) {
            SCOPED_TRACE(k + 1);
            const std::string header = fixed_header(k + 1);
            ASSERT_TRUE(h.contains(header));
            const std::vector<float> values = h.at(header).reals();
            ASSERT_EQ(values.size(), endogenous);
            EXPECT_NEAR(values[place], c.support[k], 2e-4);
        }
        EXPECT_FALSE(h.contains(fixed_header(c.support.size() + 1)));
        const std::vector<std::string> dump = har_test::oracle_dump_lines(dir.str(), std::string(c.name) + ".sl4");
        const auto stds =
            std::find_if(dump.begin(), dump.end(), [](const std::string& l) { return l.starts_with("header STDS "); });
        ASSERT_NE(stds, dump.end());
        const auto values = std::find_if(stds, dump.end(), [](const std::string& l) { return l.starts_with("values"); });
        ASSERT_NE(values, dump.end());
        std::string want = "values";
        for (const std::string& d : c.descriptions) want += " \"" + d + "\"";
        EXPECT_EQ(*values, want);
        // The cumulative result is the accurate run's in every case.
        const results res = results_of(h);
        EXPECT_NEAR(res.at("$sup_StdFloor"), total, 1e-4);
    }
}

// Debug switches 131 and 133: after every step of the approximate run its cumulative solution
// and first subtotal are shown and compared. With the approximate solution as subtotal 1 they
// agree; with the market price's part as subtotal 1 the first step already tells them apart.
TEST_F(BoundComplementarity, DebugDumpsOfTheApproximateRunCompareCumulativeAndFirstSubtotal) {
    struct row {
        const char* name;
        const char* extra;
        int status;
    };
    // With the approximate run's subtotal last, subtotal 1 is the user's: the check fails as
    // the user's error, saying what to remove.
    const row rows[] = {{"dumpfirst", "", 0}, {"dumplast", "complementarity approx_as_subtot = last ;\n", 1}};
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const std::string cmf = fall_renamed(c.name);
        const auto r = run(c.name, cmf + "subtotal p_mrk = market ;\ndebug options = 131 133 ;\n" + c.extra);
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        const std::size_t dump = r.out.find("Cumulative solution, after this step.");
        ASSERT_NE(dump, std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Subtotal number 1, after this step.", dump), std::string::npos);
        // Only the approximate run's steps are shown.
        EXPECT_LT(dump, r.out.find(accurate));
        if (c.status == 0) {
            EXPECT_FALSE(contains(r.out, "differ in position")) << r.out;
            EXPECT_GT(count(r.out, "Cumulative solution, after this step."), 1) << "one per step";
        } else {
            EXPECT_TRUE(contains(r.out, "Cum and subtotal 1 differ in position ")) << r.out;
            EXPECT_TRUE(contains(r.out, "E-cum and subtotal 1 different")) << r.out;
            EXPECT_TRUE(contains(r.out, " %% Debug option 133 compares the cumulative solution with subtotal 1, which\n"
                                        "    differ here: remove the option, or the statements that put other subtotals "
                                        "first\n    (\"complementarity approx_as_subtot = last ;\").")) << r.out;
            EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
            EXPECT_EQ(count(r.out, "Cumulative solution, after this step."), 1);
        }
    }
}

// A subtotal sums the shocks it names, and the approximate run shocks $del_Comp too: after the
// redone step has taken the held price just past its floor, the next step's correction
// ((PFLR - PSTD) $del_Comp) brings it back. A subtotal that names both shocks is the approximate
// run's cumulative solution (subtotal 1) bit for bit, through the redone step; the market
// price's shock alone leaves the correction out.
TEST_F(BoundComplementarity, ASubtotalOfEveryShockIsTheApproximateRunsSolution) {
    const std::string cmf = fall_renamed("every") + "subtotal p_mrk $del_Comp = market and correction ;\n" +
                            "subtotal p_mrk = market ;\n";
    const auto r = run("every", cmf);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(redo_progress(r.out).size(), 1u) << r.out;
    const auto h = headers("every.sl4");
    const std::vector<float> approximate = h.at(fixed_header(1)).reals();
    const std::vector<float> every = h.at(fixed_header(2)).reals();
    const std::vector<float> market = h.at(fixed_header(3)).reals();
    ASSERT_EQ(approximate.size(), 2u);
    EXPECT_EQ(every, approximate);
    // p_std, then $sup_StdFloor: the correction's part of the held price's fall is a few 1E-4.
    EXPECT_GT(std::abs(market[0] - approximate[0]), 1e-4f);
    EXPECT_LT(std::abs(market[0] - approximate[0]), 1e-3f);
}

// Debug switch 131 in a redone step: the first subtotal's solution that the step kept on the
// Current-step subtotals file is compared with the kept cumulative solution. With the
// approximate solution as subtotal 1 they agree; with the market price's part as subtotal 1
// they differ, and the redo stops the run.
TEST_F(BoundComplementarity, ARedoneStepComparesTheSubtotalItReadsBackUnderDebug131) {
    struct row {
        const char* name;
        const char* extra;
        int status;
    };
    const row rows[] = {{"keptsame", "", 0}, {"keptother", "complementarity approx_as_subtot = no ;\n", 1}};
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const std::string cmf = fall_renamed(c.name) + "subtotal p_mrk = market ;\n" + c.extra;
        const auto r = run(c.name, cmf + "debug options = 131 ;\n");
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        const std::size_t redo = r.out.find(redoing);
        ASSERT_NE(redo, std::string::npos) << r.out;
        const std::string after = r.out.substr(redo);
        if (c.status == 0) {
            EXPECT_FALSE(contains(r.out, "differ at position")) << r.out;
            EXPECT_TRUE(fs::exists(dir.file(std::string(c.name) + ".sl4")));
        } else {
            EXPECT_TRUE(contains(after, "FULSOL,CPFSOL differ at position ")) << after;
            EXPECT_TRUE(contains(after, "E-FULSOL (subtotal 1) and CPFSOL are different")) << after;
            EXPECT_FALSE(contains(r.out.substr(0, redo), "differ at position"));
            EXPECT_FALSE(fs::exists(dir.file(std::string(c.name) + ".sl4")));
        }
        EXPECT_FALSE(fs::exists(dir.file(std::string(c.name) + ".css")));
    }
}

// The lines of numbers after the last line that holds `title`.
std::string array_after(const std::string& out, const std::string& title) {
    const std::size_t at = out.rfind(title);
    if (at == std::string::npos) return "";
    std::string numbers;
    std::size_t from = out.find('\n', at);
    while (from != std::string::npos && from + 1 < out.size()) {
        std::size_t to = out.find('\n', from + 1);
        const std::string line = out.substr(from + 1, to == std::string::npos ? std::string::npos : to - from - 1);
        const std::size_t text = line.find_first_not_of(' ');
        if (text == std::string::npos || line.find_first_not_of("0123456789.-+E ") != std::string::npos) break;
        numbers += line + "\n";
        from = to;
    }
    return numbers;
}

// Debug switch 132: once the approximate run that calculates the subtotals has ended, its
// cumulative solution and first subtotal are shown, as its last step left them; not when the
// accurate run calculates the subtotals.
TEST_F(BoundComplementarity, DebugDumpOfTheApproximateRunAtItsEnd) {
    const std::string cum = "Cumulative solution, after approx run.", first = "Subtotal number 1, after approx run.";
    struct row {
        const char* name;
        const char* extra;
        bool shown;
        bool subtotal;
    };
    const row rows[] = {
        {"endsub", "subtotal p_mrk = market ;\n", true, true},
        {"endplain", "", true, false},
        {"endacc", "subtotal p_mrk = market ;\ncomplementarity subtotals = accurate ;\n", false, false},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, fall_renamed(c.name) + c.extra + "debug options = 131 132 ;\n");
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_EQ(count(r.out, cum), c.shown ? 1 : 0) << r.out;
        EXPECT_EQ(count(r.out, first), c.subtotal ? 1 : 0) << r.out;
        if (!c.shown) continue;
        // After the approximate run's last step, before the accurate run starts from the data.
        const std::size_t at = r.out.find(cum);
        EXPECT_GT(at, r.out.rfind("Cumulative solution, after this step."));
        EXPECT_LT(at, r.out.find("Calling MGALANPCV2 to re-initialise coeffs"));
        const std::string last = array_after(r.out, "Cumulative solution, after this step.");
        EXPECT_FALSE(last.empty()) << r.out;
        EXPECT_EQ(array_after(r.out, cum), last);
        if (c.subtotal) {
            EXPECT_EQ(array_after(r.out, first), array_after(r.out, "Subtotal number 1, after this step."));
        }
    }
}


// Debug switch 248 dumps every step's values; a step that the approximate run does again
// dumps under headers of its own (R and the count of its redos after the step number), so the
// run completes with every result, and the dump holds both tries of the step: the first and
// the shorter one.
TEST_F(BoundComplementarity, TheStepDumpKeepsARedoneStepApartAndTheRunCompletes) {
    const auto r = run("dumped", fall_renamed("dumped") + "debug options = 248 ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    ASSERT_EQ(count(r.out, redoing), 1) << r.out;
    for (const char* file : {"dumped.sl4", "dumped-upd.har", "dumped.slc", "dumped-DumpCUV.har"}) {
        EXPECT_TRUE(fs::exists(dir.file(file))) << file;
    }
    const auto h = headers("dumped-DumpCUV.har");
    std::vector<std::string> redone;
    for (const auto& [name, header] : h) {
        if (name.rfind("I1M1AP", 0) == 0 && contains(name, "R1V")) redone.push_back(name);
        EXPECT_FALSE(contains(name, "R2")) << name << ": the run redoes one step once";
    }
    ASSERT_FALSE(redone.empty());
    bool any_differs = false;
    for (const std::string& name : redone) {
        std::string first = name;
        first.erase(first.find("R1V"), 2);  // I1M1AP5R1V1 -> I1M1AP5V1
        ASSERT_TRUE(h.contains(first)) << first;
        any_differs = any_differs || h.at(first).values != h.at(name).values;
    }
    EXPECT_TRUE(any_differs) << "the redone step is shorter";
    // The accurate run's steps keep their plain names.
    EXPECT_TRUE(h.contains("I1M1S1V1"));
}

// A TRANSFER acts once in a run, on its first pass, but not in the approximate run that an
// accurate run follows: there it acts in the accurate run's first pass; with the accurate run
// left out, in the approximate run. Either way the new file gets the headers of BNDDATA but
// its bookkeeping XXPR, once each.
TEST_F(bound_run, a_transfer_acts_once_in_the_run_that_writes) {
    const struct {
        const char* name;
        const char* steps;
        bool accurate;
    } rows[] = {{"withacc", "steps = 4 8 ;\n", true},
                {"noacc", "steps = 4 ;\ncomplementarity do_acc_run = no ;\n", false}};
    for (const auto& c : rows) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        const auto r = run(name, command_file(name, std::string("method = euler ;\n") + c.steps +
                                                        "exogenous p_mrk ;\nrest endogenous ;\nshock p_mrk = -70 ;\n"
                                                        "xfile (new) XNEW ;\nfile XNEW = " + name + "-new.har ;\n"
                                                        "xtransfer unwritten from file BNDDATA to file XNEW ;\n"));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::string line = " Transferring unwritten from file 'BNDDATA' to file 'XNEW'";
        EXPECT_EQ(test_support::count_of(r.out, line), 1u) << r.out;
        const std::size_t accurate = r.out.find("===> Beginning accurate complementarity calculation.");
        EXPECT_EQ(accurate != std::string::npos, c.accurate);
        if (c.accurate) {
            EXPECT_LT(accurate, r.out.find(line));
        }
        const auto original = headers("test_bound.har"), copied = headers(name + "-new.har");
        for (const char* header : {"PMRK", "PSTD", "PFLR", "GSUP"}) {
            SCOPED_TRACE(header);
            ASSERT_TRUE(copied.contains(header));
            EXPECT_EQ(copied.at(header).values, original.at(header).values);
        }
        EXPECT_FALSE(copied.contains("XXPR"));
    }
}

// A servant of the accurate run started by hand ("-servant3=DIR") on the files its master wrote
// for it (kept by debug switch 124): its shock work file holds the accurate run's shocks (SHCI),
// which the servant takes at each step. Whole, the servant completes; a run of SHCI with fewer
// shocks than the shocked list counts, or more than the servant has room for, ends it as the
// user's error after the line that names the file, and its master is told.
TEST_F(BoundComplementarity, AServantRefusesAccurateShocksItsListDoesNotCount) {
    const std::string body =
        "method = euler ;\nsteps = 2 4 6 ;\nexogenous p_mrk ;\nrest endogenous ;\nshock p_mrk = -60 ;\n"
        "complementarity steps_approx_run = 10 ;\ndebug options = 124 ;\n";
    std::ofstream(dir.file("kept.cmf")) << command_file("kept", body);
    const auto master = test_support::run_child(BOUND_PROGRAM, {"-cmf", "kept.cmf", "-serv2"}, dir.str(), "",
                                                {"TEMP=" + dir.file("tmp")});
    ASSERT_EQ(master.exit_status, 0) << master.out << master.err;
    const fs::path kept = dir.path() / "kept-ms3";
    ASSERT_TRUE(fs::is_directory(kept)) << master.out;
    struct damage_case {
        std::string workdir;
        int32_t total;  // the SHCI run's total and count; 0: the file as the master wrote it
        int32_t count;
        std::string message;
        std::string stop;  // the Master Stop file's first words
    };
    const std::vector<damage_case> cases = {
        {"whole", 0, 0, "", ""},
        {"fewer", 1, 1, " (E-N1/TSHOCK problem)\n", "E-N1/TSHOCK problem"},
        {"more", 99, 0, "  (Parameter problem with 'MMSHK'.)\n", "E-Parameter value problem"},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.workdir);
        const fs::path to = dir.path() / c.workdir;
        fs::create_directories(to);
        for (const fs::directory_entry& e : fs::directory_iterator(kept)) {
            const std::string file = e.path().filename().string();
            const bool written_by_servant = file == "servant-output" || file == "servant-running.ms0" ||
                                            file == "servant-finished.ms0" || file == "servant-log.ms0" ||
                                            file == "master-stop" || file.rfind("servant-output-", 0) == 0;
            if (!written_by_servant) fs::copy_file(e.path(), to / file);
        }
        const std::string file = c.workdir + "/servant-output.swk";
        if (c.total != 0) {
            std::string bytes = test_support::read_file(dir.file(file));
            // the run's tag, the records to come, then its total and its count
            const std::size_t at = test_support::body_after_record(bytes, "SHCI") + 8;
            std::memcpy(bytes.data() + at, &c.total, 4);
            if (c.count != 0) std::memcpy(bytes.data() + at + 4, &c.count, 4);
            std::ofstream(dir.file(file), std::ios::binary | std::ios::trunc) << bytes;
        }
        const auto r = test_support::run_child(BOUND_PROGRAM, {"-servant3=" + c.workdir}, dir.str(), "",
                                               {"TEMP=" + dir.file("tmp")});
        EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
        EXPECT_EQ(test_support::read_file(dir.file(c.workdir + "/servant-finished.ms0")), "Finished\n");
        if (c.message.empty()) {
            EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
            continue;
        }
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_TRUE(contains(r.out, file)) << r.out;
        EXPECT_EQ(test_support::read_file(dir.file(c.workdir + "/master-stop")).rfind(c.stop, 0), 0u) << r.out;
    }
}

}  // namespace
// An accurate run that ends in another state than the approximate run: a market fall that ends
// just short of the floor (the approximate run ends on it) is close enough and goes on with a
// note; with a tolerance too tight for that, the held price ends a rounding below its floor and
// the run stops.
TEST_F(BoundComplementarity, AnAccurateRunInAnotherStateIsNotedWhenCloseAndRefusedWhenNot) {
    struct row {
        const char* name;
        std::string extra;
        int status;
        std::vector<std::string> shown;
    };
    const std::string fall = "method = gragg ;\nsteps = 4 8 ;\nexogenous p_mrk ;\nrest endogenous ;\n"
                             "shock p_mrk = -24.99999 ;\ncomplementarity steps_approx_run = 10 ;\n";
    const row rows[] = {
        {"close", "", 0,
         {"%\\INFORMATION. Complementarity StdFloor: State 1 after",
          "approx run, but states are sufficiently close to be ok."}},
        {"tight", "complementarity tolerance = 1e-12 ;\n", 1,
         {"%% Complementarity StdFloor: State 1 after accurate", "PSTD after accurate simulation is 3.000000.",
          "This is lower than specified lower bound of 3.000000", "(E-Problem with accurate simulation)"}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, fall + c.extra));
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        for (const std::string& text : c.shown) EXPECT_TRUE(contains(r.out, text)) << text << "\n" << r.out;
    }
}

}  // namespace bound_test
