// The frame of a run with complementarities: the switch to the approximate run's Euler
// settings and back to the user's, the closure and shocks given back to later subintervals,
// the presetting of the closure for the complementarities' own variables, and the lookup of
// pre-simulation levels values.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/cpch1.h"
#include "complementarity/closure_presetting.h"
#include "complementarity/cp_blocks.h"
#include "complementarity/levels_lookup.h"
#include "complementarity/run_switch.h"
#include "support/run_state.h"

namespace {

using complementarity::mgcppr;
using complementarity::run_settings;
using run_state::contains;

class RunControl : public run_state::test {
protected:
    std::string errmes = std::string(70, ' ');
};

// Gives fresh settings that differ from the Euler ones in the fields checked after the switch, so
// a field mgcppr fails to change is noticed.
run_settings users() {
    run_settings r;
    r.method = "gragg ";
    r.nmstsl = 3;
    r.mstsl = {2, 4, 6};
    r.nmstps = 4;
    r.extrap = true;
    r.autacc = true;
    r.svef = true;
    r.dowr = true;
    r.dods = true;
    return r;
}

TEST_F(RunControl, TheApproximateRunIsEulerOverTheUsersStepsAndTheAccurateRunGetsThemBack) {
    struct row {
        int32_t cpstar;
        bool cpskac, wtalls;
        int32_t steps, nmstps;
        bool dowr;
    };
    // A cpstar of -1 asks for the sum of the user's step counts, 2 + 4 + 6 = 12, while 5 is taken
    // as the count itself. With cpskac false, nmstps drops from 4 to 1, and dowr is turned off
    // unless wtalls is set.
    const row rows[] = {
        {-1, false, false, 12, 1, false},  // the total of 2, 4 and 6
        {5, false, true, 5, 1, true},      // "steps_approx_run = 5"; writes at all steps
        {-1, true, false, 12, 4, true},    // no accurate run: slots and WRITE flags left alone
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.cpstar);
        run_state::reset_all();
        process_exit::throw_on_exit();
        run_settings s = users();
        s.wtalls = r.wtalls;
        // This has to come before the first mgcppr call: "approx" overwrites method, nmstsl, mstsl
        // and autacc in s, and after that the user's values are no longer there to save.
        complementarity::save_user_settings(s.method, s.nmstsl, s.mstsl, true, s.autacc);
        const auto o = run_state::run([&] { mgcppr("approx", r.cpstar, r.cpskac, s, errmes); });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(s.method, "euler ");
        EXPECT_EQ(s.nmstsl, 1);
        EXPECT_EQ(s.mstsl[0], r.steps);
        EXPECT_EQ(s.nmstps, r.nmstps);
        EXPECT_FALSE(s.autacc);
        EXPECT_FALSE(s.extrap);
        EXPECT_EQ(s.dowr, r.dowr);
        EXPECT_TRUE(contains(o.out, "===> Beginning approximate complementarity run (" + std::to_string(r.steps) + "-step Euler).")) << o.out;
        const auto b = run_state::run([&] { mgcppr("accurate", r.cpstar, r.cpskac, s, errmes); });
        ASSERT_EQ(b.status, -1) << b.out;
        const run_settings u = users();
        EXPECT_EQ(s.method, u.method);
        EXPECT_EQ(s.nmstsl, 3);
        EXPECT_EQ(s.mstsl, u.mstsl);
        EXPECT_EQ(s.nmstps, 4);
        EXPECT_TRUE(s.extrap);
        EXPECT_TRUE(s.autacc);
        EXPECT_TRUE(s.dowr);
        // svef is the one flag checked here that does not come back: users() sets it true, yet it
        // must be false once the accurate calculation begins.
        EXPECT_FALSE(s.svef);
        EXPECT_TRUE(contains(b.out, "===> Beginning accurate complementarity calculation.")) << b.out;
    }
}

