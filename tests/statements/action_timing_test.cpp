// Timing of single actions, the list of the slowest submatrices and the report of the
// longest actions of each kind.
#include <gtest/gtest.h>

#include <string>

#include "base/clock.h"
#include "base/mgrun1.h"
#include "statement_model.h"
#include "statements/action_timing.h"

namespace {

using run_state::contains;
using run_state::run;

// Statements: 1 formula 1 (for C1, in the MIR file), 2 formula 2 (from condensation),
// 3 equation 1 "E_one", 4 formula 3 (no coefficient), 5 update 1 of C2, 6 equation 2 "E_two".
class ActionTiming : public statement_model::test {
protected:
    void SetUp() override {
        statement_model::test::SetUp();
        statement_model::add_coefficients({{"C1", {}}, {"C2", {}}});
        statement_model::add_variables({{"xa", {}}, {"xb", {}}});
        auto& m = mrmgcom1::vars();
        m.numig = m.mmnig = 6;
        m.igtp = {"fm", "fm", "eq", "fm", "ud", "eq"};
        m.igtbn = {1, 2, 1, 3, 1, 2};
        m.iglno = {10, 20, 30, 40, 50, 60};
        m.numfm = m.mmnfm = 3;
        m.fmlscn = {1, 2, 0};
        m.fmtp = {"u", "e", "u"};
        m.numeq = m.mmneq = 2;
        m.eqnam = {fixed::make("E_one", 20), fixed::make("E_two", 20)};
        m.numud = m.mmnud = 1;
        m.udlscn = {2};
        m.vcbseq = {2, 1};
        m.fmcputime.assign(3, 0.0f);
        auto& t = action_timing::vars();
        t.vcbscputime.assign(2, 0.0f);
        t.csudcputime.assign(2, 0.0f);
    }

    // Ends an action of kind acttp that took about `seconds` of CPU time.
    std::string end_action(const char* acttp, float seconds, int32_t igno, int32_t vcno) {
        double now = 0.0;
        kvcpud(now, errmes);
        return run([&] { mgcpu1act(acttp, now - seconds, igno, vcno, errmes); }).out;
    }

