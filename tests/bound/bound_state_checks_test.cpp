// The built test_bound program (bound_model) judging the states of its complementarity as a
// user sees it: where the redone step of the approximate run ends under the debug switches
// that move it, the order of the state table in the SLC file, and the accuracy warnings and
// bound problems that a tolerance below zero makes of the run's exact floor, and a state change
// at too small a part of a step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bound/bound_levels_oracle.h"

namespace bound_test {
namespace {

const std::string redone_end = " by the end of this (redone) step.";
const std::string no_change = "  No state change when redoing this step.\n  Will increase step length slightly and redo the step again.";

// The part of the approximate run that each redone step ends at, as the redo says it.
std::vector<double> redone_ends(const std::string& text) {
    std::vector<double> out;
    const std::string head = " Will have done ";
    for (std::size_t at = text.find(redone_end); at != std::string::npos; at = text.find(redone_end, at + 1)) {
        const std::size_t start = text.rfind(head, at);
        if (start != std::string::npos) out.push_back(std::strtod(text.c_str() + start + head.size(), nullptr));
    }
    return out;
}

// The SLC file's header of the complementarity: its $CPINFO element names and its values.
struct state_table {
    std::string names;
    std::string values;
};

state_table slc_table(const std::string& dir, const std::string& file) {
    state_table t;
    bool in = false;
    for (const std::string& line : har_test::oracle_dump_lines(dir, file)) {
        if (line.rfind("header ", 0) == 0) in = line.rfind("header C001 ", 0) == 0;
        if (!in) continue;
        if (line.rfind("set $CPINFO k ", 0) == 0) t.names = line.substr(14);
        if (line.rfind("values ", 0) == 0) t.values = line.substr(7);
    }
    return t;
}

class BoundStateChecks : public bound_run {};

// The committed fall crosses the floor at 1/6 of step 5 (0.4 to 0.5 of the run, the floor at
// 5/12). The redone step ends just past the crossing: by 1.0E-4 of the step, with debug switch
// 192 by 3.0E-4; with 183 exactly on it, where no state changes, so the step is redone once
// more, 1.01 times as long, unless 187 ends the redo there. Switch 188 prints each new length.
TEST_F(BoundStateChecks, DebugSwitchesMoveTheEndOfTheRedoneStep) {
    struct row {
        const char* name;
        const char* debug;
        std::vector<double> ends;
        bool no_change_said;
        bool lengths_said;
    };
    const double cross = 0.4 + 0.1 / 6.0, longer = 0.4 + 0.1 / 6.0 * 1.01;
    const row rows[] = {
        {"past", "", {cross + 1e-5}, false, false},
        {"further", "192", {cross + 3e-5}, false, false},
        {"onit", "183", {cross, longer}, true, false},
        // Ended on the crossing, the next step changes state at once and is redone at the
        // least fraction of a step (0.005 of a tenth).
        {"onitended", "183 187", {cross, cross + 0.0005}, false, false},
        {"lengths", "188", {cross + 1e-5}, false, true},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        std::string cmf = command_file(c.name, "method = euler ;\nsteps = 4 8 ;\nexogenous p_mrk ;\nrest endogenous ;\n"
                                               "shock p_mrk = -60 ;\ncomplementarity steps_approx_run = 10 ;\n");
        if (*c.debug) cmf += "debug options = " + std::string(c.debug) + " ;\n";
        const auto r = run(c.name, cmf);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::vector<double> ends = redone_ends(r.out);
        ASSERT_EQ(ends.size(), c.ends.size()) << r.out;
        for (std::size_t k = 0; k < ends.size(); ++k) EXPECT_NEAR(ends[k], c.ends[k], 2e-6) << k;
        EXPECT_EQ(count(r.out, no_change), c.no_change_said ? 1 : 0) << r.out;
        EXPECT_EQ(contains(r.out, "   [CPSLEN="), c.lengths_said) << r.out;
        // The accurate run still ends on the floor.
        EXPECT_TRUE(contains(r.out, "[Total numbers in post-sim states 1 and 2 are\n     1 and 0 respectively.]")) << r.out;
    }
}

// The state table of the SLC file: states, variable, expression and floor before and after,
// or with debug switch 181 all before, then all after.
TEST_F(BoundStateChecks, DebugSwitch181ReordersTheStateTable) {
    for (const bool reordered : {false, true}) {
        const std::string name = reordered ? "reordered" : "plain";
        SCOPED_TRACE(name);
        std::string cmf = command_file(name, "method = euler ;\nsteps = 4 8 ;\nexogenous p_mrk ;\nrest endogenous ;\n"
                                             "shock p_mrk = -60 ;\n");
        if (reordered) cmf += "debug options = 181 ;\n";
        const auto r = run(name, cmf);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const state_table t = slc_table(dir.str(), name + ".slc");
        // State 2 then 1; the held price 4 then 3; the support 0 then 1.4; the floor 3.
        if (reordered) {
            EXPECT_EQ(t.names, "VAR-PRE,EXP-PRE,LB-PRE,STATE-PRE,VAR-POST,EXP-POST,LB-POST,STATE-POST");
            EXPECT_EQ(t.values, "40800000 00000000 40400000 40000000 40400000 3fb33333 40400000 3f800000");
        } else {
            EXPECT_EQ(t.names, "STATE-PRE,STATE-POST,VAR-PRE,VAR-POST,EXP-PRE,EXP-POST,LB-PRE,LB-POST");
            EXPECT_EQ(t.values, "40000000 3f800000 40800000 40400000 00000000 3fb33333 40400000 40400000");
        }
    }
}

// A tolerance is not range-tested: one below zero makes even the run's exact values fail it.
// The state before the first step and the state after the accurate run are then "not very
// accurate" (warnings, the run goes on), and the held price, exactly on its floor, is below
// the floor less the tolerance: fatal after the accurate run, or with state/bound errors as
// warnings reported again after the simulation, whose run then ends well.
TEST_F(BoundStateChecks, ANegativeToleranceMakesTheExactFloorInaccurateAndBroken) {
    const std::string body = "method = euler ;\nsteps = 4 8 ;\nexogenous p_mrk ;\nrest endogenous ;\nshock p_mrk = -60 ;\n"
                             "complementarity tolerance = -1.0E-3 ;\n";
    const std::string pre = "  %%WARNING for Complementarity StdFloor:\n    Pre-sim state 2 is not very accurate.\n"
                            "    [Difference from expected value is 0.000000.]";
    const std::string post = "  %%WARNING for Complementarity StdFloor:\n    Post-sim state 1 is not very accurate.\n"
                             "    [Difference from expected value is 0.000000.]";
    const std::string below = "  %% Complementarity StdFloor: Value of complementarity variable\n    PSTD after accurate "
                              "simulation is 3.000000.\n   This is lower than specified lower bound of 3.000000\n"
                              "     (so complementarity simulation has not worked).";
    const std::string below_at_end = "  %% Complementarity StdFloor: Value of complementarity variable\n    PSTD after "
                                     "simulation is 3.000000.\n   This is lower than specified lower bound of 3.000000\n"
                                     "     so complementarity simulation has not worked.";
    const auto fatal = run("fatal", command_file("fatal", body));
    EXPECT_EQ(fatal.exit_status, 1) << fatal.out << fatal.err;
    EXPECT_EQ(count(fatal.out, pre), 1) << fatal.out;
    EXPECT_EQ(count(fatal.out, post), 1) << fatal.out;
    EXPECT_EQ(count(fatal.out, below), 1) << fatal.out;
    EXPECT_TRUE(contains(fatal.out, "  %% Stopping because of errors reported earlier\n     with the accurate complementarity "
                                    "simulation.")) << fatal.out;
    // The failed run keeps no Solution file, and says none.
    EXPECT_FALSE(contains(fatal.out, "Keeping Solution file")) << fatal.out;
    EXPECT_TRUE(contains(fatal.out, "(E-Problem with accurate simulation)")) << fatal.out;
    EXPECT_TRUE(contains(fatal.out, "(There were 2 accuracy warnings.)")) << fatal.out;
    EXPECT_FALSE(fs::exists(dir.file("fatal.sl4")));

    const auto warned = run("warned", command_file("warned", body + "complementarity state/bound_error = warning ;\n"));
    EXPECT_EQ(warned.exit_status, 0) << warned.out << warned.err;
    EXPECT_EQ(count(warned.out, below), 1) << warned.out;
    EXPECT_EQ(count(warned.out, below_at_end), 1) << warned.out;
    EXPECT_LT(warned.out.find(below), warned.out.find(" Summary of state changes over whole simulation:"));
    // After the subinterval and after the simulation.
    EXPECT_EQ(count(warned.out, "  %%WARNING. Not stopping despite errors noted earlier\n     with the accurate "
                                "complementarity simulation."), 2) << warned.out;
    EXPECT_TRUE(fs::exists(dir.file("warned.sl4")));

    // With automatic accuracy a failed check shortens the subinterval instead, down to the
    // least length allowed, where the run stops.
    const auto shortened = run("shortened", command_file("shortened", "method = euler ;\nsteps = 4 6 8 ;\nexogenous p_mrk ;\n"
                                                                      "rest endogenous ;\nshock p_mrk = -60 ;\n"
                                                                      "complementarity tolerance = -1.0E-3 ;\n"
                                                                      "automatic accuracy = yes ;\n"
                                                                      "minimum subinterval length = 0.2 ;\n"));
    EXPECT_EQ(shortened.exit_status, 1) << shortened.out << shortened.err;
    EXPECT_GE(count(shortened.out, "  [Because of errors reported earlier, will reduce subinterval length.]"), 2)
        << shortened.out;
    EXPECT_TRUE(contains(shortened.out, "  Reducing subinterval length from 0.5000000 to 0.3000000.")) << shortened.out;
    EXPECT_FALSE(contains(shortened.out, "(E-Problem with accurate simulation)")) << shortened.out;
    EXPECT_TRUE(contains(shortened.out, "(E-Insufficient accuracy)")) << shortened.out;
}

// The first step of the approximate run checks the closure that the complementarity needs:
// its variable endogenous, its dummy not shocked.
TEST_F(BoundStateChecks, TheFirstStepRefusesTheHeldPriceExogenousOrTheDummyShocked) {
    struct row {
        const char* name;
        const char* closure;
        const char* said;
    };
    const row rows[] = {
        {"heldfixed", "exogenous p_std ;\nrest endogenous ;\nshock p_std = -10 ;\n",
         "  %% Complementarity StdFloor. All components of the\n   variable p_std relevant to this complementarity must be "
         "endogenous.\n  However, 1 such components are exogenous."},
        {"dummyshocked", "exogenous p_mrk ;\nrest endogenous ;\nshock p_mrk = -60 ;\nshock $dum_StdFloor = 1 ;\n",
         "  %% Complementarity StdFloor. No components of the\n   complementarity dummy variable $dum_StdFloor can be "
         "shocked.\n  However, 1 components are shocked."},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, "method = euler ;\nsteps = 4 ;\n" + std::string(c.closure)));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.said)) << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Problem with closure/shocks and complementarities)")) << r.out;
        EXPECT_EQ(count(r.out, "--->  Beginning pass number"), 1) << r.out;
        EXPECT_FALSE(fs::exists(dir.file(std::string(c.name) + ".sl4")));
    }
}

