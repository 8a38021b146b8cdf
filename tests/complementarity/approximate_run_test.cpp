// A price with a floor followed through an approximate run and an accurate run, with the
// library's state logic and step lengths driving a linear model stepped by Euler's method in
// the test: the floor becomes active inside a step, that step is redone so that it ends just
// past the crossing, the run then holds the price on its floor, and the accurate run's closure
// puts it exactly there. The result is compared with the levels solution of the model:
// price = max(floor, market price), support = price - market price >= 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/cpdbl2.h"
#include "base/cplog2.h"
#include "base/cplog9.h"
#include "base/mgdebg.h"
#include "complementarity/component_states.h"
#include "complementarity/cp_blocks.h"
#include "complementarity/step_redo.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

// The model: the market price moves linearly from m0 to m1 over the subinterval; the price
// pFarm has the floor; the support sFarm is pFarm minus the market price. In state 2 (above the
// floor) the support stays 0 and the price follows the market; in state 1 the price stays on
// the floor and the support takes up the fall.
struct floor_model {
    double m0, m1;
    float floor;
    double market(double t) const { return m0 + t * (m1 - m0); }
};

struct step_record {
    int32_t kstep;
    double start, length;
    bool redone;
};

struct run_result {
    std::vector<step_record> steps;
    double price = 0.0, support = 0.0;
    std::string out;
};

// Condensed variables: 1 pFarm (the complementarity variable), 2 sFarm (the expression),
// 3 the dummy.
struct tables {
    std::vector<int32_t> cvcncp{1, 1, 1}, colbfc{0, 1, 2}, cmpwk1{1};
    std::string store = " ";
    complementarity::component_values values(double xpre, double epre, double xpst, double epst,
                                             std::vector<double>& keep, float floor) {
        keep = {xpre, epre, xpst, epst};
        complementarity::component_values v;
        v.cpname = "FarmFloor";
        v.cptp = 'L';
        v.cplbtp = 's';
        v.cpstlv = floor;
        v.cpvcvn = 1, v.cpecvn = 2, v.cpdcvn = 3;
        v.cpvcnm = "pFarm";
        v.cvcncp = cvcncp, v.colbfc = colbfc, v.cmpwk1 = cmpwk1;
        v.c1pre = std::span<const double>(&keep[0], 1);
        v.e1pre = std::span<const double>(&keep[1], 1);
        v.c1pst = std::span<const double>(&keep[2], 1);
        v.e1pst = std::span<const double>(&keep[3], 1);
        return v;
    }
    complementarity::component_tables closure() {
        complementarity::component_tables t;
        t.xnenv = "nnx";
        t.shenv = "nnn";
        t.excmp = {0, 0, 1}, t.endcmp = {1, 1, 0}, t.shcomp = {0, 0, 0};
        t.cpcst = &store;
        return t;
    }
};

// The approximate run of nsteps Euler steps, as the main program drives it.
run_result approximate_run(const floor_model& m, int32_t nsteps, tables& tb) {
    run_result r;
    const auto o = run_state::run([&] {
        std::string errmes(70, ' ');
        cplog1::vars().cpdoap = true;
        cplog2::vars().cpvrsl = true;
        auto& len = cpdbl2::vars();
        len.cpsdon = 0.0;
        cpdbl3::vars().cpstot = 0.0;
        cpdbl3::vars().cpslor = 1.0 / nsteps;
        len.cpslen = cpdbl3::vars().cpslor;
        double price = m.market(0.0), support = 0.0;
        int32_t kstep = 1;
        complementarity::redo_args redo;
        for (int32_t guard = 0; guard < 100; ++guard) {
            const double start = len.cpsdon, h = len.cpslen;
            // The linear system of the step in the state at its start.
            const double dm = m.market(start + h) - m.market(start);
            const int32_t state = complementarity::component_state('L', price - support, m.floor, 0.0f);
            const double dprice = state == 2 ? dm : 0.0;
            const double dsupport = state == 2 ? 0.0 : dprice - dm;
            std::vector<double> keep;
            auto v = tb.values(price, support, price + dprice, support + dsupport, keep, m.floor);
            v.kstep = kstep;
            auto t = tb.closure();
            complementarity::mgcps1("end-step", v, t, errmes);
            complementarity::mgcprs(redo, errmes);
            const bool redone = cplog2::vars().cprdos;
            r.steps.push_back({kstep, start, h, redone});
            if (redone) continue;
            price += dprice;
            support += dsupport;
            if (len.cpsdon >= 1.0) break;
            ++kstep;
        }
        r.price = price, r.support = support;
    });
    EXPECT_EQ(o.status, -1) << o.out;
    r.out = o.out;
    return r;
}

class ApproximateRun : public run_state::test {};

