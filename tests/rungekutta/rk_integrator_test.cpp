// The integrator driven as the driver drives it, on problems with exact answers: each pass
// gives the stage's solution of the linearised problem (step length times the slope at
// the stage's point), the integrator combines the stages.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/m_str.h"
#include "rungekutta/rungekutta.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

class RkIntegrator : public run_state::test {};

// dy/ds = slope(s, y) of one change variable from y0 over s in [0, 1]; with a coefficient
// C updated by the pass's change of y (so C must follow y exactly).
struct ode_run {
    double y = 0.0;
    float coefficient = 0.0f;
    int passes = 0;
    int rejected = 0;
};

ode_run integrate(const std::string& method, int steps, double y0, const std::function<double(double, double)>& slope,
                  bool adaptive = false, double tolerance = 0.1) {
    auto& rk = rungekutta::rkenv();
    rk.init(m_str::str(method));
    if (adaptive) {
        rk.activateadaptivestepsize(false);
        rk.tolerance = tolerance;
        rk.tolerancespecial = tolerance;
    }
    rk.stepsize = 1.0 / steps;
    int32_t npass = rk.neval * steps;
    int32_t npassa = npass;
    ode_run r;
    r.y = y0;
    r.coefficient = static_cast<float>(y0);
    const std::vector<int32_t> ncp{1};
    const std::vector<std::string> tp{"c"};
    const std::vector<std::string> names{"yy"};
    for (int32_t kstepa = 1; kstepa <= npass; ++kstepa) {
        rk.preparearrays(1, 1);
        const double h = rk.stepsize;
        const double s = rk.currentpos + h * rk.bt(rk.igrad, 1);
        const double ystage = r.y + (rk.igrad == 1 ? 0.0 : rk.lastsolution[0]);
        const float sol = static_cast<float>(h * slope(s, ystage));
        rk.modifygradients(std::vector<float>{sol}, 'c', 1, 1, 1, 1);
        if (rk.igrad == rk.neval) {
            const std::vector<float> start{static_cast<float>(r.y)};
            rk.testsolution(start, 1, 1, ncp, tp, names);
            if (rk.stepok) {
                r.y += rk.solution(1, 1);
            } else {
                ++r.rejected;
            }
        }
        // The coefficient's change in this pass is the pass's change of y.
        std::vector<float> change{sol};
        const std::vector<float> current{r.coefficient};
        rk.storemodupdater4(change, current, 1);
        r.coefficient = change[0];
        rk.incrementstep(npass, npassa, kstepa);
        ++r.passes;
        if (r.passes > 100000) break;
    }
    return r;
}

// dy/ds = 0.9 y^2 from 1: y(1) = 10.
double riccati(double, double y) { return 0.9 * y * y; }

struct order_case {
    std::string method;
    int steps;  // the coarser run; the finer one has twice as many
    double min_order;
};

// Up to order 4 the error's fall shows the order well above the single-precision floor of
// the pass solutions; Gragg's extrapolated result falls as the sixth order it has.
TEST_F(RkIntegrator, ErrorFallsByTheOrdersFactorWhenStepsDouble) {
    const std::vector<order_case> cases = {
        {"RK2", 64, 1.8}, {"RK4", 32, 3.8}, {"BoSha32", 64, 2.8}, {"Gragg246", 8, 4.8},
    };
    for (const order_case& c : cases) {
        SCOPED_TRACE(c.method);
        run_state::reset_all();
        const ode_run coarse = integrate(c.method, c.steps, 1.0, riccati);
        run_state::reset_all();
        const ode_run fine = integrate(c.method, 2 * c.steps, 1.0, riccati);
        const double e1 = std::fabs(coarse.y - 10.0), e2 = std::fabs(fine.y - 10.0);
        ASSERT_GT(e2, 0.0);
        const double observed = std::log2(e1 / e2);
        EXPECT_GT(observed, c.min_order) << e1 << " " << e2;
        EXPECT_LT(observed, c.min_order + 1.0) << e1 << " " << e2;
        // One pass per stage and step.
        EXPECT_EQ(fine.passes, rungekutta::rkenv().neval * 2 * c.steps);
        EXPECT_NEAR(rungekutta::rkenv().currentpos, 1.0, 1e-9);
        // The updated coefficient went through the same stages as the result.
        EXPECT_NEAR(fine.coefficient, fine.y, 1e-4 * std::fabs(fine.y));
    }
}