// "slc file = no ;": the SLC file is written as the run goes and deleted once the first step
// of the first subinterval's last calculation no longer needs it (the accurate run's: the
// approximate run of the complementarity keeps it).
TEST_F(BoundStateChecks, AnSlcFileNotWantedIsDeletedAtTheEnd) {
    const auto r = run("noslc", command_file("noslc", "method = euler ;\nsteps = 4 ;\nexogenous p_mrk ;\nrest endogenous ;\n"
                                                      "shock p_mrk = -60 ;\nslc file = no ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " ( Deleted new SLC file 'noslc.slc'.)")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("noslc.slc")));
    EXPECT_TRUE(fs::exists(dir.file("noslc.sl4")));
}

// Off the floor: a database with the market price at 2, under the floor of 3 that holds the
// held price, the support 1; the market price rises by 75 per cent to 3.5. The component starts
// in state 1 and leaves it at 2/3 of the way, inside step 7 at 2/3 of the step: the crossing
// into state 2 is put just past the crossing (by a factor 1.00001), and the accurate run,
// driving the support to zero from the state the approximate run reached, ends with the held
// price at the market price and no support.
TEST_F(BoundStateChecks, ARiseOffTheFloorEntersState2JustPastTheCrossing) {
    const auto db = test_support::run_child(BOUND_DATABASE_PROGRAM, {"rise.har", "2", "3", "3", "1"}, dir.str());
    ASSERT_EQ(db.exit_status, 0) << db.out << db.err;
    const std::string cmf = "file BNDDATA = rise.har ;\nupdated file BNDDATA = rise-upd.har ;\nsolution file = rise ;\n"
                            "log file = rise.log ;\nmethod = euler ;\nsteps = 4 8 ;\nexogenous p_mrk ;\nrest endogenous ;\n"
                            "shock p_mrk = 75 ;\ncomplementarity steps_approx_run = 10 ;\nverbal description = rise ;\n";
    const auto r = run("rise", cmf);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " [Complementarity StdFloor. Numbers initially in states\n   1 and 2 are 1 and 0 respectively.]"))
        << r.out;
    const std::string change = "    State change from 1 to 2 during this step.\n     Occurs after ";
    const std::size_t at = r.out.find(change);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_NEAR(std::strtod(r.out.c_str() + at + change.size(), nullptr), 2.0 / 3.0, 1e-5);
    const std::vector<double> ends = redone_ends(r.out);
    ASSERT_EQ(ends.size(), 1u) << r.out;
    EXPECT_NEAR(ends[0], 0.6 + 0.1 * (2.0 / 3.0) * 1.00001 + 1e-5, 2e-6);
    EXPECT_TRUE(contains(r.out, "[Total numbers in post-sim states 1 and 2 are\n     0 and 1 respectively.]")) << r.out;
    const auto h = headers("rise-upd.har");
    const database updated = read_database(h);
    EXPECT_NEAR(updated.pmrk, 3.5, 1e-5);
    EXPECT_NEAR(updated.pstd, 3.5, 1e-5);
    ASSERT_TRUE(h.contains("GSUP"));
    EXPECT_NEAR(h.at("GSUP").reals().at(0), 0.0, 1e-5);
}

