// Automatic accuracy: the lengths chosen after an accepted or rejected subinterval (the
// worked numbers, with the single-precision factors widened), the solution at the start of
// the subinterval restored or saved, the minimum length, the command-line test switches,
// the Extrapolation Accuracy file cut back to the rejected subinterval's report, and the
// automatic-accuracy log.
#include "multistep/automatic_accuracy.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "base/units.h"
#include "files/unit_pool.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

// Figures 0..20; pairs of (figures, components).
std::vector<int32_t> histogram(std::initializer_list<std::pair<int32_t, int32_t>> entries) {
    // The 21 slots cover figures 0 to 20, and a pair outside that range would write past the
    // vector. Repeated figures add up instead of replacing each other.
    std::vector<int32_t> h(21, 0);
    for (const auto& [figures, count] : entries) h[static_cast<std::size_t>(figures)] += count;
    return h;
}

// n components of 100 at accfig (4) figures or more, the rest at 2.
std::vector<int32_t> percent_ok(int32_t n) { return histogram({{5, n}, {2, 100 - n}}); }

// The fixture holds everything mgacok reads or changes, so a test can call judge several times and
// see what one verdict leaves for the next. Tests that need a clean start for a second call reset
// the members by hand.
class AutomaticAccuracy : public run_state::test {
protected:
    std::string errmes = fixed::blanks(70);
    // The end and start solutions share no value, so a copy in either direction shows up in a
    // comparison.
    std::vector<float> endsol{7.0f, 8.0f, 9.0f};
    std::vector<float> pndsol{1.0f, 2.0f, 3.0f};
    // By default the data histogram is all good and the solution histogram is empty, so a test
    // changes the verdict through dnpfig alone.
    std::vector<int32_t> dnpfig = percent_ok(100), vnpfig = histogram({});
    multistep::accuracy_test_switches switches;
    // Both are written by mgacok. accok is also an input for the path method and must then be set
    // before the call.
    bool accok = false, accstp = false;

    // Fills a judgement from the current members, so set dnpfig and vnpfig before calling it. The
    // two solutions are reached through the judgement: mgacok's changes to them appear in endsol
    // and pndsol of the fixture, which must outlive it. tbcol has to match their length of 3.
    multistep::accuracy_judgement judgement(int32_t ksint = 1) {
        multistep::accuracy_judgement j;
        j.ksint = ksint;
        j.ksinta = ksint;
        j.dnpfig = dnpfig;
        j.vnpfig = vnpfig;
        j.tbcol = 3;
        j.endsol = endsol;
        j.pndsol = pndsol;
        j.minsil = 0.01f;
        return j;
    }

    // f goes in as the subinterval just finished and comes back as the one to run next. switches
    // is the fixture's own object, so a switch that has acted stays marked as done in later calls.
    run_state::outcome judge(const multistep::accuracy_judgement& j, multistep::subinterval_fractions& f) {
        return run_state::fresh_run([&] { mgacok(j, switches, f, accok, accstp, errmes); });
    }
};

