// The power program solved by Runge-Kutta methods. U and X are driven from 1 to 2, so the
// exact answers are c_v = 7 and p_y = 700. c_v integrates 3 (1 + s)^2 over the simulation:
// a method of order 3 or more gets it exactly, the midpoint rule misses by h^3 / 4 per step
// of length h. p_y follows dY/ds = 3 Y / (1 + s): its error falls by 2^order when the
// number of steps doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "power/power_fixture.h"
#include "support/child.h"

namespace {

using namespace power_test;

// The rows of the adaptive step summary as the terminal shows them: from the rule under the
// titles to the empty line after the last step.
std::vector<std::string> summary_rows(const std::string& out) {
    std::vector<std::string> rows;
    const std::size_t rule = out.find("RK |        ---");
    if (rule == std::string::npos) return rows;
    std::istringstream in(out.substr(out.find('\n', rule) + 1));
    for (std::string line; std::getline(in, line) && contains(line, "RK |");) rows.push_back(line.substr(line.find("RK |")));
    return rows;
}

// What the terminal says has been completed after each accuracy test, in per cent.
std::vector<double> completed_fractions(const std::string& out) {
    std::vector<double> done;
    const std::string tail = "% of the simulation have been completed.";
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find(tail);
        if (at != std::string::npos) done.push_back(std::stod(line.substr(line.rfind(' ', at) + 1, at)));
    }
    return done;
}

// Every step of an adaptive run starts where the accepted steps before it ended (a step
// rejected or given up within its own stages is redone from its own start), and the accepted
// steps end at 100 per cent. After each accuracy test the terminal gives where the run is:
// the end of an accepted step (but the last), the start of a rejected one.
void expect_steps_follow_on(const std::string& out) {
    const std::vector<std::string> rows = summary_rows(out);
    ASSERT_FALSE(rows.empty()) << out;
    double done = 0.0;
    std::vector<double> completed;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        std::vector<std::string> field;
        std::istringstream in(rows[k]);
        for (std::string f; std::getline(in, f, '|');) field.push_back(f);
        ASSERT_GE(field.size(), 4u) << rows[k];
        const double start = std::stod(field[1]), length = std::stod(field[2]);
        // Both are rounded to four decimals.
        EXPECT_NEAR(start, done, 2e-4) << rows[k];
        if (contains(field[3], "PASS")) {
            done = start + length;
            if (k + 1 < rows.size()) completed.push_back(done);
        } else if (field.size() > 4 && contains(field[4], "accuracy")) {
            completed.push_back(start);
        }
    }
    EXPECT_NEAR(done, 100.0, 2e-4);
    const std::vector<double> said = completed_fractions(out);
    ASSERT_EQ(said.size(), completed.size()) << out;
    for (std::size_t k = 0; k < said.size(); ++k) EXPECT_NEAR(said[k], completed[k], 1e-3) << k;
}

class power_rungekutta : public power_fixture {
protected:
    struct result {
        int status = -1;
        float c_v = 0.0f, p_y = 0.0f;
        std::string out;
    };
    result solve(const std::string& name, const std::string& flavor, int steps, const std::string& extra = "") {
        const auto r = run(name, command_file(name, "RungeKutta", std::to_string(steps),
                                              "RK flavor = " + flavor + " ;\n" + extra));
        result out;
        out.status = r.exit_status;
        out.out = r.out + r.err;
        if (r.exit_status != 0) return out;
        const auto h = headers(name + ".sl4");
        EXPECT_TRUE(h.contains("CUMS")) << r.out;
        if (!h.contains("CUMS")) return out;
        const std::vector<float> cums = h.at("CUMS").reals();
        EXPECT_EQ(cums.size(), 2u);
        if (cums.size() == 2) out.c_v = cums[0], out.p_y = cums[1];
        return out;
    }
};

