// The update of one coefficient by the solution method: each rule on values worked out by
// hand, the earlier values taken from the Data Work file only where a rule needs them, the
// guarded product update of debug option 11, and whole multi-step calculations of Y = X^3
// against their known results.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/mgdebg.h"
#include "base/units.h"
#include "files/direct_files.h"
#include "files/unit_pool.h"
#include "multistep/coefficient_update.h"
#include "multistep/data_work_file.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

int32_t dwkun = 0;  // from the unit pool

class coefficient_update : public run_state::dir_test {
protected:
    std::string errmes = std::string(70, ' ');
    void open(bool dbl = false) {
        std::string desc = "DWK";
        kvuni2("new", dwkun, desc, errmes);
        bool openok = false;
        opdpfn(dwkun, "rules.dwk", "new", "unformatted", 0, 0, dbl ? 400 : 200, openok, errmes);
        ASSERT_TRUE(openok);
    }
};

struct rule_case {
    const char* method;
    int32_t kstep, nstep;
    bool guarded;  // debug option 11
    const char* udtype;
    float cx, change, px;  // px < -1000: no Data Work file at all
    float expected;
};

TEST_F(coefficient_update, each_rule_on_values_worked_out_by_hand) {
    constexpr float none = -9999.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<rule_case> cases = {
        {"euler", 1, 2, false, "c", 2.0f, 0.5f, none, 2.5f},
        {"euler", 2, 2, false, "p", 2.0f, 0.5f, none, 2.5f},  // Euler never reads earlier values
        {"midpt", 1, 4, false, "c", 2.0f, -0.75f, none, 1.25f},
        {"midpt", 2, 2, false, "c", 7.0f, 0.75f, 1.0f, 2.5f},   // px + 2 change
        {"midpt ", 4, 4, false, "p", 7.0f, 1.5f, -1.0f, 2.0f},  // trailing blanks do not matter
        {"gragg", 1, 2, false, "c", 1.0f, 1.5f, none, 2.5f},
        {"gragg", 2, 2, false, "c", 2.5f, 3.375f, 1.0f, 7.75f},
        {"gragg", 3, 2, false, "c", 7.75f, 6.0f, 2.5f, 8.125f},  // 0.5 (px + cx + change)
        {"midpt", 3, 2, false, "c", 7.75f, 6.0f, 2.5f, 8.125f},
        {"j", 2, 2, false, "c", 3.0f, 0.5f, none, 0.5f},  // the change stays
        {"path", 1, 2, false, "p", 3.0f, 0.5f, none, 0.5f},
        {"Euler", 1, 2, false, "c", 3.0f, 0.5f, none, 0.5f},  // codes are compared with case
        // Debug option 11: a product update that turns negative falls back to cx/100.
        {"euler", 1, 2, true, "p", 2.0f, -7.0f, none, 0.02f},
        {"euler", 1, 2, true, "c", 2.0f, -7.0f, none, -5.0f},  // a change update is not guarded
        {"euler", 1, 2, true, "p", 2.0f, 0.5f, none, 2.5f},
        {"midpt", 2, 4, true, "p", 3.0f, -0.8f, 1.0f, 0.03f},  // px + 2 change = -0.6
        {"midpt", 2, 4, true, "p", 3.0f, 0.8f, 1.0f, 2.6f},
        {"gragg", 3, 2, true, "p", 7.75f, 6.0f, 2.5f, 8.125f},
        {"gragg", 3, 2, true, "p", 4.0f, -9.0f, 2.5f, 0.04f},  // 0.5 (2.5 + 4 - 9) < 0
        {"euler", 1, 2, true, "p", 5.0f, nan, none, 0.05f},   // not a number falls back too
        {"path", 2, 2, true, "p", 2.0f, -7.0f, none, 0.02f},  // every other code as Euler here
    };
    for (const rule_case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " pass " + std::to_string(c.kstep) + " of " + std::to_string(c.nstep) +
                     (c.guarded ? " guarded " : " ") + c.udtype);
        mgdebg::debg(11) = c.guarded ? 11 : 0;
        const bool reads = c.px > -1000.0f;
        if (reads) {
            open();
            // Two values; the second shows the rule works value by value.
            const std::vector<float> px{c.px, 10.0f};
            wrvda(dwkun, 3, 2, true, 2, px, false, 1, {}, errmes);
        }
        const std::vector<float> cx{c.cx, 20.0f};
        std::vector<float> ux{c.change, 1.0f};
        const auto o = run_state::run(
            [&] { mguda2(dwkun, 3, c.kstep, c.nstep, c.method, 2, cx, ux, true, c.udtype, errmes); });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_FLOAT_EQ(ux[0], c.expected);
        if (reads) units::close(dwkun, units::close_mode::remove);
    }
}

TEST_F(coefficient_update, the_rules_are_single_precision_and_double_precision_in_their_forms) {
    // In single precision 1 + 2^-24 rounds back to 1; in double it does not.
    const float tiny = std::ldexp(1.0f, -25);
    open();
    wrvda(dwkun, 1, 1, true, 1, std::vector<float>{1.0f}, false, 1, {}, errmes);
    std::vector<float> ux{tiny};
    mguda2(dwkun, 1, 2, 4, "midpt", 1, std::vector<float>{0.0f}, ux, true, "c", errmes);
    EXPECT_EQ(ux[0], 1.0f);
    units::close(dwkun, units::close_mode::remove);
    open(true);
    wrvda(dwkun, 1, 1, false, 1, {}, true, 1, std::vector<double>{1.0}, errmes);
    std::vector<double> uxd{static_cast<double>(tiny)};
    mguda2dbl(dwkun, 1, 2, 4, "midpt", 1, std::vector<double>{0.0}, uxd, true, "c", errmes);
    EXPECT_EQ(uxd[0], 1.0 + std::ldexp(1.0, -24));
}

