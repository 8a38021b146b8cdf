// What the built test_bound program reports of its approximate and accurate runs, run as a user
// runs it: the progress of the approximate run at the top of each of its passes, the verbal
// description with the steps the user gave, the extra updated-values pass (debug switch 161)
// left to the run whose results count, the states of a subinterval checked before its
// accuracy summary, and the Condensation Information file's matching without the complementarity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bound/bound_levels_oracle.h"

namespace bound_test {
namespace {

const std::string accurate = "===> Beginning accurate complementarity calculation.";
const std::string progress = " of the approximate run so far. If do not redo this next step, will have done";
const std::string extra_pass = "[Doing extra pass to get updated coefficient values";
const std::string fall = "method = euler ;\nsteps = 4 8 ;\nexogenous p_mrk ;\nrest endogenous ;\nshock p_mrk = -60 ;\n";

// The part done and the part that will be done, of each progress line.
struct progress_line {
    double done = 0.0, will = 0.0;
};

std::vector<progress_line> progress_lines(const std::string& text) {
    std::vector<progress_line> out;
    const std::string head = " Have completed ";
    for (std::size_t at = text.find(progress); at != std::string::npos; at = text.find(progress, at + 1)) {
        const std::size_t start = text.rfind(head, at);
        progress_line p;
        p.done = std::strtod(text.c_str() + start + head.size(), nullptr);
        p.will = std::strtod(text.c_str() + at + progress.size(), nullptr);
        out.push_back(p);
    }
    return out;
}

class BoundRunReports : public bound_run {};

// The committed fall through the floor: 10 steps of a tenth, step 5 redone shorter, so the run
// needs an eleventh. Every pass after the first says how far the run has come and where the
// step will take it; the redone step, done again from its backsolve, says it in its redo
// message instead; the accurate run, whose steps are fixed, says nothing of the kind.
TEST_F(BoundRunReports, TheApproximateRunReportsItsProgressAtTheTopOfEveryLaterPass) {
    const auto r = run("fall", model_file("fall.cmf"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::size_t acc = r.out.find(accurate);
    ASSERT_NE(acc, std::string::npos);
    const std::vector<progress_line> lines = progress_lines(r.out);
    // Passes 2 to 11.
    ASSERT_EQ(lines.size(), 10u) << r.out;
    EXPECT_LT(r.out.rfind(progress), acc);
    EXPECT_EQ(r.out.find(progress), r.out.find(progress, r.out.find(" --->  Beginning pass number 2 of 10-pass")));
    const std::vector<double> before_redo{0.1, 0.2, 0.3, 0.4};
    for (std::size_t i = 0; i < before_redo.size(); ++i) {
        EXPECT_NEAR(lines[i].done, before_redo[i], 1e-6) << i;
        EXPECT_NEAR(lines[i].will, before_redo[i] + 0.1, 1e-6) << i;
    }
    // Pass 6 starts where the redone step 5 ended; then each pass goes on from where the one
    // before ended.
    const std::string will = " Will have done ";
    const std::size_t redone = r.out.find(will, r.out.find("(Redoing this step to change state more gradually.)"));
    ASSERT_NE(redone, std::string::npos) << r.out;
    const double redone_end = std::strtod(r.out.c_str() + redone + will.size(), nullptr);
    EXPECT_GT(redone_end, 0.4);
    EXPECT_LT(redone_end, 0.5);
    EXPECT_NEAR(lines[4].done, redone_end, 1e-6);
    for (std::size_t i = 5; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i].done, lines[i - 1].will, 1e-6) << i;
        EXPECT_NEAR(lines[i].will, std::min(1.0, lines[i].done + 0.1), 1e-6) << i;
    }
    EXPECT_NEAR(lines.back().will, 1.0, 0.0);
    // The run needs more steps than planned, never fewer.
    EXPECT_EQ(count(r.out, "[Reducing number of steps from "), 0);
    EXPECT_EQ(count(r.out, " --->  Beginning pass number 11 of 11-pass calculation."), 1) << r.out;
}

// An approximate run without its accurate run takes steps of its own (20 here): the Solution
// file still describes the method and steps the user gave.
TEST_F(BoundRunReports, TheVerbalDescriptionNamesTheUsersSteps) {
    const std::string body = "method = euler ;\nsteps = 10 ;\ncomplementarity do_acc_run = no ;\n"
                             "complementarity steps_approx_run = 20 ;\nexogenous p_mrk ;\nrest endogenous ;\n"
                             "shock p_mrk = -60 ;\n";
    const auto r = run("alone", command_file("alone", body));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "===> Beginning approximate complementarity run (20-step Euler).")) << r.out;
    EXPECT_TRUE(contains(r.out, "[Solution method is euler. Steps = 10.]")) << r.out;
    EXPECT_FALSE(contains(r.out, "Steps = 20.")) << r.out;
    EXPECT_TRUE(headers("alone.sl4").contains("VDSC"));
    std::ifstream in(dir.file("alone.sl4"), std::ios::binary);
    const std::string solution((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(contains(solution, "[Solution method is euler. Steps = 10.]"));
    EXPECT_FALSE(contains(solution, "Steps = 20."));
}

// Debug switch 161: after each calculation of the run whose results count, one more pass for
// the updated coefficient values. Not after the approximate run that an accurate run follows.
TEST_F(BoundRunReports, TheExtraUpdatedValuesPassIsLeftOutOfAnApproximateRunThatAnAccurateRunFollows) {
    const auto r = run("pass161", command_file("pass161", fall + "debug options = 161 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::size_t acc = r.out.find(accurate);
    ASSERT_NE(acc, std::string::npos);
    EXPECT_EQ(count(r.out.substr(0, acc), extra_pass), 0) << r.out;
    // After each of the accurate run's two calculations, not after its extrapolation.
    EXPECT_EQ(count(r.out.substr(acc), extra_pass), 2) << r.out;

    const std::string body = "method = euler ;\nsteps = 10 ;\ncomplementarity do_acc_run = no ;\n"
                             "exogenous p_mrk ;\nrest endogenous ;\nshock p_mrk = -60 ;\ndebug options = 161 ;\n";
    const auto alone = run("alone161", command_file("alone161", body));
    ASSERT_EQ(alone.exit_status, 0) << alone.out << alone.err;
    EXPECT_FALSE(contains(alone.out, accurate));
    EXPECT_EQ(count(alone.out, extra_pass), 1) << alone.out;
}

// Under automatic accuracy the accurate run's states at the end of the subinterval are checked
// against the approximate run's first, then the accuracy of the subinterval is summarised and
// judged.
TEST_F(BoundRunReports, TheStatesOfASubintervalAreCheckedBeforeItsAccuracySummary) {
    const std::string body = "method = euler ;\nsteps = 2 4 6 ;\nexogenous p_mrk ;\nrest endogenous ;\n"
                             "XAC-retained $sup_StdFloor p_std ;\nshock p_mrk = -70 ;\nautomatic accuracy = yes ;\n";
    const auto r = run("order", command_file("order", body));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::size_t acc = r.out.find(accurate);
    ASSERT_NE(acc, std::string::npos);
    const std::size_t states = r.out.find("Summary of state changes after accurate", acc);
    const std::size_t face = r.out.find("Variable accuracy \"face\" number is", acc);
    const std::size_t judged = r.out.find("Accuracy for subinterval 1 is sufficient", acc);
    ASSERT_NE(states, std::string::npos) << r.out;
    ASSERT_NE(face, std::string::npos) << r.out;
    ASSERT_NE(judged, std::string::npos) << r.out;
    EXPECT_LT(states, face);
    EXPECT_LT(face, judged);
}

// The memory reports before the left-hand-side store is allocated and after it was given back
// (one entry per array) say so instead of sizes that no store has.
TEST_F(BoundRunReports, TheMemoryReportsWithoutAStoreSayItIsNotAllocated) {
    const auto r = run("fall", model_file("fall.cmf"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string given_back = "[Deallocated MMNZ memory before MGCMST call (MGGSBS1).]";
    const std::string not_allocated = "[This does NOT include memory related to MMNZ, MMNZ1 and MMNZ2. The";
    std::ifstream in(dir.file("fall.log"));
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& text : {r.out, log}) {
        const std::size_t at = text.find(given_back);
        ASSERT_NE(at, std::string::npos) << text;
        const std::string after = text.substr(at);
        EXPECT_EQ(count(after, not_allocated), 1) << after;
        EXPECT_FALSE(contains(after, "[This includes memory relating to current values:")) << after;
        // The report of the run's largest store before it comes with its sizes, and the first
        // report, made before the store is allocated, says so too, not sizes of 0.
        EXPECT_TRUE(contains(text.substr(0, at), "MMNZ=50000, MMNZ1=50000 and MMNZ2=50000.]")) << text;
        EXPECT_FALSE(contains(text, "MMNZ=0")) << text;
        const std::size_t first = text.find("Total memory currently used for all arrays is approximately");
        const std::size_t first_end = text.find("[Add about 5-10 megabytes", first);
        ASSERT_NE(first_end, std::string::npos) << text;
        EXPECT_TRUE(contains(text.substr(first, first_end - first), not_allocated)) << text.substr(first);
    }
}

// Without the approximate run, Euler's 2, 4 and 6 steps over three subintervals meet the kink
// of the floor (at 5/12 of the way) inside the second: the support, still in subinterval 1,
// moves by 2.6 per unit in subinterval 2 and its extrapolation fails. The subinterval says so
// after its accuracy judgement, and the end of the run lists it again as a warning. (Debug
// option 191 lets the run go on past the low accuracy; the state checks give warnings only.)
TEST_F(BoundRunReports, AComponentThatJumpsAtTheKinkIsReportedAsAConvergenceProblem) {
    const auto r = run("kink", command_file("kink", "method = euler ;\nsteps = 2 4 6 ;\nsubintervals = 3 ;\n"
                                                    "exogenous p_mrk ;\nrest endogenous ;\nshock p_mrk = -60 ;\n"
                                                    "complementarity do_approx_run = no ;\n"
                                                    "complementarity state/bound_error = warning ;\n"
                                                    "debug options = 191 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string problem = "  %%Convergence problem with $sup_StdFloor.\n   [This subinterval moved by 2.600000. "
                                "Previous average is 0.000000.]";
    EXPECT_EQ(count(r.out, problem), 1) << r.out;
    EXPECT_LT(r.out.find("+++>  Beginning subinterval number 2."), r.out.find(problem));
    EXPECT_LT(r.out.find(problem), r.out.find("+++>  Beginning subinterval number 3."));
    const std::string listed = " %%WARNING. One or more convergence problems have been reported;\n  search for "
                               "'%%Convergence problem' in your log file to see them.\n  %% $sup_StdFloor in subinterval "
                               "number 2.";
    EXPECT_TRUE(contains(r.out, listed)) << r.out;
}

// The same kink in a run that shares memory: the movement statistics and the accuracy records
// live on their work files between uses (debug option 124 keeps the files), and the
// extrapolation's report, which marks them, brings them back first. The run reports the same
// convergence problem and ends with the results of the run without sharing, bit for bit.
TEST_F(BoundRunReports, TheKinkRunSharingMemoryGivesTheResultsOfTheRunWithout) {
    const std::string body = "method = euler ;\nsteps = 2 4 6 ;\nsubintervals = 3 ;\nexogenous p_mrk ;\nrest endogenous ;\n"
                             "shock p_mrk = -60 ;\ncomplementarity do_approx_run = no ;\n"
                             "complementarity state/bound_error = warning ;\n";
    const auto plain = run("plain", command_file("plain", body + "debug options = 191 ;\n"));
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    const auto r = run("shared", command_file("shared", body + "KorvineLU = no ;\nshare_memory yes ;\n"
                                                              "debug options = 191 124 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " [Sharing memory.]")) << r.out;
    for (const char* file : {"shared.mvk", "shared.fak"}) {
        EXPECT_TRUE(contains(r.out, std::string("(Opened new binary file '") + file + "'.)")) << r.out;
        EXPECT_GT(fs::file_size(dir.file(file)), 0u) << file;  // written, not only opened
    }
    const std::string problem = "  %%Convergence problem with $sup_StdFloor.";
    EXPECT_EQ(count(r.out, problem), 1) << r.out;
    EXPECT_EQ(count(r.out, "   OD!  Oscillating and appears to be diverging"),
              count(plain.out, "   OD!  Oscillating and appears to be diverging"));
    EXPECT_EQ(headers("shared.sl4").at("CUMS").reals(), headers("plain.sl4").at("CUMS").reals());
    const auto u = headers("shared-upd.har");
    for (const auto& [name, h] : headers("plain-upd.har")) {
        ASSERT_TRUE(u.contains(name)) << name;
        // The history names the Command file, the creation headers the time of writing.
        if (name == "XXHS" || name.starts_with("XXC")) continue;
        EXPECT_EQ(u.at(name).values, h.values) << name;
    }
}

// The same kink: the support's extrapolation is oscillating and diverging, so its result is
// the solution of the most steps, not the Richardson value; debug option 195 keeps the
// Richardson value for such codes, and 194 for every code: both give the same other result.
TEST_F(BoundRunReports, ADivergingExtrapolationTakesTheLastSolutionUnlessDebugKeepsIt) {
    const std::string body = "method = euler ;\nsteps = 2 4 6 ;\nsubintervals = 3 ;\nexogenous p_mrk ;\nrest endogenous ;\n"
                             "shock p_mrk = -60 ;\ncomplementarity do_approx_run = no ;\n"
                             "complementarity state/bound_error = warning ;\n";
    std::vector<std::vector<float>> cums;
    for (const std::string debug : {"191", "191 195", "191 194"}) {
        const std::string name = "kink" + std::to_string(cums.size());
        SCOPED_TRACE(debug);
        const auto r = run(name, command_file(name, body + "debug options = " + debug + " ;\n"));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "   OD!  Oscillating and appears to be diverging")) << r.out;
        const auto h = headers(name + ".sl4");
        ASSERT_TRUE(h.contains("CUMS"));
        cums.push_back(h.at("CUMS").reals());
    }
    ASSERT_EQ(cums[0].size(), 2u);
    EXPECT_GT(std::abs(cums[0][1] - cums[1][1]), 0.1f);
    EXPECT_EQ(cums[1], cums[2]);
}

}  // namespace
// The Condensation Information file of a model with a complementarity: the variables the
// complementarity brings ($del_Comp and its own two) are in the status table but take no
// part in the matching, which says so; neither equation is named for a variable, so the
// list of the two remaining variables is no closure.
TEST_F(BoundRunReports, TheCondensationFileLeavesTheComplementarityOutOfTheMatching) {
    std::string cmf = model_file("fall.cmf");
    cmf.insert(cmf.find("verbal description"), "condensation information file = fall.cdi ;\n");
    const auto r = run("fall", cmf);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string cdi = test_support::read_file(dir.file("fall.cdi"));
    const std::size_t matching = cdi.find("Matching Variables to Equations (for closure analysis)");
    ASSERT_NE(matching, std::string::npos) << cdi;
    for (const char* name : {"$del_Comp", "$dum_StdFloor", "$sup_StdFloor"}) {
        EXPECT_LT(cdi.find(std::string("\n ") + name), matching) << name << "\n" << cdi;
        EXPECT_EQ(cdi.find(name, matching), std::string::npos) << name << "\n" << cdi;
    }
    EXPECT_TRUE(contains(cdi.substr(matching),
                         "\nSome variables and equations generated automatically as\n"
                         "part of complementarities are also not listed below.\n"))
        << cdi;
    EXPECT_TRUE(contains(cdi, "\n E_sup              1\n E_floor            1\n\n Found 2 unmatched equations.\n"))
        << cdi;
    EXPECT_TRUE(contains(cdi, "\n 2 equations were NOT matched to variables.\n"
                              "Hence, the list below of unmatched variables will NOT be\n"
                              "a valid closure of the model.\n"
                              " p_mrk         !     1 Market price of the staple\n"
                              " p_std         !     1 Held price of the staple\n"))
        << cdi;
    EXPECT_FALSE(contains(cdi, "Rest endogenous")) << cdi;
}

}  // namespace bound_test