TEST_F(power_rungekutta, fixed_steps_reach_the_exact_answer_at_the_methods_order) {
    struct order_case {
        std::string flavor;
        int order;
        int steps;  // the coarser run; the finer has twice as many
        bool exact_cv;
    };
    for (const order_case& c : {order_case{"RK2", 2, 8, false}, order_case{"RK4", 4, 4, true},
                                order_case{"BoSha32", 3, 4, true}}) {
        SCOPED_TRACE(c.flavor);
        const result coarse = solve("rk" + std::to_string(c.steps) + c.flavor, c.flavor, c.steps);
        const result fine = solve("rk" + std::to_string(2 * c.steps) + c.flavor, c.flavor, 2 * c.steps);
        ASSERT_EQ(coarse.status, 0) << coarse.out;
        ASSERT_EQ(fine.status, 0) << fine.out;
        if (c.exact_cv) {
            EXPECT_NEAR(coarse.c_v, 7.0f, 2e-5f);
        } else {
            const double h = 1.0 / c.steps;
            EXPECT_NEAR(coarse.c_v, 7.0 - c.steps * h * h * h / 4.0, 2e-5);
            EXPECT_NEAR(fine.c_v, 7.0 - 2 * c.steps * (h / 2) * (h / 2) * (h / 2) / 4.0, 2e-5);
        }
        const double e1 = std::fabs(coarse.p_y - 700.0), e2 = std::fabs(fine.p_y - 700.0);
        ASSERT_GT(e2, 0.0);
        const double observed = std::log2(e1 / e2);
        EXPECT_NEAR(observed, c.order, 0.5) << e1 << " " << e2;
        // One pass per stage: a step of RK4 is four passes.
        if (c.flavor == "RK4") {
            EXPECT_TRUE(contains(fine.out, "Beginning pass number 32 of 32")) << fine.out;
            EXPECT_FALSE(contains(fine.out, "Beginning pass number 33")) << fine.out;
        }
    }
}

// Every method of the table, the keyword in any case: its order and stages as the summary
// gives them, one pass per stage, and the exact c_v (the integrand is quadratic).
TEST_F(power_rungekutta, every_method_runs_its_stages) {
    struct method_case {
        std::string flavor;
        int order, neval;
        float p_y_error;  // two steps
    };
    for (const method_case& c : {method_case{"rk4", 4, 4, 10.0f}, method_case{"RK6", 6, 7, 1.0f},
                                 method_case{"TsiPa54", 5, 7, 0.5f}, method_case{"TsiPa87", 7, 13, 0.05f},
                                 method_case{"Gragg246", 4, 13, 0.25f}}) {
        SCOPED_TRACE(c.flavor);
        const result r = solve("all" + c.flavor, c.flavor, 2);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_TRUE(contains(r.out, "RK | This method is a " + std::to_string(c.order) + "'th order method.")) << r.out;
        EXPECT_TRUE(contains(r.out, "RK | Each step will require " + std::to_string(c.neval) + " passes.")) << r.out;
        const std::string last = std::to_string(2 * c.neval);
        EXPECT_TRUE(contains(r.out, "Beginning pass number " + last + " of " + last)) << r.out;
        EXPECT_FALSE(contains(r.out, "Beginning pass number " + std::to_string(2 * c.neval + 1))) << r.out;
        EXPECT_NEAR(r.c_v, 7.0f, 2e-5f);
        EXPECT_NEAR(r.p_y, 700.0f, c.p_y_error);
    }
}

TEST_F(power_rungekutta, history_gives_the_steps_the_user_asked_for) {
    const result r = solve("hist", "RK4", 3);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string dump = har_test::oracle_dump(dir.str(), "hist.sl4");
    EXPECT_TRUE(contains(dump, "A 3-step simulation using a Runge Kutta method.")) << dump;
    EXPECT_FALSE(contains(dump, "A 12-step")) << dump;
    EXPECT_TRUE(contains(r.out, "RK | Each step will require 4 passes.")) << r.out;
    EXPECT_TRUE(contains(r.out, "Runge Kutta starting step size = ")) << r.out;
    // The Runge-Kutta lines come before the echo of the count, which counts the passes.
    const std::size_t summary = r.out.find("RK | Each step will require 4 passes.");
    const std::size_t echo = r.out.find(" (Doing a single 12-step RK solution.)");
    ASSERT_NE(echo, std::string::npos) << r.out;
    EXPECT_LT(r.out.find("Runge Kutta starting step size = "), summary);
    EXPECT_LT(summary, echo);
    EXPECT_FALSE(contains(r.out, "3-step RK solution")) << r.out;
}