// Walks the length rule through growth, reduction and both limits. An accepted run multiplies the
// length by 1 + (reached - required)/100. A rejected one uses the larger of 1/2.5 and
// (reached/required)/1.5. For 10 of 80 per cent the second is only 0.083, so 0.2 becomes 0.2/2.5 =
// 0.08.
TEST_F(AutomaticAccuracy, LengthsAfterTheVerdict) {
    struct length_case {
        const char* what;
        int32_t ok;          // components of 100 at the required figures
        float accpc;
        double sidone, silen;
        bool accepted;
        double next;  // the next (or the repeat's) length
    };
    // The expected lengths are compared exactly, so each expression has to widen the float factor
    // and multiply in an order that gives the same double. In the last row 0.02/2.5 = 0.008 lies
    // below minsil, and the result is 0.01f widened, not the double 0.01.
    const std::vector<length_case> cases{
        // 1 + (95 - 80)/100 in single precision: about 1.15.
        {"95 of 80 per cent", 95, 80.0f, 0.0, 0.25, true, static_cast<double>(1.15f) * 0.25},
        // max(0.2/2.5, (50/80) 0.2/1.5).
        {"50 of 80 per cent", 50, 80.0f, 0.0, 0.2, false, static_cast<double>(50.0f / 80.0f) * 0.2 / 1.5},
        // A low percentage shrinks by 2.5 at most.
        {"10 of 80 per cent", 10, 80.0f, 0.0, 0.2, false, 0.2 / 2.5},
        {"exactly the required", 80, 80.0f, 0.25, 0.25, true, 0.25},
        {"100 of 100 per cent grows by 2%", 100, 100.0f, 0.0, 0.25, true, 0.25 * static_cast<double>(1.02f)},
        {"the factor is capped at 2", 100, 0.0f, 0.0, 0.125, true, 0.25},
        {"the reduced length is raised to the minimum", 10, 80.0f, 0.0, 0.02, false,
         static_cast<double>(0.01f)},
    };
    for (const length_case& c : cases) {
        SCOPED_TRACE(c.what);
        dnpfig = percent_ok(c.ok);
        multistep::accuracy_judgement j = judgement();
        j.accpc = c.accpc;
        multistep::subinterval_fractions f{c.sidone, c.silen, c.sidone + c.silen};
        const auto o = judge(j, f);
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(accok, c.accepted) << o.out;
        EXPECT_FALSE(accstp);
        EXPECT_EQ(f.silen, c.next);
        // Acceptance moves sidone past the finished piece and lays the new length after it.
        // Rejection leaves sidone alone, so the repeat starts at the same point with a shorter
        // length.
        if (c.accepted) {
            EXPECT_EQ(f.sidone, c.sidone + c.silen);
            EXPECT_EQ(f.sitot, f.sidone + f.silen);
            EXPECT_TRUE(contains(o.out, " is sufficient - accuracy was ")) << o.out;
        } else {
            EXPECT_EQ(f.sidone, c.sidone);
            EXPECT_EQ(f.sitot, c.sidone + c.next);
            EXPECT_TRUE(contains(o.out, "Accuracy for subinterval 1 not sufficient - accuracy was ")) << o.out;
            EXPECT_TRUE(contains(o.out, " Reducing subinterval length from ")) << o.out;
        }
    }
    // The worked numbers themselves.
    dnpfig = percent_ok(95);
    // accpc is left at its default here. The expected 0.2875 = 0.25 x 1.15 and 0.08333 = 0.2 x
    // 0.625/1.5 both depend on that default being 80, so changing it breaks these two checks.
    multistep::subinterval_fractions f{0.0, 0.25, 0.25};
    judge(judgement(), f);
    EXPECT_NEAR(f.silen, 0.2875, 1e-7);
    dnpfig = percent_ok(50);
    f = {0.0, 0.2, 0.2};
    judge(judgement(), f);
    EXPECT_NEAR(f.silen, 0.0833333, 1e-7);
}

TEST_F(AutomaticAccuracy, WhatIsCounted) {
    // Data histogram 50 %, solution histogram 100 %: the criterion picks which one decides.
    dnpfig = percent_ok(50);
    vnpfig = percent_ok(100);
    struct count_case {
        char acctst;
        bool accepted;
    };
    // With 75 per cent required, 'd' sees 50 and fails, 's' sees 100 and passes, and 'b' sees 150
    // of 200, exactly 75, which is enough. The letter 'x' passes too, so it is not judged on the
    // data alone.
    for (const count_case& c : {count_case{'d', false}, count_case{'s', true}, count_case{'b', true},
                                count_case{'x', true}}) {
        SCOPED_TRACE(c.acctst);
        multistep::accuracy_judgement j = judgement();
        j.acctst = c.acctst;
        j.accpc = 75.0f;  // both together: 150 of 200
        multistep::subinterval_fractions f{0.0, 0.5, 0.5};
        judge(j, f);
        EXPECT_EQ(accok, c.accepted);
    }
    // Nothing counted at all: 100 %.
    dnpfig = histogram({});
    multistep::subinterval_fractions f{0.0, 0.5, 0.5};
    judge(judgement(), f);
    EXPECT_TRUE(accok);
}

TEST_F(AutomaticAccuracy, StartSolutionRestoredOrSaved) {
    dnpfig = percent_ok(10);
    multistep::subinterval_fractions f{0.0, 0.5, 0.5};
    judge(judgement(), f);
    ASSERT_FALSE(accok);
    EXPECT_EQ(endsol, (std::vector<float>{1.0f, 2.0f, 3.0f}));  // back to the start
    // The rejection has just overwritten endsol with the start values, so distinct ones are put
    // back. Otherwise the copy into pndsol could not be seen.
    endsol = {7.0f, 8.0f, 9.0f};
    dnpfig = percent_ok(100);
    f = {0.0, 0.25, 0.25};
    judge(judgement(), f);
    ASSERT_TRUE(accok);
    EXPECT_EQ(pndsol, (std::vector<float>{7.0f, 8.0f, 9.0f}));  // the next start
}