TEST_F(coefficient_update, an_empty_coefficient_still_has_its_block_read) {
    open();
    wrvda(dwkun, 1, 0, true, 0, {}, false, 1, {}, errmes);
    std::vector<float> ux;
    auto o = run_state::run([&] { mguda2(dwkun, 1, 2, 2, "gragg", 0, {}, ux, true, "p", errmes); });
    EXPECT_EQ(o.status, -1) << o.out;
    // A block of another size at that place shows that the read happens.
    wrvda(dwkun, 1, 1, true, 1, std::vector<float>{4.0f}, false, 1, {}, errmes);
    o = run_state::must_stop([&] { mguda2(dwkun, 1, 2, 2, "gragg", 0, {}, ux, true, "p", errmes); });
    EXPECT_TRUE(contains(o.out, "E-Expect TotalNumHere=TotalSizeVectorToRead")) << o.out;
}

TEST_F(coefficient_update, refusals) {
    std::vector<float> ux{1.0f};
    const std::vector<float> cx{1.0f};
    auto o = run_state::must_stop([&] { mguda2(dwkun, 1, 1, 2, "euler", 1, cx, ux, false, "c", errmes); });
    EXPECT_TRUE(contains(o.out, "E-Expect PCSHM true")) << o.out;
    run_state::reset_exit_settings();
    o = run_state::must_stop([&] { mguda2(dwkun, 1, 1, 2, "RK", 1, cx, ux, true, "c", errmes); });
    EXPECT_TRUE(contains(o.out, "E-Runge-Kutta integrator not set up")) << o.out;
    run_state::reset_exit_settings();
    o = run_state::must_stop([&] { mguda2(dwkun, 1, 1, 2, "euler", 2, cx, ux, true, "c", errmes); });
    EXPECT_TRUE(contains(o.out, "E-Coefficient arrays shorter than their size")) << o.out;
}

// Y = X^3 with X driven from 1 to 2: coefficients X and Y, both change updates (dX = h,
// dY = 3 X^2 h from the values during the pass). Each pass: the changes, the update of
// each coefficient, then (midpoint and Gragg, all passes but the last) the values during
// the pass onto the Data Work file, and the new values taken for the next pass.
template <class T>
T cubic_change(const std::string& method, int32_t nstep, std::string& errmes) {
    const int32_t npass = method == "gragg" ? nstep + 1 : nstep;
    const T h = T(1) / static_cast<T>(nstep);
    std::vector<T> x{1}, y{1};
    constexpr int64_t xpos = 1, ypos = 3;
    for (int32_t kstep = 1; kstep <= npass; ++kstep) {
        std::vector<T> ux{h}, uy{T(3) * x[0] * x[0] * h};
        if constexpr (sizeof(T) == sizeof(float)) {
            mguda2(dwkun, xpos, kstep, nstep, method, 1, x, ux, true, "c", errmes);
            mguda2(dwkun, ypos, kstep, nstep, method, 1, y, uy, true, "c", errmes);
        } else {
            mguda2dbl(dwkun, xpos, kstep, nstep, method, 1, x, ux, true, "c", errmes);
            mguda2dbl(dwkun, ypos, kstep, nstep, method, 1, y, uy, true, "c", errmes);
        }
        if (method != "euler" && kstep < npass) {
            if constexpr (sizeof(T) == sizeof(float)) {
                wrvda(dwkun, xpos, 1, true, 1, x, false, 1, {}, errmes);
                wrvda(dwkun, ypos, 1, true, 1, y, false, 1, {}, errmes);
            } else {
                wrvda(dwkun, xpos, 1, false, 1, {}, true, 1, x, errmes);
                wrvda(dwkun, ypos, 1, false, 1, {}, true, 1, y, errmes);
            }
        }
        x = ux;
        y = uy;
    }
    return y[0] - T(1);
}

TEST_F(coefficient_update, multi_step_calculations_of_a_cubic_give_their_known_results) {
    struct cubic_case {
        const char* method;
        int32_t nstep;
        double exact;
    };
    const std::vector<cubic_case> cases = {
        {"euler", 2, 4.875},      {"euler", 4, 5.90625},    {"euler", 6, 6.2638888888888889},
        {"midpt", 2, 6.75},       {"midpt", 4, 6.9375},     {"midpt", 6, 6.9722222222222222},
        {"gragg", 2, 7.125},      {"gragg", 4, 7.03125},    {"gragg", 6, 7.0138888888888889},
    };
    for (const cubic_case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.nstep));
        open(false);
        EXPECT_NEAR(cubic_change<float>(c.method, c.nstep, errmes), c.exact, 2e-5 * c.exact);
        units::close(dwkun, units::close_mode::remove);
        open(true);
        EXPECT_NEAR(cubic_change<double>(c.method, c.nstep, errmes), c.exact, 1e-12 * c.exact);
        units::close(dwkun, units::close_mode::remove);
    }
}

}  // namespace