TEST_F(power_rungekutta, adaptive_steps_meet_the_tolerance_and_report_the_estimate) {
    const result r = solve("adapt", "DoPri54", 1, "adaptive step size = yes ;\nepsTolerance = 1.0E-5 ;\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "RK | Will be running with adaptive step sizes.")) << r.out;
    EXPECT_TRUE(contains(r.out, "RK | ACCURACY OK. Successfully completed Simulation")) << r.out;
    EXPECT_TRUE(contains(r.out, "SUMMARY OF THE STEPS TAKEN IN ADAPTIVE STEP SIZE MODE")) << r.out;
    // One step of the whole simulation is too coarse: rejected steps are redone shorter.
    EXPECT_TRUE(contains(r.out, "RK | ACCURACY TOO LOW. Redoing step")) << r.out;
    expect_steps_follow_on(r.out);
    EXPECT_TRUE(contains(r.out, "RK | Variable accuracy \"face\" number for this simulation is 10 (out of 10).")) << r.out;
    // The metric is twice the error relative to the result: within the tolerance.
    EXPECT_LT(std::fabs(r.p_y - 700.0) / 700.0, 1e-5);
    EXPECT_NEAR(r.c_v, 7.0f, 1e-4f);
    const auto acc = headers("adapt.acc");
    ASSERT_TRUE(acc.contains("XXAF")) << har_test::oracle_dump(dir.str(), "adapt.acc");
    EXPECT_TRUE(acc.contains("SSUM"));
    // One header of estimates per result variable, in order: c_u, c_v, p_x, p_y.
    ASSERT_TRUE(acc.contains("0004"));
    const std::vector<float> est = acc.at("0004").reals();
    ASSERT_EQ(est.size(), 1u);
    EXPECT_GE(est[0], 0.0f);
    EXPECT_LT(est[0], 1e-3f);
}

// One fixed step of an error-estimate method: the larger the shock, the larger p_y's estimate
// and the lower the accuracy face; from 5 down the terminal asks to look at the file.
TEST_F(power_rungekutta, the_accuracy_face_follows_the_worst_estimate) {
    struct face_case {
        std::string shock;
        int face;
        bool low;
    };
    for (const face_case& c : {face_case{"100", 9, false}, face_case{"900", 5, true}}) {
        SCOPED_TRACE(c.shock);
        command_options o;
        o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = " + c.shock + " ;\n";
        const std::string name = "face" + c.shock;
        const auto r = run(name, command_file(name, "RungeKutta", "1", "RK flavor = BoSha32 ;\n", o));
        ASSERT_EQ(r.exit_status, 0) << r.out;
        EXPECT_TRUE(contains(r.out, "RK | Variable accuracy \"face\" number for this simulation is " +
                                        std::to_string(c.face) + " (out of 10).")) << r.out;
        EXPECT_EQ(contains(r.out, "RK | This is a low number please investigate the file"), c.low) << r.out;
        EXPECT_EQ(contains(r.out, "RK |     " + name + ".acc\n"), c.low) << r.out;
        const auto acc = headers(name + ".acc");
        ASSERT_TRUE(acc.contains("XXAF"));
        ASSERT_EQ(acc.at("XXAF").values.size(), 1u);
        EXPECT_EQ(std::stoul(acc.at("XXAF").values[0], nullptr, 16), static_cast<unsigned long>(c.face));
        // A fixed-step run keeps no step summary.
        EXPECT_FALSE(acc.contains("SSUM"));
    }
}

TEST_F(power_rungekutta, bad_settings_end_the_run) {
    struct bad_case {
        std::string name, flavor, extra, text;
        bool integrator;  // the integrator was set up: it says why there is no accuracy file
    };
    const std::string no_accuracy_file =
        "\n RK | The simulation failed before a single step could be completed.\n"
        " RK | Therefore no accuracy file could be produced.\n"
        " RK | Try increasing the number of steps so that at least one successful step\n"
        " RK | can be performed if you are interested in the accuracy file.\n";
    for (const bad_case& c : {bad_case{"unknown", "RK5", "", "%% Unexpected input 'RK5'", false},
                              bad_case{"factor", "DoPri54", "adaptive step size = yes ;\nRetryAdjustmentFactor = 1 ;\n",
                                       "E-RKRetryAdjustmentFactor must be between 0.01 and 0.99", true}}) {
        const result r = solve(c.name, c.flavor, 2, c.extra);
        EXPECT_EQ(r.status, 1) << c.name << r.out;
        EXPECT_TRUE(contains(r.out, c.text)) << c.name << r.out;
        EXPECT_EQ(contains(r.out, no_accuracy_file), c.integrator) << c.name << r.out;
        EXPECT_FALSE(contains(r.out, "RK | Writing file")) << c.name << r.out;
    }
    const auto two = run("two", command_file("two", "RungeKutta", "2 4"));
    EXPECT_EQ(two.exit_status, 1);
    EXPECT_TRUE(contains(two.out, "E-Exprapolation used with Runge Kutta methods")) << two.out;
}

// The adaptive statements as the method summary reports them: both spellings of the second
// mode, tolerances limited to 1.0E-7 .. 1, the special variables listed.
TEST_F(power_rungekutta, adaptive_statements_reach_the_integrator) {
    struct settings_case {
        std::string name, extra;
        std::vector<std::string> present, absent;
        std::string flavor = "DoPri54";
    };
    const std::vector<settings_case> cases = {
        {"underscore", "adaptive step size = accuracy_only ;\n",
         {"RK | Will be running with adaptive step sizes."}, {"RK | Allowing early stage exit"}},
        {"hyphen", "adaptive step size = accuracy-only ;\n",
         {"RK | Will be running with adaptive step sizes."}, {"RK | Allowing early stage exit"}},
        {"early", "adaptive step size = yes ;\nepsTolerance = 5 ;\n",
         {"RK | Allowing early stage exit if Assertions or range checks fail.",
          "RK | The tolerance in the error estimate is set to: 1.000000"}, {}},
        {"special", "adaptive step size = yes ;\nepsTolerance = 0 ;\nSpecialVars = p_y c_v ;\nepsSpecialTolerance = 0.01 ;\n",
         {"RK | The tolerance in the error estimate is set to: 1.0000000E-07", "RK | The following variables are set as special:",
          "RK |    p_y", "RK |    c_v", "RK | The tolerance for the special variables has been set to: 9.9999998E-03"},
         {}},
        {"fixed", "adaptive step size = no ;\n", {"RK | In addition it provides an error estimate of order 4."},
         {"RK | Will be running with adaptive step sizes."}},
        // A method without an error estimate stays in fixed steps.
        {"noestimate", "adaptive step size = yes ;\n",
         {"RK | RK4 can not be used with adaptive step sizes, ignoring cmf option."},
         {"RK | Will be running with adaptive step sizes.", "SUMMARY OF THE STEPS"}, "RK4"},
        // The one component left inaccurate is ignored: no step is redone.
        {"ignore", "adaptive step size = yes ;\nepsTolerance = 1.0E-5 ;\nTolerance nIgnore = 1 ;\n",
         {"RK |               1 variables below but close to the threshold were ignored."},
         {"RK | ACCURACY TOO LOW."}},
    };
    for (const settings_case& c : cases) {
        SCOPED_TRACE(c.name);
        const result r = solve(c.name, c.flavor, 4, c.extra);
        ASSERT_EQ(r.status, 0) << r.out;
        for (const std::string& p : c.present) EXPECT_TRUE(contains(r.out, p)) << p << "\n" << r.out;
        for (const std::string& a : c.absent) EXPECT_FALSE(contains(r.out, a)) << a;
        EXPECT_NEAR(r.c_v, 7.0f, 1e-4f);
    }
}

// X falling by 95 per cent: Y = X^3 falls by 99.9875 per cent. One RK4 step overshoots
// below -100 per cent in its stages; a fixed-step run stops, the adaptive run shortens the
// step and goes on.
TEST_F(power_rungekutta, a_percentage_change_below_minus_100_is_refused_or_redone) {
    command_options o;
    // A shock of -100 per cent itself is refused with the shocks, before the first solve.
    o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = -100 ;\n";
    const auto whole = run("whole", command_file("whole", "RungeKutta", "4", "", o));
    EXPECT_EQ(whole.exit_status, 1) << whole.out;
    EXPECT_TRUE(contains(whole.out, " %% One or more shocks for the percent change variable \"p_x\" are below -100%.\n"
                                    "     This is cannot be solved for with Runge Kutta methods and is ill advised with "
                                    "other integrators.")) << whole.out;
    EXPECT_TRUE(contains(whole.out, "(E-Impossible shock value)")) << whole.out;
    EXPECT_FALSE(contains(whole.out, "(Beginning simulation for pass number 1")) << whole.out;
    o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = -95 ;\n";
    const auto fixed_run = run("fall", command_file("fall", "RungeKutta", "1", "RK flavor = RK4 ;\n", o));
    EXPECT_EQ(fixed_run.exit_status, 1) << fixed_run.out;
    EXPECT_TRUE(contains(fixed_run.out, "RK | The percent change variable")) << fixed_run.out;
    EXPECT_TRUE(contains(fixed_run.out, "RK |     p_y")) << fixed_run.out;
    EXPECT_TRUE(contains(fixed_run.out, "A percent change variable changed sign")) << fixed_run.out;
    const auto adaptive = run("falladapt", command_file("falladapt", "RungeKutta", "1",
                                                       "RK flavor = DoPri54 ;\nadaptive step size = yes ;\n", o));
    ASSERT_EQ(adaptive.exit_status, 0) << adaptive.out;
    EXPECT_TRUE(contains(adaptive.out, "RK | Redoing step with reduced step size")) << adaptive.out;
    EXPECT_TRUE(contains(adaptive.out, "RK | sign change in a percent change variable.")) << adaptive.out;
    // The step given up in its backsolve has its updates run once, to take the coefficients
    // back to the start of the step, under a line of its own instead of the usual one.
    const std::string preparing = "RK | Preparing coefficients values for redoing step.";
    const std::size_t redoing = adaptive.out.find("RK | Redoing step with reduced step size");
    ASSERT_NE(redoing, std::string::npos);
    const std::size_t prepared = adaptive.out.find(preparing, redoing);
    ASSERT_NE(prepared, std::string::npos) << adaptive.out;
    EXPECT_EQ(adaptive.out.substr(redoing, prepared - redoing).find("(Beginning the update after pass"),
              std::string::npos)
        << adaptive.out;
    EXPECT_EQ(adaptive.out.substr(redoing, prepared - redoing).find("[CPU for backsolve is"), std::string::npos);
    EXPECT_EQ(count_of(adaptive.out, preparing), count_of(adaptive.out, "RK | Redoing step with reduced step size"));
    expect_steps_follow_on(adaptive.out);
    const auto h = headers("falladapt.sl4");
    ASSERT_TRUE(h.contains("CUMS"));
    const std::vector<float> cums = h.at("CUMS").reals();
    ASSERT_EQ(cums.size(), 2u);
    EXPECT_NEAR(cums[1], -99.9875f, 0.01f);
}

// An assertion that fails in the formulas of a pass gives the step up before its equations:
// the pass builds no equations, solves nothing and backsolves nothing; its updates run once to
// take the coefficients back to the start of the step, which is then redone shorter.
TEST_F(power_rungekutta, a_step_given_up_in_its_formulas_builds_no_equations) {
    const std::string name = "formulas";
    const auto r = run(name, command_file(name, "RungeKutta", "4", "RK flavor = DoPri54 ;\nadaptive step size = yes ;\n"),
                       {}, test_support::test_program("rk_abort_test_model"));
    ASSERT_EQ(r.exit_status, 0) << r.out;
    const std::size_t failed = r.out.find(" (Test assertion failed in the formulas.)");
    ASSERT_NE(failed, std::string::npos) << r.out;
    const std::size_t prepared = r.out.find("RK | Preparing coefficients values for redoing step.", failed);
    ASSERT_NE(prepared, std::string::npos) << r.out;
    const std::string given_up = r.out.substr(failed, prepared - failed);
    for (const char* absent : {"[Starting MGCSM2W submatrices]", "(Beginning the backsolve after pass",
                               "(Beginning the update after pass"}) {
        EXPECT_FALSE(contains(given_up, absent)) << absent << "\n" << given_up;
    }
    EXPECT_TRUE(contains(r.out.substr(prepared), "RK | assertion failure.")) << r.out;
    // The data the first step ended with failed, so that step is redone shorter from its own
    // start, with its result taken back: the steps after it start again from 0 per cent.
    const std::vector<std::string> rows = {
        "RK |                 0.0000   |         25.0000   |   PASS   |",
        "RK |                25.0000   |         42.5000   |   FAIL   | assertion",
        "RK |                 0.0000   |         12.5000   |   PASS   |",
        "RK |                12.5000   |         21.2500   |   PASS   |",
        "RK |                33.7500   |         36.1250   |   PASS   |",
        "RK |                69.8750   |         30.1250   |   PASS   |"};
    EXPECT_EQ(summary_rows(r.out), rows) << r.out;
    EXPECT_EQ(completed_fractions(r.out), (std::vector<double>{25.0, 12.5, 33.75, 69.875})) << r.out;
    const auto h = headers(name + ".sl4");
    ASSERT_TRUE(h.contains("CUMS"));
    const std::vector<float> cums = h.at("CUMS").reals();
    ASSERT_EQ(cums.size(), 2u);
    EXPECT_NEAR(cums[0], 7.0f, 1e-4f);
    EXPECT_NEAR(cums[1], 700.0f, 0.1f);
}

// Steps given up again and again: the data the run starts from failing ends the run at once,
// a step failing in a later stage is retried shorter until the limit of consecutive retries
// (none with a limit of 0). A run that ends early still reports its accuracy so far.
TEST_F(power_rungekutta, repeated_early_aborts_end_the_run_at_the_limit) {
    struct abort_case {
        std::string name, extra;
        std::vector<std::string> env;
        int status;
        std::vector<std::string> present, absent;
        // The accuracy file afterwards: a run that fails keeps it, when it has written one.
        std::string accuracy_file;
    };
    const std::vector<abort_case> cases = {
        {"firstfail", "", {"RK_ABORT_STEP=1"}, 1,
         {"RK | There was an Assertion or Range Check problem in the very first step.",
          "RK | Please check the initial database and correct the problem.",
          "Range check or Assertion failure in the first pass",
          "RK | The simulation failed before a single step could be completed.",
          "RK | Therefore no accuracy file could be produced."},
         {"RK | Writing file"}, "absent"},
        {"maxfail", "", {"RK_ABORT_STAGE=2", "RK_ABORT_TIMES=3"}, 1,
         {"RK | There was a problem in the previous step. But reached the maximum number of retries.",
          "RK |    Switch integrator.", "Too many consecutive range check or assertion fails",
          "RK | Writing file maxfail.acc which contains error estimates up to this point",
          "(Ran with error but new file maxfail.acc is kept: it holds the error estimates of the steps completed.)"},
         {"RK | Variable accuracy \"face\"", "RK | There was an Assertion or Range Check problem"}, "present"},
        {"tiny", "RetryAdjustmentFactor = 0.01 ;\n", {"RK_ABORT_STAGE=2", "RK_ABORT_TIMES=2"}, 1,
         {"RK | Stepsize TOO small", "which contains error estimates up to this point",
          "(Ran with error but new file tiny.acc is kept"},
         {"maximum number of retries"}, "present"},
        {"nolimit", "maxConsecutiveRetries = 0 ;\n", {"RK_ABORT_STAGE=2", "RK_ABORT_TIMES=3"}, 0,
         {"RK | ACCURACY OK. Successfully completed Simulation", "which contains error estimates for this simulation",
          "RK | Variable accuracy \"face\" number for this simulation is "},
         {"maximum number of retries"}, "present"},
    };
    for (const abort_case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name,
                           command_file(c.name, "RungeKutta", "4",
                                        "RK flavor = DoPri54 ;\nadaptive step size = yes ;\n" + c.extra),
                           {}, test_support::test_program("rk_abort_test_model"), "", c.env);
        const std::string out = r.out + r.err;
        EXPECT_EQ(r.exit_status, c.status) << out;
        for (const std::string& p : c.present) EXPECT_TRUE(contains(out, p)) << p << "\n" << out;
        for (const std::string& a : c.absent) EXPECT_FALSE(contains(out, a)) << a;
        if (c.accuracy_file != "unchecked") {
            EXPECT_EQ(fs::exists(dir.file(c.name + ".acc")), c.accuracy_file == "present");
        }
        if (c.name == "nolimit") {
            EXPECT_EQ(count_of(out, "|   FAIL   | assertion"), 3u) << out;
            expect_steps_follow_on(out);
        }
    }
}