// Just on the floor: the market price a unit in the last place below the floor of 3 (2.9999998),
// the support 2e-7; a shock of 3e38 per cent takes it past 1e35 in the first step, so the part of the
// step before the state change, the distance of a few units in the last place against that, is
// smaller than any float that can be lengthened: the user's error (exit status 1, never the
// banner that asks for a report) with a line naming the complementarity, the step and the part.
TEST_F(BoundStateChecks, AStateChangeAtTooSmallAPartOfTheStepIsTheUsersError) {
    const auto db = test_support::run_child(BOUND_DATABASE_PROGRAM, {"edge.har", "2.9999998", "3", "3", "0.0000002"}, dir.str());
    ASSERT_EQ(db.exit_status, 0) << db.out << db.err;
    const std::string cmf = "file BNDDATA = edge.har ;\nupdated file BNDDATA = edge-upd.har ;\nsolution file = edge ;\n"
                            "log file = edge.log ;\nmethod = euler ;\nsteps = 4 8 ;\nexogenous p_mrk ;\nrest endogenous ;\n"
                            "shock p_mrk = 3e38 ;\ncomplementarity steps_approx_run = 10 ;\nverbal description = edge ;\n";
    const auto r = run("edge", cmf);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "  %% Complementarity StdFloor: its state changes from 1 to 2 in step 1, but the part of the "
                                "step before the change,\n    "))
        << r.out;
    EXPECT_TRUE(contains(r.out, ", is too small to take: the step moves the levels too far. Use smaller shocks or more "
                                "steps.\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-STFRA0 problem)")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "send email")) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("edge.sl4")));
    EXPECT_FALSE(fs::exists(dir.file("edge-upd.har")));
}

}  // namespace
}  // namespace bound_test