// The higher orders reach the single-precision floor within a few doublings (their order
// conditions are checked exactly in the table tests): here only the accuracy they reach.
TEST_F(RkIntegrator, HighOrderMethodsReachTheFloorQuickly) {
    struct accuracy_case {
        std::string method;
        int steps;
        double bound;
    };
    for (const accuracy_case& c : {accuracy_case{"RK6", 64, 1e-5}, accuracy_case{"DoPri54", 64, 1e-5},
                                   accuracy_case{"TsiPa54", 64, 1e-5}, accuracy_case{"TsiPa87", 8, 2e-4}}) {
        run_state::reset_all();
        EXPECT_LT(std::fabs(integrate(c.method, c.steps, 1.0, riccati).y - 10.0), c.bound) << c.method;
    }
}

// The cube driven from 1 to 2 as a change variable: dv = 3 u^2 du with u = 1 + s, exact
// change 7. Every method at least of order 3 integrates the quadratic slope exactly.
TEST_F(RkIntegrator, CubeOfALinearPathIsExactForOrderThreeAndAbove) {
    for (const std::string method : {"RK4", "RK6", "BoSha32", "DoPri54", "TsiPa54", "TsiPa87", "Gragg246"}) {
        run_state::reset_all();
        const ode_run r = integrate(method, 1, 1.0, [](double s, double) { return 3.0 * (1.0 + s) * (1.0 + s); });
        EXPECT_NEAR(r.y - 1.0, 7.0, 5e-6) << method;
    }
    // The midpoint rule misses by f'' h^3 / 24 = h^3 / 4 per step of h: 6.9375 in two steps.
    run_state::reset_all();
    const ode_run mid = integrate("RK2", 2, 1.0, [](double s, double) { return 3.0 * (1.0 + s) * (1.0 + s); });
    EXPECT_NEAR(mid.y - 1.0, 6.9375, 1e-6);
}

TEST_F(RkIntegrator, OneStepOfRk4IsFourPasses) {
    auto& rk = rungekutta::rkenv();
    rk.init(m_str::str("rk4"));
    rk.stepsize = 1.0;
    int32_t npass = 4, npassa = 4;
    for (int32_t k = 1; k <= 4; ++k) {
        rk.preparearrays(1, 1);
        rk.modifygradients(std::vector<float>{1.0f}, 'c', 1, 1, 1, 1);
        if (rk.igrad == 4) {
            rk.testsolution(std::vector<float>{0.0f}, 1, 1, std::vector<int32_t>{1}, std::vector<std::string>{"c"},
                            std::vector<std::string>{"x"});
        }
        rk.incrementstep(npass, npassa, k);
        if (k < 4) {
            EXPECT_EQ(rk.igrad, k + 1);
        }
    }
    EXPECT_EQ(npass, 4);
    EXPECT_EQ(npassa, 4);
    EXPECT_DOUBLE_EQ(rk.currentpos, 1.0);
    EXPECT_EQ(rk.istep, 2);
}

// Stage shocks of a percentage-change component over a linear path of its level: their
// compound over the steps is the whole shock, whatever the number of steps.
TEST_F(RkIntegrator, PercentageStageShocksCompoundToTheTotal) {
    for (const int steps : {1, 3, 7}) {
        run_state::reset_all();
        auto& rk = rungekutta::rkenv();
        rk.init(m_str::str("RK2"));
        rk.stepsize = 1.0 / steps;
        double level = 1.0;
        for (int k = 0; k < steps; ++k) {
            float shock = 0.0f;
            rk.computeshocks('p', 100.0, shock);  // stage 1: at the step's start
            level *= 1.0 + shock / 100.0;
            float change = 0.0f;
            rk.computeshocks('c', 3.0, change);
            EXPECT_FLOAT_EQ(change, static_cast<float>(3.0 / steps));
            rk.currentpos += rk.stepsize;
        }
        EXPECT_NEAR(level, 2.0, 1e-6) << steps;
    }
    // At the second stage of the midpoint rule the level is that of the step's middle.
    run_state::reset_all();
    auto& rk = rungekutta::rkenv();
    rk.init(m_str::str("RK2"));
    rk.stepsize = 0.5;
    rk.igrad = 2;
    float shock = 0.0f;
    rk.computeshocks('p', 100.0, shock);
    EXPECT_FLOAT_EQ(shock, static_cast<float>(100.0 * 0.5 * 100.0 / (100.0 + 100.0 * 0.25)));
    float untouched = 7.0f;
    rk.computeshocks('x', 100.0, untouched);
    EXPECT_EQ(untouched, 7.0f);
}