// A run that fails after an accepted step keeps its accuracy file, which shows how far the run
// came and where its estimates grew, and names it among its files; its other new files go.
// X falls by 95 per cent in 4 steps: the second step's stages take p_y below -100 per cent,
// and the run allows no retry.
TEST_F(power_rungekutta, a_failed_run_keeps_its_accuracy_file) {
    command_options o;
    o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = -95 ;\n";
    const auto r = run("retry1", command_file("retry1", "RungeKutta", "4",
                                              "RK flavor = DoPri54 ;\nadaptive step size = yes ;\n"
                                              "maxConsecutiveRetries = 1 ;\n", o));
    const std::string out = r.out + r.err;
    ASSERT_EQ(r.exit_status, 1) << out;
    EXPECT_TRUE(contains(out, "(E-Too many consecutive range check or assertion fails)")) << out;
    EXPECT_TRUE(contains(out, "RK | Writing file retry1.acc which contains error estimates up to this point")) << out;
    EXPECT_TRUE(contains(out, "(Ran with error but new file retry1.acc is kept: it holds the error estimates of "
                              "the steps completed.)")) << out;
    EXPECT_TRUE(contains(out, "(Ran with error so new file retry1-gap.har is not kept.)")) << out;
    for (const char* gone : {"retry1.sl4", "retry1.slc", "retry1-upd.har", "retry1-gap.har"}) {
        EXPECT_FALSE(fs::exists(dir.file(gone))) << gone;
    }
    ASSERT_TRUE(fs::exists(dir.file("retry1.acc")));
    const auto acc = headers("retry1.acc");
    ASSERT_TRUE(acc.contains("XXAF") && acc.contains("SSUM") && acc.contains("0004"))
        << har_test::oracle_dump(dir.str(), "retry1.acc");
    // The summary's four heading lines, the step accepted and the one given up.
    const std::vector<std::string> rows = har_test::quoted_strings(dir.str(), "retry1.acc", "SSUM");
    ASSERT_EQ(rows.size(), 6u) << ::testing::PrintToString(rows);
    EXPECT_TRUE(contains(rows[4], "|   PASS   |")) << rows[4];
    EXPECT_TRUE(contains(rows[5], "|   FAIL   | sign-change")) << rows[5];
    // The worst estimate the terminal names is p_y's on the file.
    const std::vector<float> worst = acc.at("0004").reals();
    ASSERT_EQ(worst.size(), 1u);
    EXPECT_GT(worst[0], 0.0f);
    char text[32];
    std::snprintf(text, sizeof text, "%8.6f", static_cast<double>(worst[0]));
    EXPECT_TRUE(contains(out, std::string("RK | worst error estimtate of ") + text + " has been found at\n RK |    p_y"))
        << text << "\n" << out;
}

