// The states of a complementarity's components: the state of every difference against its
// bounds, the crossing fraction of a step against an independent root search, the redo decision,
// the reports and checks of the subinterval's and the simulation's end, the state table, and the
// closure and shocks that drive the accurate run to the approximate run's states.
#include "complementarity/component_states.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/cpdbl2.h"
#include "base/cplog2.h"
#include "base/cplog9.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "complementarity/cp_blocks.h"
#include "support/run_state.h"

namespace {

using complementarity::component_state;
using complementarity::component_tables;
using complementarity::component_values;
using complementarity::mgcps1;
using run_state::contains;

// Formats through the same m_str library that the expected report texts rely on, so a test
// compares values and not a number layout of its own.
std::string re(float x) { return m_str::s2c(m_str::str_from_re(x)); }

// A complementarity over one set of n components in a condensed system of four variables:
// 1 "tariff" (1 component, shocked exogenous), 2 the variable (n), 3 the expression (n), 4 the dummy (n).
struct one_complementarity {
    int32_t n;
    // These vectors are assigned into v again on every call, so a test may edit or clear them
    // right up to the call.
    std::vector<int32_t> cvcncp, colbfc, cmpwk1;
    std::vector<double> xpre, epre, xpst, epst, lpre, lpst, upre, upst;
    component_values v;
    component_tables t;
    std::string store;

