// The trade program solved by an adaptive Runge-Kutta method: a supply shock large enough
// that more than one component falls short of a tight tolerance, so that the accuracy test
// ignores the worst of them and still redoes steps for the others.
#include <gtest/gtest.h>

#include <string>

#include "trade/trade_fixture.h"

namespace {

using namespace trade_test;

TEST_F(trade_run, adaptive_steps_ignore_the_worst_components_the_user_names) {
    const std::string rk = "RK flavor = DoPri54 ;\nadaptive step size = yes ;\nepsTolerance = 1.0E-6 ;\n";
    const auto r = run("ignore", command_file("ignore", "RungeKutta", "1", "shock supf = uniform 300 ;\n",
                                              rk + "Tolerance nIgnore = 1 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "RK | ACCURACY TOO LOW. Redoing step, and changing stepsize 1.00000000 -> ")) << r.out;
    EXPECT_TRUE(contains(r.out, "\n  RK |                  Ignoring first 1 low accuracy variables\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "RK | ACCURACY OK. Successfully completed Simulation")) << r.out;
    // Without ignoring, the same run says nothing of ignored components.
    const auto plain = run("plain", command_file("plain", "RungeKutta", "1", "shock supf = uniform 300 ;\n", rk));
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    EXPECT_TRUE(contains(plain.out, "RK | ACCURACY TOO LOW.")) << plain.out;
    EXPECT_FALSE(contains(plain.out, "Ignoring first")) << plain.out;
    EXPECT_FALSE(contains(plain.out, "close to the threshold were ignored")) << plain.out;
}

}  // namespace