// A percentage-change variable's pass solution is measured from the stage's point: the
// gradient rescales it to the step's start.
TEST_F(RkIntegrator, PercentageGradientsAreMeasuredFromTheStepStart) {
    auto& rk = rungekutta::rkenv();
    rk.init(m_str::str("RK2"));
    rk.stepsize = 1.0;
    rk.preparearrays(1, 1);
    rk.modifygradients(std::vector<float>{20.0f}, 'p', 1, 1, 1, 1);
    EXPECT_DOUBLE_EQ(rk.lastsolution[0], 10.0);  // a(2,1) = 1/2
    int32_t npass = 2, npassa = 2;
    rk.incrementstep(npass, npassa, 1);
    rk.preparearrays(1, 1);
    rk.modifygradients(std::vector<float>{20.0f}, 'p', 1, 1, 1, 1);
    EXPECT_DOUBLE_EQ(rk.gradient(1, 2, 1), 22.0);  // 20 * (1 + 10/100)
    EXPECT_DOUBLE_EQ(rk.solution(1, 1), 22.0);     // b = (0, 1)
}

TEST_F(RkIntegrator, PercentageVariableBelowMinusHundredStopsAFixedStepRun) {
    auto& rk = rungekutta::rkenv();
    rk.init(m_str::str("RK4"));
    rk.preparearrays(12, 1);
    std::vector<float> sol(12, -300.0f);
    const auto o = run_state::must_stop([&] { rk.modifygradients(sol, 'p', 1, 12, 1, 1); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "RK | The percent change variable")) << o.out;
    EXPECT_TRUE(contains(o.out, "RK |     and others not reported.")) << o.out;
    EXPECT_TRUE(contains(o.out, "A percent change variable changed sign")) << o.out;
    EXPECT_TRUE(contains(o.out, "RK | or using adaptive step size to obtain a more accurate simulation.")) << o.out;
    // Ten components listed, then the note.
    std::size_t lines = 0;
    for (std::size_t at = o.out.find("RK |     "); at != std::string::npos; at = o.out.find("RK |     ", at + 1)) ++lines;
    EXPECT_EQ(lines, 11u);
}

TEST_F(RkIntegrator, UnknownMethodIsAnInputErrorNotASuccess) {
    const auto o = run_state::must_stop([] { rungekutta::rkenv().init(m_str::str("RK5")); });
    EXPECT_NE(o.status, 0);
    EXPECT_TRUE(contains(o.out, "RK | User requested method RK5")) << o.out;
    EXPECT_TRUE(contains(o.out, "Not yet implemented in Runge Kutta")) << o.out;
}

TEST_F(RkIntegrator, AdaptiveNeedsAnErrorEstimate) {
    auto& rk = rungekutta::rkenv();
    rk.init(m_str::str("RK4"));
    const auto o = run_state::run([&] { rk.activateadaptivestepsize(true); });
    EXPECT_FALSE(rk.adaptive);
    EXPECT_TRUE(contains(o.out, "RK | RK4 can not be used with adaptive step sizes, ignoring cmf option.")) << o.out;
}

// The adaptive integrator on the steep problem: it rejects the coarse first steps, meets
// its tolerance, ends exactly at 1 and keeps a summary line per step.
TEST_F(RkIntegrator, AdaptiveStepsMeetTheTolerance) {
    struct adaptive_case {
        std::string method;
        double tolerance;
    };
    for (const adaptive_case& c : {adaptive_case{"DoPri54", 1e-4}, adaptive_case{"BoSha32", 1e-3},
                                   adaptive_case{"TsiPa54", 1e-5}, adaptive_case{"Gragg246", 1e-4}}) {
        SCOPED_TRACE(c.method);
        run_state::reset_all();
        ode_run r;
        const auto o = run_state::run([&] { r = integrate(c.method, 1, 1.0, riccati, true, c.tolerance); });
        ASSERT_EQ(o.status, -1) << o.out;
        auto& rk = rungekutta::rkenv();
        EXPECT_NEAR(rk.currentpos, 1.0, 1e-9);
        EXPECT_GT(r.rejected, 0);
        EXPECT_TRUE(contains(o.out, "RK | ACCURACY TOO LOW. Redoing step, and changing stepsize")) << o.out;
        EXPECT_TRUE(contains(o.out, "RK | ACCURACY OK. Successfully completed Simulation")) << o.out;
        // The metric of a change variable is twice its error relative to max(1, |y|) ...
        EXPECT_LT(std::fabs(r.y - 10.0) / 10.0, 20 * c.tolerance) << r.y;
        // ... and the coefficient came back to each rejected step's start.
        EXPECT_NEAR(r.coefficient, r.y, 1e-4 * r.y);
        const int32_t lines = kv_list_str::list_str_size(rk.adaptivestepsummary);
        EXPECT_EQ(lines, 4 + (rk.istep - 1) + r.rejected);
    }
}