TEST_F(RunControl, TheFirstSubintervalRefusesOldEquationsFilesAndNoLevels) {
    struct row {
        bool usoebc, dolev;
        int32_t ksinta;
        const char* error;
    };
    // The third row repeats the usoebc of the first with ksinta 2 and has to pass. A null error
    // marks a row whose call must return.
    const row rows[] = {
        {true, true, 1, "E-Using old Eq/BCV not allowed with complementarities"},
        {false, false, 1, "E-Ignoring levels results not allowed with complementarities"},
        {true, false, 2, nullptr},  // checked in the first subinterval only
    };
    for (const row& r : rows) {
        run_state::reset_all();
        process_exit::throw_on_exit();
        run_settings s = users();
        s.usoebc = r.usoebc, s.dolev = r.dolev, s.ksinta = r.ksinta;
        const auto o = run_state::run([&] { mgcppr("approx", -1, false, s, errmes); });
        if (r.error == nullptr) {
            EXPECT_EQ(o.status, -1) << o.out;
        } else {
            EXPECT_EQ(o.status, 1);
            EXPECT_TRUE(contains(o.out, r.error)) << o.out;
        }
    }
    run_settings s = users();
    // The word lacks only its last letter, so mgcppr must not accept a mere beginning of
    // "accurate".
    const auto o = run_state::must_stop([&] { mgcppr("accurat", -1, false, s, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected WHICH"));
}

TEST_F(RunControl, LaterSubintervalsGetTheApproximateRunsClosureAndShocksBack) {
    // Three condensed variables of 2, 3 and 1 components.
    const std::vector<int32_t> cvcncp{2, 3, 1};
    std::vector<int32_t> excmp(3, -1), endcmp(3, -1), shcomp(3, -1), exlst(6, 0), endlst(6, 0), shlst(6, 0);
    complementarity::closure_lists l{excmp, endcmp, shcomp, exlst, endlst, shlst};
    // The strings hold one character per component, in variable order. With sizes 2, 3 and 1 the
    // closure splits into xx, nxn and n, giving 2, 1 and 0 exogenous components and 0, 2 and 1
    // endogenous ones. The shocks split into yn, nnn and n, so only the first variable has a
    // shocked component.
    const auto o = run_state::run([&] { complementarity::mgcpep("xxnxnn", "ynnnnn", cvcncp, l, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(excmp, (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(endcmp, (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(shcomp, (std::vector<int32_t>{1, 0, 0}));
    // Whole variables take no list entries; the partly chosen ones list their components.
    EXPECT_EQ(l.texlst, 1);
    // List entries number components within their own variable, from 1: the x of nxn is entered as
    // 2, although it is the fourth character of the whole string.
    EXPECT_EQ(exlst[0], 2);
    EXPECT_EQ(l.tndlst, 2);
    EXPECT_EQ(endlst[0], 1);
    EXPECT_EQ(endlst[1], 3);
    EXPECT_EQ(l.tshlst, 1);
    EXPECT_EQ(shlst[0], 1);
    for (const auto& [x, s, error] : std::vector<std::array<const char*, 3>>{
             {"xxuxnn", "ynnnnn", "E-Unexpected CPXNAP character u"}, {"xxnxnn", "ynnnan", "E-Unexpected CPSHAP character a"}}) {
        const auto bad = run_state::must_stop([&] { complementarity::mgcpep(x, s, cvcncp, l, errmes); });
        EXPECT_TRUE(contains(bad.out, error)) << bad.out;
    }
}

// A model of five variables: 1 pFarm (2 components), 2 $del_Comp (1), 3 sFarm (2), 4 the
// dummy (2), 5 a condensed-out variable; the condensed system has the first four.
struct presetting_case {
    std::vector<std::string> vcnam{"pFarm", "$del_Comp", "sFarm", "dumFarm", "qGone"};
    std::string vcstat = "ccccs";
    // The second name differs from its counterpart in vcnam by case alone, so matching the two
    // lists by name works only if case is disregarded.
    std::vector<std::string> cvcnam{"pFarm", "$DEL_COMP", "sFarm", "dumFarm"};
    std::vector<int32_t> cvcncp{2, 1, 2, 2};
    std::vector<std::array<int32_t, 11>> cpint{{0, 0, 1, 3, 0, 0, 4, 99, 0, -7, 0}};
    complementarity::presetting_model model(int32_t numcp) {
        return {numcp, cpint, vcnam, vcstat, cvcnam, {}};
    }
};

TEST_F(RunControl, ThePresettingFixesTheComplementaritiesOwnVariables) {
    presetting_case p;
    std::vector<int32_t> excmp(4, 9), endcmp(4, 9);
    // The call skips 2 characters and sets one for each of the 2 + 1 + 2 + 2 = 7 components, which
    // ends at position 9. The question marks before and after that range must survive.
    std::string subset = "??" + std::string(7, '?') + "?";
    const auto o = run_state::run([&] { mgcpbc(p.model(1), p.cvcncp, excmp, endcmp, 9, 2, subset, true, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    // Split by variable, the seven characters are uu, x, nn and xx. The components of pFarm,
    // marked u, count in neither excmp nor endcmp.
    EXPECT_EQ(subset, "??uuxnnxx?");
    EXPECT_EQ(excmp, (std::vector<int32_t>{0, 1, 0, 2}));
    EXPECT_EQ(endcmp, (std::vector<int32_t>{0, 0, 2, 0}));
    EXPECT_TRUE(contains(o.out, " (All components of complementarity variable \"dumFarm\"\n   automatically set exogenous.)")) << o.out;
    EXPECT_TRUE(contains(o.out, " (All components of complementarity variable \"sFarm\"\n   automatically set endogenous.)"));
    // Without complementarities it only clears.
    std::string plain = "?????????";
    std::vector<int32_t> e1(4, 9), e2(4, 9);
    // iscmdf is false here and the call must still return, so the demand for a Command file holds
    // only when there are complementarities.
    mgcpbc(p.model(0), p.cvcncp, e1, e2, 9, 2, plain, false, errmes);
    EXPECT_EQ(plain, "??uuuuuuu");
    EXPECT_EQ(e1, (std::vector<int32_t>(4, 0)));
}

TEST_F(RunControl, ThePresettingStops) {
    struct row {
        bool iscmdf;
        int32_t dsset;
        char dummy_status;
        const char* error;
        int status;
    };
    // With nothing skipped, the seven components need exactly 7 characters, so 6 is the largest
    // size that must be refused.
    const row rows[] = {
        {false, 7, 'c', "E-Command file must be used", 1},
        {true, 6, 'c', "E-DSSET not large enough", 4},
        {true, 7, 'b', "E-Complementarity variable condensed out", 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.error);
        run_state::reset_all();
        process_exit::throw_on_exit();
        presetting_case p;
        // Only the status changes. dumFarm still stands in cvcnam, so the stop has to come from
        // vcstat and not from a failed search for the name.
        p.vcstat[3] = r.dummy_status;
        std::vector<int32_t> excmp(4), endcmp(4);
        std::string subset(7, ' ');
        const auto o = run_state::must_stop([&] { mgcpbc(p.model(1), p.cvcncp, excmp, endcmp, r.dsset, 0, subset, r.iscmdf, errmes); });
        EXPECT_EQ(o.status, r.status);
        EXPECT_TRUE(contains(o.out, r.error)) << o.out;
        if (r.dummy_status == 'b') {
            EXPECT_TRUE(contains(o.out, "But variable \"dumFarm\" is not in the condensed system.")) << o.out;
        }
    }
}

TEST_F(RunControl, LevelsValuesComeFromTheVariablesBlockOfThePackedArray) {
    // Variables: 1 (status c, levels coefficient 11, 2 components), 2 (condensed out, 3), 3 (b,
    // no levels coefficient), 4 (c, levels coefficient 14, 3 components).
    const std::string vcstat = "cobc";
    // Variables 2 and 3 take no room in levar, so the block of variable 4 starts right after the 2
    // values of variable 1. Counting their 3 and 4 components as well would give offset 9, beyond
    // the five values.
    const std::vector<int32_t> ncp{2, 3, 4, 3}, vclev{11, 12, 0, 14};
    std::vector<int32_t> csdif(14, 0);
    csdif[10] = 1, csdif[13] = 4;
    const complementarity::levels_layout layout{vcstat, ncp, vclev, csdif};
    const std::vector<float> levar{1.5f, 2.5f, 10.0f, 20.0f, 30.0f};
    std::vector<double> rcmemx(5, -1.0);
    const std::vector<int32_t> chosen{3, 1};
    // A skip of 1 leaves rcmemx[0] alone and fills the next three elements. The later call with a
    // component list writes in list order, so components 3 and 1 give 30 and then 10.
    mgcplv(14, false, 3, levar, rcmemx, 1, layout, {}, errmes);
    EXPECT_EQ(rcmemx, (std::vector<double>{-1.0, 10.0, 20.0, 30.0, -1.0}));
    mgcplv(14, true, 2, levar, rcmemx, 0, layout, chosen, errmes);
    EXPECT_EQ(rcmemx[0], 30.0);
    EXPECT_EQ(rcmemx[1], 10.0);
    struct row {
        int32_t csno, ncomp, skip;
        const char* error;
    };
    // Coefficient 12 still has a csdif of 0, so it is the levels value of no variable. In the
    // second row, 3 skipped places and 3 values need 6 elements where rcmemx has 5.
    const row rows[] = {{12, 1, 0, "E-Unexpected CSDIF"}, {14, 3, 3, "E-DRCMX too small"}};
    for (const row& r : rows) {
        const auto o = run_state::must_stop([&] { mgcplv(r.csno, false, r.ncomp, levar, rcmemx, r.skip, layout, {}, errmes); });
        EXPECT_TRUE(contains(o.out, r.error)) << o.out;
    }
    // layout was built before this write, so the case relies on it seeing csdif itself. With a
    // copy, the call would stop at the csdif check again and never reach the search.
    csdif[11] = 2;  // the levels value of a variable that is not in the array
    const auto o = run_state::must_stop([&] { mgcplv(12, false, 1, levar, rcmemx, 0, layout, {}, errmes); });
    EXPECT_TRUE(contains(o.out, "E-VCSN not found in VCLEV")) << o.out;
}

}  // namespace