TEST_F(ApproximateRun, TheFloorBecomesActiveInsideAStepThatIsRedoneToEndJustPastIt) {
    const floor_model m{10.0, 6.0, 8.0f};  // the market reaches the floor at t = 0.5
    tables tb;
    const run_result r = approximate_run(m, 3, tb);
    // Step 2 ([1/3, 2/3]) crosses halfway; it is redone once with (0.5 + 1e-4) of its length.
    ASSERT_EQ(r.steps.size(), 5u);
    EXPECT_FALSE(r.steps[0].redone);
    EXPECT_TRUE(r.steps[1].redone);
    EXPECT_EQ(r.steps[1].kstep, 2);
    EXPECT_EQ(r.steps[2].kstep, 2);
    EXPECT_FALSE(r.steps[2].redone);
    const double crossing = (m.m0 - m.floor) / (m.m0 - m.m1);
    const double redone_end = r.steps[2].start + r.steps[2].length;
    EXPECT_NEAR(r.steps[2].length, (1.0 / 3.0) * (0.5 + static_cast<double>(1.0e-4f)), 1e-7);
    EXPECT_GT(redone_end, crossing);
    EXPECT_LT(redone_end - crossing, 1.0e-4);
    // Then ordinary steps again, the last one cut at the end of the subinterval.
    EXPECT_NEAR(r.steps[3].length, 1.0 / 3.0, 1e-15);
    EXPECT_NEAR(r.steps[4].start + r.steps[4].length, 1.0, 1e-15);
    EXPECT_DOUBLE_EQ(cpdbl2::vars().cpsdon, 1.0);
    EXPECT_TRUE(contains(r.out, "State change from 2 to 1 during this step.")) << r.out;
    EXPECT_TRUE(contains(r.out, "(Redoing this step to change state more gradually.)"));
    EXPECT_TRUE(cplog9::vars().cpstatechthisstep);

    // The levels solution: on the floor with positive support.
    const double price = std::max(static_cast<double>(m.floor), m.m1), support = price - m.m1;
    EXPECT_DOUBLE_EQ(price, 8.0);
    EXPECT_GT(support, 0.0);
    // The approximate run overshoots the floor by the market's fall over the redo's margin.
    EXPECT_LT(r.price, price);
    EXPECT_NEAR(r.price, price, (m.m0 - m.m1) * 1.0e-4);
    EXPECT_NEAR(r.support, support, (m.m0 - m.m1) * 1.0e-4);

    // The accurate run: pFarm exogenous, shocked to the floor; the dummy endogenous.
    std::string errmes(70, ' ');
    std::vector<double> keep;
    auto v = tb.values(m.market(0.0), 0.0, r.price, r.support, keep, m.floor);
    auto t = tb.closure();
    const auto acc = run_state::run([&] { complementarity::mgcps1("acc", v, t, errmes); });
    ASSERT_EQ(acc.status, -1) << acc.out;
    EXPECT_EQ(tb.store, "1");
    EXPECT_EQ(t.xnenv, "xnn");
    EXPECT_EQ(t.shenv, "ynn");
    ASSERT_EQ(t.shock.size(), 1u);
    EXPECT_FLOAT_EQ(t.shock[0], static_cast<float>(price - m.market(0.0)));
    // Solved in that closure the linear model is exact: the levels solution.
    const double accurate_price = m.market(0.0) + t.shock[0];
    const double accurate_support = accurate_price - m.m1;
    EXPECT_DOUBLE_EQ(accurate_price, price);
    EXPECT_DOUBLE_EQ(accurate_support, support);
    auto w = tb.values(m.market(0.0), 0.0, accurate_price, accurate_support, keep, m.floor);
    auto u = tb.closure();
    const auto end = run_state::run([&] { complementarity::mgcps1("end-subint", w, u, errmes); });
    ASSERT_EQ(end.status, -1) << end.out;
    EXPECT_FALSE(u.cpacpr) << end.out;
    EXPECT_FALSE(contains(end.out, "%%")) << end.out;
}

TEST_F(ApproximateRun, AFloorThatNeverBindsChangesNothing) {
    const floor_model m{10.0, 9.0, 8.0f};
    tables tb;
    const run_result r = approximate_run(m, 4, tb);
    ASSERT_EQ(r.steps.size(), 4u);
    for (const step_record& s : r.steps) EXPECT_FALSE(s.redone);
    EXPECT_NEAR(r.price, 9.0, 1e-12);
    EXPECT_DOUBLE_EQ(r.support, 0.0);
    EXPECT_TRUE(contains(r.out, " [Complementarity FarmFloor. Numbers initially in states\n   1 and 2 are 0 and 1 respectively.]")) << r.out;
}

TEST_F(ApproximateRun, ARedoThatLandsOnTheFloorIsLengthenedUntilTheStateChanges) {
    // Without the margin past the crossing (switch 183) the redone step ends exactly on the
    // floor, which is still state 2: the step is redone again, 1.01 times longer.
    mgdebg::debg(183) = 1;
    const floor_model m{10.0, 6.0, 8.0f};
    tables tb;
    const run_result r = approximate_run(m, 1, tb);
    ASSERT_EQ(r.steps.size(), 4u);
    EXPECT_TRUE(r.steps[0].redone);
    EXPECT_DOUBLE_EQ(r.steps[1].length, 0.5);
    EXPECT_TRUE(r.steps[1].redone);
    EXPECT_DOUBLE_EQ(r.steps[2].length, 0.5 * static_cast<double>(1.01f));
    EXPECT_FALSE(r.steps[2].redone);
    EXPECT_DOUBLE_EQ(r.steps[3].start + r.steps[3].length, 1.0);
    EXPECT_TRUE(contains(r.out, "No state change when redoing this step.")) << r.out;
    EXPECT_NEAR(r.price, 8.0, 4.0 * 0.005 + 1e-12);
    EXPECT_LT(r.price, 8.0);
}

}  // namespace