    std::string text(const char* acttp, int32_t igno, const char* varname) {
        std::string s(256, '?');
        mgcpu1actstring(acttp, igno, varname, s, errmes);
        return std::string(fixed::trim(s));
    }
};

TEST_F(ActionTiming, TimeText) {
    const std::pair<float, const char*> rows[] = {
        {0.0f, "zero"}, {0.00004f, "less than 0.0001"}, {1.23456f, "1.2346"}, {2.5f, "2.5000"}, {1234.5f, "1234.5000"}};
    for (const auto& [seconds, expected] : rows) {
        std::string s(20, '?');
        mgcpu1actcpustring(seconds, s, errmes);
        EXPECT_EQ(fixed::trim(s), expected) << seconds;
    }
}

TEST_F(ActionTiming, WhatEachActionIs) {
    EXPECT_EQ(text("fm", 1, ""), "Formula for \"C1\" at line number 10");
    EXPECT_EQ(text("fm", 2, ""), "Formula for \"C2\" (introduced in condensation)");
    EXPECT_EQ(text("fm", 4, ""), "Formula at line number 40");
    EXPECT_EQ(text("sm", 3, "xa"), "Submat. Var \"xa\" eq \"E_one\"");
    EXPECT_EQ(text("bs", 6, "xb"), "Bsolve. Var \"xb\" eq \"E_two\"");
    EXPECT_EQ(text("ud", 2, ""), "Update of Coefficient \"C2\"");
    // Another formula kind gives a blank text; another action kind leaves the text alone.
    mrmgcom1::vars().fmtp(1) = "x";
    EXPECT_EQ(text("fm", 1, ""), "");
    std::string s = "unchanged";
    mgcpu1actstring("zz", 1, "", s, errmes);
    EXPECT_EQ(s, "unchanged");
}

TEST_F(ActionTiming, EndOfOneActionStoresAndPrintsItsTime) {
    std::string out = end_action("fm", 2.0f, 1, 0);
    EXPECT_TRUE(contains(out, " [CPU 2.0") && contains(out, " sec. Formula for \"C1\" at line number 10.]")) << out;
    EXPECT_NEAR(mrmgcom1::vars().fmcputime(1), 2.0f, 0.05f);

    out = end_action("ud", 3.0f, 5, 0);
    EXPECT_TRUE(contains(out, " sec. Update of Coefficient \"C2\".]")) << out;
    EXPECT_NEAR(action_timing::vars().csudcputime(2), 3.0f, 0.05f);

    out = end_action("bs", 1.0f, 6, 2);
    EXPECT_TRUE(contains(out, "Bsolve. Var \"xb\" eq \"E_two\".]")) << out;
    EXPECT_NEAR(action_timing::vars().vcbscputime(2), 1.0f, 0.05f);

    // A kind on several threads is timed by the wall clock.
    mgrun1::vars().numthreadsforsm = 2;
    const double start = kvwalltime() - 4.0;
    out = run([&] { mgcpu1act("sm", start, 3, 1, errmes); }).out;
    EXPECT_TRUE(contains(out, " [Elapsed 4.0") && contains(out, "Submat. Var \"xa\" eq \"E_one\".]")) << out;
}

TEST_F(ActionTiming, SlowestSubmatricesAreKept) {
    auto& t = action_timing::vars();
    // Eleven growing times: the first ten fill the list, the eleventh replaces the smallest.
    for (int32_t i = 1; i <= 11; ++i) end_action("sm", static_cast<float>(i), i % 2 == 1 ? 3 : 6, 1 + i % 2);
    float smallest = 100.0f;
    for (const auto& slot : t.smtopcpuinfo) smallest = std::min(smallest, slot.cputime);
    EXPECT_NEAR(smallest, 2.0f, 0.05f);
    EXPECT_NEAR(t.minsmtopcputime, 2.0f, 0.05f);
    EXPECT_NEAR(t.smtopcpuinfo[0].cputime, 11.0f, 0.05f);  // took the first entry's slot
    EXPECT_EQ(t.smtopcpuinfo[0].eqno, 1);
    // A time not above the smallest does not enter.
    end_action("sm", 1.0f, 3, 1);
    EXPECT_NEAR(t.minsmtopcputime, 2.0f, 0.05f);

    const std::string report = run([&] { mgcpu1act("sm", 0.0, -1, 0, errmes); }).out;
    EXPECT_TRUE(contains(report, "Longest 10 Submatrix CPU times follow.")) << report;
    EXPECT_TRUE(contains(report, "End of report of longest 10 CPU times.")) << report;
    EXPECT_LT(report.find(" [CPU 11.0"), report.find(" [CPU 10.0")) << report;
    EXPECT_TRUE(contains(report, "Submat. Var \"xa\" eq \"E_two\".]")) << report;
    // The reported times are passed over: a second report is empty.
    EXPECT_EQ(run([&] { mgcpu1act("sm", 0.0, -1, 0, errmes); }).out, "");
    // The minimum recorded before the report still guards the list.
    end_action("sm", 1.5f, 3, 1);
    EXPECT_NEAR(t.minsmtopcputime, 2.0f, 0.05f);
    end_action("sm", 5.0f, 3, 1);
    EXPECT_NEAR(t.smtopcpuinfo[static_cast<std::size_t>(0)].cputime, -11.0f, 0.05f);
    EXPECT_LT(t.minsmtopcputime, -10.0f);  // the most negative slot is replaced next
}

TEST_F(ActionTiming, ReportOfTheLongestFormulas) {
    auto& m = mrmgcom1::vars();
    m.fmcputime = {0.5f, 2.0f, 2.0f};
    const auto o = run([&] { mgcpu1act("fm", 0.0, -1, 0, errmes); });
    EXPECT_EQ(o.out,
              " \n"
              " Longest 3 Formula CPU times follow.\n"
              "  [CPU 2.0000 sec. Formula at line number 40.]\n"
              "  [CPU 2.0000 sec. Formula for \"C2\" (introduced in condensation).]\n"
              "  [CPU 0.5000 sec. Formula for \"C1\" at line number 10.]\n"
              " End of report of longest 3 CPU times.\n"
              "  \n");
    EXPECT_EQ(m.fmcputime(2), -2.0f);
    EXPECT_EQ(run([&] { mgcpu1act("fm", 0.0, -1, 0, errmes); }).out, "");

    // Backsolves name the equation that backsolves the variable; updates the coefficient.
    action_timing::vars().vcbscputime = {0.25f, 0.0f};
    action_timing::vars().csudcputime = {0.0f, 1.0f};
    EXPECT_TRUE(contains(run([&] { mgcpu1act("bs", 0.0, -1, 0, errmes); }).out,
                         "  [CPU 0.2500 sec. Bsolve. Var \"xa\" eq \"E_two\".]\n"));
    EXPECT_TRUE(contains(run([&] { mgcpu1act("ud", 0.0, -1, 0, errmes); }).out,
                         " Longest 1 Update CPU times follow.\n  [CPU 1.0000 sec. Update of Coefficient \"C2\".]\n"));
}

TEST_F(ActionTiming, UnknownKindIsAnInternalError) {
    double start = 0.0;
    auto o = run_state::must_stop([&] { mgicpu1act("xx", start, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Unexpected ACTTP: xx")) << o.out;
    o = run_state::fresh_run([&] { mgcpu1act("eq", 0.0, 0, 0, errmes); });
    EXPECT_EQ(o.status, 4);
}

}  // namespace