// The mode that adapts the step to accuracy alone redoes a step whose stages take a
// percentage change below -100 per cent, as the adaptive mode with early abort does (only
// range checks and assertions stay errors there): the same steps and the same results, bit
// for bit, with Y near its exact value 0.05^3 (within the default tolerance). A redo is
// announced only when it is done: at the retry limit the run ends without one.
TEST_F(power_rungekutta, accuracy_only_redoes_a_step_that_leaves_the_domain) {
    command_options o;
    o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = -95 ;\n";
    std::map<std::string, std::string> outs;
    for (const std::string name : {"yes", "accuracy_only"}) {
        SCOPED_TRACE(name);
        const auto r = run(name, command_file(name, "RungeKutta", "1",
                                              "RK flavor = DoPri54 ;\nadaptive step size = " + name + " ;\n", o));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::size_t redone = count_of(r.out, "RK | Redoing step with reduced step size");
        EXPECT_GT(redone, 0u) << r.out;
        EXPECT_EQ(count_of(r.out, "due to\n RK | sign change in a percent change variable."), redone) << r.out;
        expect_steps_follow_on(r.out);
        outs[name] = r.out;
    }
    EXPECT_EQ(summary_rows(outs["yes"]), summary_rows(outs["accuracy_only"]));
    const auto yes = headers("yes.sl4"), accuracy = headers("accuracy_only.sl4");
    ASSERT_TRUE(yes.contains("CUMS") && accuracy.contains("CUMS"));
    EXPECT_EQ(accuracy.at("CUMS").values, yes.at("CUMS").values);
    const std::vector<float> y = headers("accuracy_only-upd.har").at("YVAL").reals();
    ASSERT_EQ(y.size(), 1u);
    EXPECT_NEAR(y[0], 1.25e-4f, 2e-6f);
    const auto limited = run("limited", command_file("limited", "RungeKutta", "1",
                                                     "RK flavor = DoPri54 ;\nadaptive step size = accuracy_only ;\n"
                                                     "maxConsecutiveRetries = 1 ;\n", o));
    EXPECT_EQ(limited.exit_status, 1) << limited.out;
    EXPECT_TRUE(contains(limited.out, "RK | There was a problem in the previous step. But reached the maximum number "
                                      "of retries.")) << limited.out;
    EXPECT_EQ(count_of(limited.out, "RK | Redoing step with reduced step size"), 0u) << limited.out;
}

// Subtotals go through the same stages: each shock's subtotal carries its own variable's
// whole result and nothing of the other's, and they add up to the cumulative result.
TEST_F(power_rungekutta, subtotals_add_up_to_the_cumulative_result) {
    const result r = solve("rksub", "RK4", 3, "subtotal c_u = shock to U ;\nsubtotal p_x = shock to X ;\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const auto h = headers("rksub.sl4");
    ASSERT_TRUE(h.contains("001S"));
    ASSERT_TRUE(h.contains("002S"));
    const std::vector<float> s = two_subtotals(h);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0], r.c_v);
    EXPECT_EQ(s[1], 0.0f);
    EXPECT_EQ(s[2], 0.0f);
    EXPECT_EQ(s[3], r.p_y);
    EXPECT_NEAR(r.c_v, 7.0f, 2e-5f);
}

}  // namespace