TEST_F(AutomaticAccuracy, TheLastSubinterval) {
    // A length that would overrun gets exactly what remains.
    multistep::subinterval_fractions f{0.5, 0.3, 0.8};
    auto o = judge(judgement(), f);
    EXPECT_TRUE(accok);
    EXPECT_EQ(f.sidone, 0.8);
    EXPECT_EQ(f.sitot, 1.0);
    // Written as a subtraction because 1.0 - 0.8 in doubles is slightly less than 0.2, and the
    // comparison is exact.
    EXPECT_EQ(f.silen, 1.0 - 0.8);
    EXPECT_TRUE(contains(o.out, " (hopefully the last subinterval).")) << o.out;
    // The subinterval that completes the simulation chooses nothing and saves nothing.
    pndsol = {1.0f, 2.0f, 3.0f};
    f = {0.8, 0.2, 1.0};
    o = judge(judgement(), f);
    EXPECT_TRUE(accok);
    EXPECT_EQ(f.sidone, 1.0);
    EXPECT_TRUE(contains(o.out, " (Now have completed the whole simulation.)")) << o.out;
    EXPECT_EQ(pndsol, (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

// The subinterval already has the minimum length and fails, so it cannot be shortened. What
// happens then depends on minsfl: the default asks for a stop through accstp, 'c' accepts the poor
// results and carries on, and an unknown letter ends the run with status 4.
TEST_F(AutomaticAccuracy, MinimumLength) {
    dnpfig = percent_ok(10);
    multistep::accuracy_judgement j = judgement();
    j.minsil = 0.1f;
    // Both lengths are 0.1f widened, to equal minsil exactly. The double 0.1 is slightly smaller
    // than that.
    multistep::subinterval_fractions f{0.0, static_cast<double>(0.1f), static_cast<double>(0.1f)};
    auto o = judge(j, f);
    EXPECT_FALSE(accok);
    EXPECT_TRUE(accstp);
    EXPECT_TRUE(contains(o.out, "minimum allowed length.")) << o.out;
    EXPECT_EQ(f.silen, static_cast<double>(0.1f));  // never shrinks further
    j.minsfl = 'c';
    // f is reused as the rejected call left it, with sidone still 0 and the length unchanged, so
    // the same subinterval is judged again under the new rule.
    o = judge(j, f);
    EXPECT_TRUE(accok);
    EXPECT_FALSE(accstp);
    EXPECT_TRUE(contains(o.out, "Accepting these results")) << o.out;
    EXPECT_EQ(f.sidone, static_cast<double>(0.1f));
    EXPECT_EQ(f.silen, static_cast<double>(0.1f));
    j.minsfl = 'q';
    o = judge(j, f);
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Unexpected MINSFL")) << o.out;
}

// For path the verdict comes in through accok and the histograms do not count: the second call is
// rejected although they show 100 per cent. The length changes by a fixed factor, 1.2 after
// success (0.25 to 0.3) and 0.6 after failure (0.25 to 0.15).
TEST_F(AutomaticAccuracy, PathAndUnjudgedSubintervals) {
    multistep::accuracy_judgement j = judgement();
    j.method = "path";
    accok = true;
    multistep::subinterval_fractions f{0.0, 0.25, 0.25};
    judge(j, f);
    EXPECT_TRUE(accok);
    EXPECT_EQ(f.silen, 0.25 * static_cast<double>(1.2f));
    EXPECT_EQ(pndsol, (std::vector<float>{1.0f, 2.0f, 3.0f}));  // path keeps its own start
    accok = false;
    f = {0.0, 0.25, 0.25};
    auto o = judge(j, f);
    EXPECT_FALSE(accok);
    EXPECT_EQ(f.silen, 0.25 * static_cast<double>(0.6f));
    EXPECT_FALSE(contains(o.out, "accuracy was")) << o.out;
    j = judgement();
    // With rtsiok false the full histograms do not help either. The subinterval is rejected with
    // the fixed factor 0.6, and endsol must hold the start solution afterwards.
    j.rtsiok = false;
    f = {0.0, 0.25, 0.25};
    o = judge(j, f);
    EXPECT_FALSE(accok);
    EXPECT_EQ(f.silen, 0.25 * static_cast<double>(0.6f));
    EXPECT_EQ(endsol, pndsol);
}

// Each switch forces one rejection of a subinterval that would pass on its figures. failsi is
// matched with ksint, failsia with ksinta, and faillast with the subinterval that reaches the end
// of the simulation.
TEST_F(AutomaticAccuracy, CommandLineSwitchesActOnce) {
    switches.failsi_set = true;
    switches.failsi = 2;
    multistep::subinterval_fractions f{0.25, 0.25, 0.5};
    auto o = judge(judgement(2), f);
    EXPECT_FALSE(accok);
    EXPECT_TRUE(switches.failsi_done);
    EXPECT_TRUE(contains(o.out, "deemed not sufficiently accurate (command line)")) << o.out;
    f = {0.25, 0.25, 0.5};
    judge(judgement(2), f);
    EXPECT_TRUE(accok);  // the repeat passes
    // Deemed inaccurate with twice the figures required: the repeat would be longer than
    // what remains of the simulation, and is cut to it.
    switches = {};
    switches.failsi_set = true;
    switches.failsi = 2;
    multistep::accuracy_judgement twice = judgement(2);
    // Reached over required is 100/50 = 2, so the reduction rule gives 0.25 x 2/1.5 = 0.333, while
    // only 0.25 remains after 0.75.
    twice.accpc = 50.0f;
    f = {0.75, 0.25, 1.0};
    judge(twice, f);
    EXPECT_FALSE(accok);
    EXPECT_EQ(f.silen, 0.25);
    EXPECT_EQ(f.sitot, 1.0);
    switches = {};
    switches.faillast_set = true;
    f = {0.75, 0.25, 1.0};
    o = judge(judgement(4), f);
    EXPECT_FALSE(accok);
    EXPECT_TRUE(contains(o.out, "(would have been the last)")) << o.out;
    f = {0.75, 0.25, 1.0};
    judge(judgement(5), f);
    EXPECT_TRUE(accok);
    switches = {};
    switches.failsia_set = true;
    switches.failsia = 7;
    multistep::accuracy_judgement j = judgement(3);
    // ksint stays at 3 in both calls and only ksinta moves from 7 to 8, which shows which of the
    // two numbers the switch looks at.
    j.ksinta = 7;
    f = {0.5, 0.25, 0.75};
    judge(j, f);
    EXPECT_FALSE(accok);
    j.ksinta = 8;
    f = {0.5, 0.25, 0.75};
    judge(j, f);
    EXPECT_TRUE(accok);
}

// Adds a scratch directory and a real text unit, for the cases where the verdict also changes
// files on disk.
class AccuracyFiles : public AutomaticAccuracy {
protected:
    test_support::scratch_dir dir;

    // Returns a unit that is still open and positioned after the last line written, as it would be
    // after a report. The replace status drops the text of an earlier case, since every case uses
    // the same file name.
    int32_t open_xac(const std::vector<std::string>& lines) {
        const std::string name = dir.file("run.xac");
        std::ofstream(name) << "";
        int32_t unit = 0;
        std::string desc = "SLXUN ";
        kvuni2("new", unit, desc, errmes);
        units::open_options o;
        o.status = units::file_status::replace;
        EXPECT_EQ(units::open(unit, name, o), 0) << units::message();
        for (const std::string& l : lines) units::write_line(unit, l);
        return unit;
    }

    // The unit is closed before the file is read, so that everything written has reached the disk.
    // Nothing can be written to it afterwards, so call this last.
    std::string contents(int32_t unit) {
        units::close(unit, units::close_mode::keep);
        std::ifstream in(dir.file("run.xac"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// The third report lets a test see that a cut at heading 2 removes everything to the end of the
// file, not just one report.
const std::vector<std::string> three_reports{
    " Gragg's Method.",
    "",
    " ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 1.",
    " first",
    "",
    " ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 2.",
    " second",
    "",
    " ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 3.",
    " third",
};

TEST_F(AccuracyFiles, RejectedReportCutFromTheXacFile) {
    dnpfig = percent_ok(10);
    struct cut_case {
        int32_t ksint;
        std::string kept;
    };
    // No xac_offset is given, so the cut is found by searching for the heading of subinterval
    // ksint. For 2 the text before that heading stays, its blank line included. For 1 the method
    // line goes as well, and the file begins with the note about the redone subinterval.
    for (const cut_case& c :
         {cut_case{2, "\n ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 1.\n first\n\n"},
          cut_case{1, ""}}) {
        SCOPED_TRACE(c.ksint);
        multistep::accuracy_judgement j = judgement(c.ksint);
        j.slxop = true;
        j.slxun = open_xac(three_reports);
        multistep::subinterval_fractions f{0.25, 0.25, 0.5};
        const auto o = judge(j, f);
        ASSERT_EQ(o.status, -1) << o.out;
        ASSERT_FALSE(accok);
        const std::string text = contents(j.slxun);
        const std::string head = c.ksint == 1 ? "" : " Gragg's Method.\n";
        EXPECT_TRUE(text.starts_with(head + c.kept + " [Next subinterval was redone. Subinterval length reduced to "))
            << text;
        EXPECT_FALSE(contains(text, c.ksint == 1 ? "Method." : "number 2.")) << text;
        EXPECT_FALSE(contains(text, "third")) << text;
        std::string desc;
        // Pairs with the "new" request in open_xac before the next case asks for a unit.
        kvuni2("end", j.slxun, desc, errmes);
    }
    // With debug option 75 nothing is backed up.
    mgdebg::debg(75) = 1;
    multistep::accuracy_judgement j = judgement(2);
    j.slxop = true;
    j.slxun = open_xac(three_reports);
    multistep::subinterval_fractions f{0.25, 0.25, 0.5};
    judge(j, f);
    EXPECT_TRUE(contains(contents(j.slxun), "third"));
}

TEST_F(AccuracyFiles, CutAtTheAttemptsStart) {
    // Everything the attempt wrote goes, the blank lines before its heading included.
    dnpfig = percent_ok(10);
    multistep::accuracy_judgement j = judgement(2);
    j.slxop = true;
    j.slxun = open_xac({" Gragg's Method.", " ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 1.", " first"});
    // The offset has to be taken after the first report and before the attempt writes anything.
    // The cut then falls exactly there and also removes the two blank lines, which a search for
    // the heading would leave behind.
    ASSERT_EQ(units::position(j.slxun, j.xac_offset), 0);
    for (const char* l : {"", "", " ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 2.", " second"}) {
        units::write_line(j.slxun, l);
    }
    multistep::subinterval_fractions f{0.25, 0.25, 0.5};
    judge(j, f);
    ASSERT_FALSE(accok);
    const std::string text = contents(j.slxun);
    EXPECT_TRUE(text.starts_with(" Gragg's Method.\n ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 1.\n first\n [Next "
                                 "subinterval was redone."))
        << text;
}

TEST_F(AccuracyFiles, MissingHeadingStops) {
    dnpfig = percent_ok(10);
    multistep::accuracy_judgement j = judgement(3);
    j.slxop = true;
    // The file has no heading for subinterval 3 and no offset is recorded, so there is no place to
    // cut. The run stops with status 4 instead of leaving a rejected report in the file.
    j.slxun = open_xac({" Gragg's Method.", " ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 1."});
    multistep::subinterval_fractions f{0.5, 0.25, 0.75};
    const auto o = judge(j, f);
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Problem backing up on XAC file")) << o.out;
}

TEST_F(AccuracyFiles, OneLogLinePerAcceptedSubinterval) {
    const std::string aal = dir.file("run.aal");
    std::ofstream(aal) << "";
    multistep::accuracy_judgement j = judgement(1);
    j.doaal = true;
    j.aalfil = aal;
    multistep::subinterval_fractions f{0.0, 0.5, 0.5};
    judge(j, f);
    dnpfig = percent_ok(10);
    j = judgement(2);
    j.doaal = true;
    j.aalfil = aal;
    f = {0.5, 0.5, 1.0};
    judge(j, f);  // rejected: no line
    dnpfig = percent_ok(100);
    j = judgement(2);
    j.doaal = true;
    j.aalfil = aal;
    f = {0.5, 0.5, 1.0};
    judge(j, f);
    std::ifstream in(aal);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with(" Subinterval 1. Completed 50")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with(" Subinterval 2. Completed 100")) << lines[1];
    EXPECT_TRUE(contains(lines[1], " percent. ")) << lines[1];
    EXPECT_EQ(lines[1].back() == ' ', false);
}

}  // namespace