    // Starts from the approximate run's closure: the dummy is exogenous, the variable and the
    // expression are endogenous, and only the tariff is shocked.
    explicit one_complementarity(int32_t count, char kind = 'L') : n(count) {
        cvcncp = {1, n, n, n};
        // Number of columns before each variable's first one. With n = 3 this is 0, 1, 4, 7, so
        // component k of the variable sits in column 1 + k.
        colbfc = {0, 1, 1 + n, 1 + 2 * n};
        for (int32_t k = 1; k <= n; ++k) cmpwk1.push_back(k);
        xpre.assign(n, 0.0), epre.assign(n, 0.0), xpst.assign(n, 0.0), epst.assign(n, 0.0);
        lpre.assign(n, 0.0), lpst.assign(n, 0.0), upre.assign(n, 0.0), upst.assign(n, 0.0);
        v.cpname = "QuotaFlor";
        v.cptp = kind;
        // Positions in the condensed system, counted from 1 as in cvcncp and colbfc.
        v.cpvcvn = 2, v.cpecvn = 3, v.cpdcvn = 4;
        v.cpvcnm = "lvImport";
        v.n[0] = n;
        // One letter per column, x for exogenous and n for endogenous. With n = 2 it reads
        // "xnnnnxx". The counts in excmp and endcmp below have to agree with these letters, and
        // those in shcomp with the y letters of shenv.
        t.xnenv = "x" + std::string(2 * n, 'n') + std::string(n, 'x');
        t.shenv = "y" + std::string(3 * n, 'n');
        t.excmp = {1, 0, 0, n};
        t.endcmp = {0, n, n, 0};
        t.shcomp = {1, 0, 0, 0};
        // Holds one value per y in shenv, in column order; here only the tariff's.
        t.shock = {5.0f};
        store.assign(n, ' ');
        // Points into this very object, so use the object in place: a copy would still point at
        // the store of the one it was copied from.
        t.cpcst = &store;
    }
    // For tests that look at errmes or expect the call to stop; the other overload is for calls
    // that must return normally.
    void call(std::string_view action, std::string& errmes) {
        v.cvcncp = cvcncp, v.colbfc = colbfc, v.cmpwk1 = cmpwk1;
        v.c1pre = xpre, v.e1pre = epre, v.c1pst = xpst, v.e1pst = epst;
        v.lbpre = lpre, v.lbpst = lpst, v.ubpre = upre, v.ubpst = upst;
        mgcps1(action, v, t, errmes);
    }
    // A status of -1 means that the call returned without stopping the program. On any other
    // status the expectation fails and prints the output.
    std::string call(std::string_view action) {
        std::string errmes(70, ' ');
        const auto o = run_state::run([&] { call(action, errmes); });
        EXPECT_EQ(o.status, -1) << o.out;
        return o.out;
    }
};

// The fixture is set up once per test, so tests that loop over rows repeat reset_all and
// throw_on_exit to keep one row's global state out of the next.
class ComponentStates : public run_state::test {};

TEST_F(ComponentStates, StateOfEveryDifferenceAgainstItsBounds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct row {
        char kind;
        double d;
        float l, u;
        int32_t state;
    };
    // A difference exactly on a bound belongs to state 2: for 'L', 0.0 against 0 gives 2 and
    // 7.99999 against 8 gives 1. The NaN row pins state 3 as the outcome when no comparison holds,
    // and an unknown kind gives 0.
    const row rows[] = {
        {'L', -0.5, 0.0f, 0.0f, 1}, {'L', 0.0, 0.0f, 0.0f, 2},   {'L', 3.0, 0.0f, 0.0f, 2},  {'L', 7.99999, 8.0f, 0.0f, 1},
        {'U', 1.0, 0.0f, 1.0f, 2},  {'U', 1.0001, 0.0f, 1.0f, 3}, {'U', -9.0, 0.0f, 1.0f, 2},
        {'B', -1.0, 0.0f, 1.0f, 1}, {'B', 0.0, 0.0f, 1.0f, 2},   {'B', 0.5, 0.0f, 1.0f, 2},  {'B', 1.0, 0.0f, 1.0f, 2},
        {'B', 1.5, 0.0f, 1.0f, 3},  {'B', nan, 0.0f, 1.0f, 3},    {'X', 0.5, 0.0f, 1.0f, 0},
    };
    for (const row& r : rows) EXPECT_EQ(component_state(r.kind, r.d, r.l, r.u), r.state) << r.kind << " " << r.d;
}

// The fraction of the step at which the difference meets the bound, by bisection on the
// straight line between the values before and after the step.
double crossing_by_bisection(double dpre, double dpst, double bpre, double bpst) {
    // Signed distance from the bound, which may itself move during the step. The search needs g to
    // change sign between s = 0 and s = 1.
    auto g = [&](double s) { return (1.0 - s) * (dpre - bpre) + s * (dpst - bpst); };
    if (dpre == bpre) return 0.0;  // on the bound from the start
    double lo = 0.0, hi = 1.0;
    // 200 halvings are far more than a double can resolve, so the result is limited by rounding
    // alone.
    for (int i = 0; i < 200; ++i) {
        // lo stays on the starting side of the bound and hi on the far side. For D going from 0.5
        // to -0.5 against 0, both close in on 0.5.
        const double mid = 0.5 * (lo + hi);
        ((g(lo) < 0.0) == (g(mid) < 0.0) ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

TEST_F(ComponentStates, CrossingFractionOfEveryChangeAndTheRedoDecision) {
    struct row {
        char kind;
        double xpre, xpst;  // expression 0: D = X
        float lpre, lpst, upre, upst;
        int32_t from, to;
    };
    // In the moving-bound row the distance goes from 9 - 8 = 1 to 7 - 8.5 = -1.5, so the crossing
    // is at 1 / 2.5 = 0.4. From -1 to 4 across both bounds, the lower is met at 0.2 and the upper
    // at 0.4, and 0.4 is expected.
    const row rows[] = {
        {'L', 0.5, -0.5, 0.0f, 0.0f, 0.0f, 0.0f, 2, 1},   // into the lower bound
        {'L', -1.0, 3.0, 0.0f, 0.0f, 0.0f, 0.0f, 1, 2},   // off it
        {'L', 9.0, 7.0, 8.0f, 8.5f, 0.0f, 0.0f, 2, 1},    // a moving bound
        {'U', 0.0, 2.0, 0.0f, 0.0f, 1.0f, 1.0f, 2, 3},    // into the upper bound
        {'U', 1.0, 2.0, 0.0f, 0.0f, 1.0f, 1.0f, 2, 3},    // from on it: after 0 (not -0) of the step
        {'U', 2.0, 0.0, 0.0f, 0.0f, 1.0f, 1.0f, 3, 2},    // off it
        {'B', -1.0, 4.0, 0.0f, 0.0f, 1.0f, 1.0f, 1, 3},   // across both: the upper crossing counts
        {'B', 3.0, -1.0, 0.0f, 0.0f, 1.0f, 2.0f, 3, 1},   // and back
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(1, r.kind) + " " + std::to_string(r.from) + "->" + std::to_string(r.to));
        run_state::reset_all();
        process_exit::throw_on_exit();
        one_complementarity c(1, r.kind);
        // With 'a' the bounds are read per component from the lpre to upst arrays; other tests
        // leave the type alone and set cpstlv or cpstuv.
        c.v.cplbtp = c.v.cpubtp = 'a';
        c.xpre[0] = r.xpre, c.xpst[0] = r.xpst;
        c.lpre[0] = r.lpre, c.lpst[0] = r.lpst, c.upre[0] = r.upre, c.upst[0] = r.upst;
        // Not step 1, which also reports on the starting states.
        c.v.kstep = 2;
        cpdbl2::vars().cpslen = 0.25;
        const std::string out = c.call("end-step");
        const bool to_bound = r.to != 2;
        // The lower bound counts for a change into state 1 and for 1 to 2; every other change is
        // measured at the upper bound. So 3 to 1 uses the lower one: from 3 to -1 against 0 the
        // fraction is 0.75.
        const double bpre = r.to == 1 || (r.to == 2 && r.from == 1) ? r.lpre : r.upre;
        const double bpst = r.to == 1 || (r.to == 2 && r.from == 1) ? r.lpst : r.upst;
        const double exact = crossing_by_bisection(r.xpre, r.xpst, bpre, bpst);
        // Into state 2 the change is placed just past the crossing.
        const double f = to_bound ? exact : exact * static_cast<double>(1.00001f);
        EXPECT_TRUE(cplog2::vars().cprdos);
        // The margin makes the redone step end just past the crossing. It has to be the float
        // constant: 1.0e-4f differs from the double 1.0e-4 by about 2.5e-12, more than the
        // tolerance here.
        EXPECT_NEAR(cpdbl1::vars().cpslfr, f + static_cast<double>(1.0e-4f), 1e-12);
        EXPECT_EQ(complementarity::last_counts().states[r.from][r.to], 1);
        EXPECT_TRUE(contains(out, "State change from " + std::to_string(r.from) + " to " + std::to_string(r.to) +
                                      " during this step.\n     Occurs after " + re(static_cast<float>(f))));
        EXPECT_TRUE(contains(out, " [Complementarity QuotaFlor:\n    State change")) << out;
    }
}

TEST_F(ComponentStates, NoRedoLateInTheStepForShortStepsOrWhenSwitchedOff) {
    struct row {
        double xpst;       // from 1.0 to the lower bound 0
        double cpslen;
        bool cprsar;
        int32_t switch189;
        bool redo;
    };
    // The crossing lies at 1 / (1 - xpst): 1 / 1.0005 is about 0.9995 and brings no redo, 1 /
    // 1.0012 is about 0.9988 and does. A step length equal to a limit counts as too short, which
    // is why those rows use the float constants.
    const row rows[] = {
        {-1.0, 0.1, true, 0, true},         // halfway
        {-0.0005, 0.1, true, 0, false},     // at 0.9995 of the step
        {-0.0012, 0.1, true, 0, true},      // at 0.9988
        {-1.0, static_cast<double>(1.0e-5f), true, 0, false},  // too short a step (the float constant)
        {-1.0, 2.0e-5, true, 0, true},
        {-1.0, static_cast<double>(1.0e-4f), true, 189, false},  // 189: not for 1.0E-4 or less
        {-1.0, 2.0e-4, true, 189, true},
        {-1.0, 0.1, false, 0, false},       // "complementarity redo_steps = no"
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.xpst);
        run_state::reset_all();
        process_exit::throw_on_exit();
        one_complementarity c(1);
        c.xpre[0] = 1.0, c.xpst[0] = r.xpst;
        c.v.kstep = 3;
        cpdbl2::vars().cpslen = r.cpslen;
        cplog5::vars().cprsar = r.cprsar;
        if (r.switch189) mgdebg::debg(r.switch189) = 1;
        c.call("end-step");
        EXPECT_EQ(cplog2::vars().cprdos, r.redo);
    }
}

// The calls must come in cpno order, because the smallest fraction is gathered in global state and
// the decision is taken when cpno reaches numcp.
TEST_F(ComponentStates, TheSmallestCrossingOfAllComplementaritiesDecidesAtTheLast) {
    cpdbl2::vars().cpslen = 0.5;
    cplog1::vars().cpdoap = true;
    one_complementarity a(2), b(1);
    a.v.numcp = b.v.numcp = 2;
    a.v.cpno = 1, b.v.cpno = 2;
    a.v.kstep = b.v.kstep = 2;
    // The first component falls by 4 from 1, giving 1 / 4; the second ends at 0.5, still in state
    // 2, and adds no crossing.
    a.xpre = {1.0, 1.0}, a.xpst = {-3.0, 0.5};  // first component crosses at 0.25
    b.xpre = {1.0}, b.xpst = {-0.25};             // crosses at 0.8
    a.call("end-step");
    EXPECT_FALSE(cplog2::vars().cprdos);  // not before the last complementarity
    // Still the bare fraction; the margin of 1.0e-4f is added only with the decision at the last
    // complementarity.
    EXPECT_DOUBLE_EQ(cpdbl1::vars().cpslfr, 0.25);
    EXPECT_TRUE(cplog9::vars().cpstatechthisstep);
    b.call("end-step");
    EXPECT_TRUE(cplog2::vars().cprdos);
    EXPECT_DOUBLE_EQ(cpdbl1::vars().cpslfr, 0.25 + static_cast<double>(1.0e-4f));
    // The count runs on over both calls, one change from each.
    EXPECT_EQ(complementarity::last_counts().nstch, 2);
}

TEST_F(ComponentStates, ARedoneStepEndsWithItsChangeOrAsksForALongerOne) {
    struct row {
        double xpst;
        int32_t switch187;
        bool still_redo, second;
    };
    // From 1.0, ending at -0.001 makes the expected change and the redo is over. Ending at 0.001
    // misses the bound, so a second, longer redo is asked for unless switch 187 is on.
    const row rows[] = {{-0.001, 0, false, false}, {0.001, 0, true, true}, {0.001, 187, false, false}};
    for (const row& r : rows) {
        run_state::reset_all();
        process_exit::throw_on_exit();
        if (r.switch187) mgdebg::debg(187) = 1;
        // Set on entry, this marks the step as one already being redone.
        cplog2::vars().cprdos = true;
        // Starts true so that the rows expecting false show that the call clears it.
        cplog3::vars().cprds2 = true;
        cpdbl1::vars().cpslfr = 0.3;
        cpdbl2::vars().cpslen = 0.1;
        one_complementarity c(1);
        c.xpre[0] = 1.0, c.xpst[0] = r.xpst;
        c.v.kstep = 2;
        const std::string out = c.call("end-step");
        EXPECT_EQ(cplog2::vars().cprdos, r.still_redo);
        EXPECT_EQ(cplog3::vars().cprds2, r.second);
        EXPECT_DOUBLE_EQ(cpdbl1::vars().cpslfr, 0.3);  // a redo never lowers it
        EXPECT_EQ(contains(out, "No state change when redoing this step.\n  Will increase step length slightly and redo the step again."),
                  r.second);
    }
}

TEST_F(ComponentStates, FirstStepCountsAndAccuracyOfTheStartingStates) {
    one_complementarity c(3, 'B');
    c.v.cpstlv = 0.0f, c.v.cpstuv = 10.0f;
    c.xpre = {0.0, 4.0, 10.5}, c.epre = {1.0, 0.0, 0.25};  // D = -1, 4, 10.25: states 1, 2, 3
    // Equal values before and after leave no state change, so nothing here can ask for a redo.
    c.xpst = c.xpre, c.epst = c.epre;
    c.v.kstep = 1;
    std::string errmes(70, ' ');
    const auto o = run_state::run([&] { c.call("end-step", errmes); });
    // The third is 0.5 away from its upper bound.
    EXPECT_TRUE(contains(o.out, " [Complementarity QuotaFlor. Numbers initially in states\n   1, 2 and 3 are 1, 1 and 1 respectively.]"));
    EXPECT_TRUE(contains(o.out, " %%WARNING for Complementarity QuotaFlor:\n    Pre-sim state 3 is not very accurate.\n    "
                                "[Difference from expected value is " + re(0.5f) + ".]"));
    // Component 1 has X = 0, exactly on its lower bound, so its state is accurate although its
    // expression is 1.
    EXPECT_FALSE(contains(o.out, "Pre-sim state 1"));
    EXPECT_EQ(errmes.substr(0, 47), "W-At least one pre-sim state not very accurate ");
    EXPECT_FALSE(cplog2::vars().cprdos);
}

TEST_F(ComponentStates, SwitchingToTheAccurateRunFixesEachComponentInItsFinalState) {
    one_complementarity c(3);
    c.v.cpstlv = 8.0f;
    // All three start in state 2, since each X - E is at least 8.
    c.xpre = {10.0, 12.0, 9.0}, c.epre = {0.0, 0.0, 0.0};
    c.xpst = {7.9999, 11.0, 8.0}, c.epst = {1.5, 0.0, 0.0};  // states after: 1, 2, 2
    const std::string out = c.call("acc");
    // One digit per component. The third ends with X - E exactly 8, which still counts as state 2.
    EXPECT_EQ(c.store, "122");
    // Column 1 the tariff; 2..4 the variable; 5..7 the expression; 8..10 the dummies.
    EXPECT_EQ(c.t.xnenv, "xxnnnxxnnn");
    // Each component swaps its exogenous dummy for one shocked column: component 1 is in state 1
    // and takes the variable's column 2, components 2 and 3 are in state 2 and take the
    // expression's columns 6 and 7.
    EXPECT_EQ(c.t.shenv, "yynnnyynnn");
    EXPECT_EQ(c.t.excmp, (std::vector<int32_t>{1, 1, 2, 0}));
    EXPECT_EQ(c.t.endcmp, (std::vector<int32_t>{0, 2, 1, 3}));
    EXPECT_EQ(c.t.shcomp, (std::vector<int32_t>{1, 1, 2, 0}));
    // In column order: the tariff, the variable to its bound, the expressions to zero.
    EXPECT_EQ(c.t.shock, (std::vector<float>{5.0f, -2.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(contains(out, "  [Are 0 changing from state 1 to state 2, and\n        1 changing from state 2 to state 1.]"));
    EXPECT_TRUE(contains(out, "  [Total numbers in post-sim states 1 and 2 are\n     1 and 2 respectively.]"));
}

TEST_F(ComponentStates, PercentageChangeShocksOfTheAccurateRun) {
    struct row {
        double xpre;
        float bound;
        float shock;
        bool stops;
    };
    // The shock is 100 (bound - xpre) / xpre, so 10 to 8 gives -20. A zero start is accepted when
    // the bound is zero too, with shock 0; with bound 2 no percentage change can reach it and the
    // run stops.
    const row rows[] = {{10.0, 8.0f, -20.0f, false}, {8.0, 8.0f, 0.0f, false}, {4.0, 0.0f, -100.0f, false},
                        {0.0, 0.0f, 0.0f, false},   {0.0, 2.0f, 0.0f, true}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.xpre);
        run_state::reset_all();
        process_exit::throw_on_exit();
        one_complementarity c(1);
        c.v.cpvltp = 'p';
        c.v.cpstlv = r.bound;
        // Ending one below the bound with a zero expression puts the component in state 1, the
        // state in which the variable itself is shocked.
        c.xpre = {r.xpre}, c.xpst = {r.bound - 1.0}, c.epst = {0.0};
        std::string errmes(70, ' ');
        const auto o = run_state::run([&] { c.call("acc", errmes); });
        if (r.stops) {
            EXPECT_NE(o.status, -1);
            EXPECT_TRUE(contains(o.out, "E-Division by zero getting Comp Var shock")) << o.out;
            continue;
        }
        // An assertion, not an expectation, because shock[1] is read below.
        ASSERT_EQ(o.status, -1) << o.out;
        ASSERT_EQ(c.t.shock.size(), 2u);
        EXPECT_FLOAT_EQ(c.t.shock[1], r.shock);
    }
}

TEST_F(ComponentStates, AnEndogenousLevelsBoundFixesTheBoundDifferenceInstead) {
    // Condensed variables: 1 tariff, 2 the variable, 3 expression, 4 dummy, 5 the bound's
    // levels variable (endogenous), 6 the lower-bound difference.
    one_complementarity c(2);
    c.cvcncp = {1, 2, 2, 2, 2, 2};
    c.colbfc = {0, 1, 3, 5, 7, 9};
    // Eleven columns: tariff 1, variable 2-3, expression 4-5, dummy 6-7, bound level 8-9, bound
    // difference 10-11.
    c.t.xnenv = "xnnnnxxnnnn";
    c.t.shenv = "ynnnnnnnnnn";
    c.t.excmp = {1, 0, 0, 2, 0, 0}, c.t.endcmp = {0, 2, 2, 0, 2, 2}, c.t.shcomp = {1, 0, 0, 0, 0, 0};
    c.v.cplbtp = 'a';
    c.v.lblevv = true, c.v.lbcvn = 5, c.v.ldcvn = 6;
    // Against the bounds after the run, 2 - 0.5 = 1.5 is below 2.25 and gives state 1, while 6 - 0
    // is above 1 and gives state 2.
    c.xpre = {3.0, 5.0}, c.xpst = {2.0, 6.0}, c.epst = {0.5, 0.0};
    c.lpre = {2.5, 1.0}, c.lpst = {2.25, 1.0};
    c.call("acc");
    EXPECT_EQ(c.store, "12");
    // Columns 5 and 10 become exogenous and the variable's columns 2 and 3 stay endogenous: with a
    // bound that moves in the model there is no fixed target for the variable, so the difference
    // is brought to zero.
    EXPECT_EQ(c.t.xnenv, "xnnnxnnnnxn");
    EXPECT_EQ(c.t.shenv, "ynnnynnnnyn");
    // The expression of the second component, then the difference of the first: L_pre - X_pre.
    EXPECT_EQ(c.t.shock, (std::vector<float>{5.0f, -0.0f, -0.5f}));
    EXPECT_EQ(c.t.excmp, (std::vector<int32_t>{1, 0, 1, 0, 0, 1}));
}

TEST_F(ComponentStates, AccurateRunChecksAgainstTheApproximateStatesAndTheBounds) {
    struct row {
        double xpst, epst;
        char approx;           // state stored by the approximate run
        bool problem, close;   // cpacpr; the information message
        const char* message;
    };
    // The state comes from xpst - epst, but the bound check looks at xpst alone. At 7.99980 the
    // state agrees with '1', yet the value is below 8 (1 - 2e-5) = 7.99984 and is a problem;
    // 7.99985 passes. At 8.00001 the state differs, but so narrowly that only the information
    // message appears.
    const row rows[] = {
        {8.0, 1.0, '1', false, false, nullptr},                       // agrees, on the bound
        {8.00001, 0.0, '1', false, true, "%\\INFORMATION. Complementarity QuotaFlor: State 2 after"},
        {9.0, 0.0, '1', true, false, ": State 2 after accurate\n    simulation is different from state 1 after approx"},
        {7.99980, 0.0, '1', true, false, "This is lower than specified lower bound of"},  // below 8 (1 - 2e-5)
        {7.99970, 0.1, '1', true, false, "\n    lvImport after accurate simulation is "},
        {7.99985, 0.1, '1', false, false, nullptr},                   // within the tolerance, relative
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.xpst);
        run_state::reset_all();
        process_exit::throw_on_exit();
        one_complementarity c(1);
        c.v.cpstlv = 8.0f;
        c.v.cpbactol = 2e-5f, c.v.cpeactol = 2e-5f;
        c.xpre = {10.0}, c.xpst = {r.xpst}, c.epst = {r.epst};
        // Replaces the blank the constructor left; the call reads it through t.cpcst as the state
        // to compare with.
        c.store = std::string(1, r.approx);
        const std::string out = c.call("end-subint");
        EXPECT_EQ(c.t.cpacpr, r.problem) << out;
        EXPECT_EQ(contains(out, "INFORMATION"), r.close) << out;
        if (r.message != nullptr) {
            EXPECT_TRUE(contains(out, r.message)) << out;
        }
    }
}

TEST_F(ComponentStates, BoundChecksAreRelativeToTheBound) {
    struct row {
        char kind;
        float bound;
        double x;
        bool problem;
    };
    // The tolerance scales with the size of the bound: at 100 it is about 0.002, so 99.9981 passes
    // and 99.9979 does not. At bound 0 it is taken as absolute, about 2e-5. The negative rows show
    // that the magnitude counts and not the sign.
    const row rows[] = {
        {'L', 0.0f, -1.9e-5, false}, {'L', 0.0f, -2.1e-5, true}, {'L', 100.0f, 99.9981, false}, {'L', 100.0f, 99.9979, true},
        {'L', -100.0f, -100.0019, false}, {'L', -100.0f, -100.0021, true},
        {'U', 0.0f, 1.9e-5, false}, {'U', 0.0f, 2.1e-5, true}, {'U', 100.0f, 100.0019, false}, {'U', 100.0f, 100.0021, true},
        {'U', -100.0f, -99.9981, false}, {'U', -100.0f, -99.9979, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(1, r.kind) + " " + std::to_string(r.x));
        run_state::reset_all();
        process_exit::throw_on_exit();
        one_complementarity c(1, r.kind);
        c.v.cpstlv = c.v.cpstuv = r.bound;
        c.v.pgdocpsim = true;
        // Equal values before and after keep the state unchanged, so cpacpr can be set by the
        // bound check alone; a changed state would set it too, as the state table test shows.
        c.xpre = {r.x}, c.xpst = {r.x}, c.epre = {0.0}, c.epst = {0.0};
        const std::string out = c.call("end");
        EXPECT_EQ(c.t.cpacpr, r.problem) << out;
        EXPECT_EQ(contains(out, r.kind == 'L' ? "This is lower than specified lower bound of"
                                               : "This is larger than specified upper bound of"),
                  r.problem);
        if (r.problem) {
            EXPECT_TRUE(contains(out, " after simulation is ")) << out;
        }
    }
}

TEST_F(ComponentStates, TheStateTableOfTheWholeSimulation) {
    for (const bool reordered : {false, true}) {
        run_state::reset_all();
        process_exit::throw_on_exit();
        if (reordered) mgdebg::debg(181) = 1;
        one_complementarity c(2, 'B');
        c.v.cplbtp = 'a', c.v.cpstuv = 20.0f;
        c.xpre = {1.0, 5.0}, c.epre = {0.0, 0.0};
        // 2 - 1.5 = 0.5 is below the final lower bound 2, giving state 1; 20 is on the upper bound
        // and not above it, so it stays in state 2.
        c.xpst = {2.0, 20.0}, c.epst = {1.5, 0.0};  // states 2->1 and 2->2
        c.lpre = {1.0, 1.0}, c.lpst = {2.0, 1.0};
        c.call("end");
        // Pairs for the two components: states before and after, then before and after for the
        // variable, the expression, the lower bound and the upper bound.
        const std::vector<float> normal = {2, 2, 1, 2, 1, 5, 2, 20, 0, 0, 1.5f, 0, 1, 1, 2, 1, 20, 20, 20, 20};
        // With switch 181 the same numbers are grouped by time: variable, expression, bounds and
        // states before the run, then the same five after it.
        const std::vector<float> debug = {1, 5, 0, 0, 1, 1, 20, 20, 2, 2, 2, 20, 1.5f, 0, 2, 1, 20, 20, 1, 2};
        EXPECT_EQ(c.t.starr, reordered ? debug : normal);
        EXPECT_TRUE(c.t.cpacpr);  // a final state differs from the starting one
    }
}

TEST_F(ComponentStates, TheStatesBeforeAStepForASingularMatrix) {
    one_complementarity c(2, 'U');
    c.v.cpstuv = 3.0f;
    c.xpre = {1.0, 4.0};
    c.v.args = {"(\"cars\")", "(\"vans\")"};
    // Empty vectors, since this action has only values from before the step to work with.
    c.xpst.clear(), c.epst.clear();
    const std::string out = c.call("rep-states");
    EXPECT_TRUE(contains(out, " Complementarity QuotaFlor(\"cars\"): Pre-step state is 2.\n")) << out;
    EXPECT_TRUE(contains(out, " Complementarity QuotaFlor(\"vans\"): Pre-step state is 3.\n")) << out;
    EXPECT_FALSE(contains(out, "[Are"));
}

TEST_F(ComponentStates, StopsOnAWrongActionOrInconsistentTables) {
    struct row {
        const char* action;
        int32_t dummy_size;
        char dummy_letter;
        const char* error;
    };
    // "ends" shows that an action must match in full. The trailing blanks of "end-step  " are
    // accepted, as that row gets as far as the size check.
    const row rows[] = {
        {"ends", 2, 'x', "E-Unexpected ACTION"},
        {"end-step  ", 3, 'x', "E-CVCNCP problem"},
        {"acc", 2, 'n', "E-Unexpected DPOS value n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.action);
        run_state::reset_all();
        process_exit::throw_on_exit();
        one_complementarity c(2);
        c.cvcncp[3] = r.dummy_size;
        // Index 5 is column 6, the first dummy's, which must still be exogenous when the switch to
        // the accurate run begins.
        c.t.xnenv[5] = r.dummy_letter;
        std::string errmes(70, ' ');
        const auto o = run_state::must_stop([&] { c.call(r.action, errmes); });
        EXPECT_TRUE(contains(o.out, r.error)) << o.out;
    }
    one_complementarity c(2);
    // The same dummy column, now marked as shocked while its exogenous letter is left in place, so
    // that the shock check is the one that stops the run.
    c.t.shenv[5] = 'y';
    std::string errmes(70, ' ');
    EXPECT_TRUE(contains(run_state::must_stop([&] { c.call("acc", errmes); }).out, "E-Dummy variable was shocked in approx sim"));
}

}  // namespace