TEST_F(RkIntegrator, RejectedLastStageRestoresTheCoefficient) {
    auto& rk = rungekutta::rkenv();
    rk.init(m_str::str("BoSha32"));
    rk.stepsize = 1.0;
    std::vector<double> value{5.0, -2.0};
    for (int32_t stage = 1; stage <= 4; ++stage) {
        if (stage == 4) rk.stepok = false;  // the accuracy test said no
        std::vector<double> change{1.0, 2.0};
        const std::vector<double> current = value;
        rk.storemodupdater8(change, current, 2);
        value = change;
        if (stage < 4) {
            // At the next stage's node c: the start plus c times the constant change.
            EXPECT_NEAR(value[0], 5.0 + rk.bt(stage + 1, 1) * 1.0, 1e-15) << stage;
            EXPECT_NEAR(value[1], -2.0 + rk.bt(stage + 1, 1) * 2.0, 1e-15) << stage;
        }
        int32_t npass = 4, npassa = 4;
        rk.igrad = stage;
        if (stage < 4) rk.incrementstep(npass, npassa, stage);
        rk.currentll = &rk.llstart;
    }
    EXPECT_EQ(value[0], 5.0);
    EXPECT_EQ(value[1], -2.0);
}

TEST_F(RkIntegrator, StepSummaryLinesAndRetryMessages) {
    auto& rk = rungekutta::rkenv();
    rk.init(m_str::str("DoPri54"));
    rk.activateadaptivestepsize(true);
    rk.currentpos = 0.25;
    rk.stepsize = 0.125;
    rk.addstepsummary(false);
    EXPECT_EQ(m_str::s2c(kv_list_str::list_str_get(rk.adaptivestepsummary, 5)),
              "RK |" + std::string(16, ' ') + "25.0000   |" + std::string(9, ' ') + "12.5000   |   PASS   | ");
    EXPECT_EQ(m_str::s2c(kv_list_str::list_str_get(rk.adaptivestepsummary, 4)), "RK |        " + std::string(66, '-'));
    // An assertion failure in stage 3 of the second step: the pass becomes the step's last
    // and the next try is half as long.
    rk.istep = 2;
    rk.igrad = 3;
    rk.firstpass = false;
    rk.setearlyabort(2);
    EXPECT_TRUE(rk.earlyabort);
    EXPECT_EQ(rk.igrad, rk.neval);
    EXPECT_EQ(m_str::s2c(kv_list_str::list_str_get(rk.adaptivestepsummary, 6)).substr(54), "FAIL   | assertion  ");
    int32_t npass = 0, npassa = 0;
    const auto o = run_state::run([&] { rk.incrementstep(npass, npassa, 10); });
    EXPECT_TRUE(contains(o.out, "RK | Changing stepsize from 0.12500000 -> 0.06250000 due to")) << o.out;
    EXPECT_TRUE(contains(o.out, "RK | assertion failure.")) << o.out;
    EXPECT_EQ(npass, 7 * 12 + 10);  // (1 - 0.25) / 0.0625 = 12 steps left
    EXPECT_FALSE(rk.earlyabort);
    EXPECT_TRUE(rk.stepok);
}

class RkOutput : public run_state::dir_test {};

// The step summary as a header needs a unit (an internal error); the accuracy file needs a
// completed step, the bound 1e-4 taken in single precision.
TEST_F(RkOutput, TheSummaryNeedsAUnitAndTheAccuracyFileAFinishedStep) {
    auto& rk = rungekutta::rkenv();
    rk.reset();
    rk.init(m_str::str("DoPri54"));
    rk.activateadaptivestepsize(true);
    rk.currentpos = 0.25;
    rk.stepsize = 0.125;
    rk.addstepsummary(false);
    const auto o = run_state::must_stop([&] { rk.writestepsummary(0, true); });
    EXPECT_TRUE(contains(o.out, " (ERROR RETURN FROM ROUTINE:RKwriteStep)\n (E-require nonzero UnitNr)")) << o.out;

    rk.accfilename = fixed::make("acc.har", 512);
    rk.currentpos = 0.99999999e-4;  // below 1e-4, not below 1e-4f
    const auto written = run_state::run([&] { rk.writeerrorestimate(); });
    EXPECT_FALSE(contains(written.out, "RK | The simulation failed before a single step could be completed.")) << written.out;
    EXPECT_TRUE(contains(written.out, "RK | Writing file")) << written.out;
    rk.currentpos = 0.99999e-4;
    const auto none = run_state::run([&] { rk.writeerrorestimate(); });
    EXPECT_TRUE(contains(none.out, "RK | The simulation failed before a single step could be completed.")) << none.out;
    EXPECT_TRUE(contains(none.out, "RK | Try increasing the number of steps")) << none.out;
}

TEST_F(RkIntegrator, EarlyAbortStops) {
    struct stop_case {
        std::string what;
        int32_t retries;
        int32_t istep;
        bool firstpass;
        std::string text;
    };
    for (const stop_case& c : {stop_case{"retry limit", 1, 3, false, "Too many consecutive range check or assertion fails"},
                               stop_case{"first pass", 3, 1, true, "Range check or Assertion failure in the first pass"}}) {
        run_state::reset_all();
        auto& rk = rungekutta::rkenv();
        rk.init(m_str::str("TsiPa54"));
        rk.activateadaptivestepsize(true);
        rk.maxconsecutiveretries = c.retries;
        rk.istep = c.istep;
        rk.firstpass = c.firstpass;
        const auto o = run_state::must_stop([&] { rk.setearlyabort(1); });
        EXPECT_TRUE(contains(o.out, c.text)) << c.what << o.out;
        EXPECT_EQ(o.status, 1);
    }
    // Without early abort allowed the failure is only recorded.
    run_state::reset_all();
    auto& rk = rungekutta::rkenv();
    rk.init(m_str::str("TsiPa54"));
    rk.activateadaptivestepsize(false);
    rk.setearlyabort(1);
    EXPECT_FALSE(rk.earlyabort);
    EXPECT_EQ(rk.aborttrigger, 1);
}

// nIgnore: the test uses the (k+1)-th smallest factor; a metric that is not a number makes
// the step be redone.
TEST_F(RkIntegrator, AccuracyTestIgnoresTheWorstAndRefusesNotANumber) {
    auto prepare = [](int32_t nignore, std::vector<double> errors) {
        run_state::reset_all();
        auto& rk = rungekutta::rkenv();
        rk.init(m_str::str("BoSha32"));
        rk.activateadaptivestepsize(false);
        rk.tolerance = 1e-3;
        rk.nignore = nignore;
        rk.stepsize = 0.5;
        const auto n = static_cast<int32_t>(errors.size());
        rk.preparearrays(n, 1);
        rk.igrad = 4;
        for (int32_t i = 1; i <= n; ++i) {
            rk.solution(i, 1) = 0.5;
            rk.extrasolution[static_cast<std::size_t>(i - 1)] = 0.5 + errors[static_cast<std::size_t>(i - 1)];
        }
        std::vector<float> start(static_cast<std::size_t>(n), 0.0f);
        const auto o = run_state::run([&] {
            rk.testsolution(start, n, n, std::vector<int32_t>(static_cast<std::size_t>(n), 1),
                            std::vector<std::string>(static_cast<std::size_t>(n), "c"),
                            std::vector<std::string>(static_cast<std::size_t>(n), "v"));
        });
        return o;
    };
    // One bad component of three: rejected, unless one is ignored.
    prepare(0, {1e-8, 0.5, 1e-8});
    EXPECT_FALSE(rungekutta::rkenv().stepok);
    EXPECT_EQ(rungekutta::rkenv().aborttrigger, 3);
    EXPECT_DOUBLE_EQ(rungekutta::rkenv().stepsize, 0.5 * 0.5 * static_cast<double>(0.85f));
    const auto ignored = prepare(1, {1e-8, 0.5, 1e-8});
    EXPECT_TRUE(rungekutta::rkenv().stepok);
    EXPECT_TRUE(contains(ignored.out, "RK |               1 variables below but close to the threshold were ignored."));
    // nIgnore above the count is limited to count - 1.
    prepare(3, {1e-8, 1e-8});
    EXPECT_EQ(rungekutta::rkenv().nignore, 1);
    // Exact components: accepted, the step grows by 1.7 up to the rest of the simulation.
    prepare(0, {0.0, 0.0});
    EXPECT_TRUE(rungekutta::rkenv().stepok);
    EXPECT_DOUBLE_EQ(rungekutta::rkenv().currentpos, 0.5);
    EXPECT_DOUBLE_EQ(rungekutta::rkenv().stepsize, 0.5);
    prepare(0, {0.0, std::nan("")});
    EXPECT_FALSE(rungekutta::rkenv().stepok);
}

}  // namespace
