// The power program's update of a coefficient by its product rule as a run meets it: debug
// option 11 keeps a product update from taking its coefficient below zero.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "power/power_fixture.h"

namespace {

using namespace power_test;

class power_coefficient_update : public power_fixture {};

// One Euler step with X falling by 90 per cent: p_y = 3 p_x = -270 per cent, so Y's product
// update 1 x (1 - 2.7) would make it -1.7; under debug option 11 it falls back to a hundredth of
// its value, 0.01.
TEST_F(power_coefficient_update, debug_11_keeps_a_product_update_above_zero) {
    command_options o;
    o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = -90 ;\n";
    for (const bool guarded : {false, true}) {
        const std::string name = guarded ? "guarded" : "plain";
        SCOPED_TRACE(name);
        const auto r = run(name, command_file(name, "euler", "1", guarded ? "debug options = 11 ;\n" : "", o));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const auto h = headers(name + "-upd.har");
        ASSERT_TRUE(h.contains("YVAL"));
        const std::vector<float> y = h.at("YVAL").reals();
        ASSERT_EQ(y.size(), 1u);
        EXPECT_FLOAT_EQ(y[0], guarded ? 0.01f : -1.7f);
    }
}

// Under Runge-Kutta the integrator makes every update, the product updates too: switch 11's
// guard, a rule of the other methods, leaves the run as it is without it, bit for bit.
TEST_F(power_coefficient_update, debug_11_leaves_runge_kutta_updates_to_the_integrator) {
    std::map<std::string, std::map<std::string, har_test::dumped>> updated, solution;
    for (const bool guarded : {false, true}) {
        const std::string name = guarded ? "guarded" : "plain";
        SCOPED_TRACE(name);
        const auto r = run(name, command_file(name, "RungeKutta", "4", guarded ? "debug options = 11 ;\n" : ""));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        updated[name] = headers(name + "-upd.har");
        solution[name] = headers(name + ".sl4");
    }
    for (const char* header : {"UVAL", "VVAL", "XVAL", "YVAL"}) {
        ASSERT_TRUE(updated["plain"].contains(header) && updated["guarded"].contains(header)) << header;
        EXPECT_EQ(updated["guarded"].at(header).values, updated["plain"].at(header).values) << header;
    }
    EXPECT_EQ(updated["guarded"].at("XVAL").reals(), std::vector<float>{2.0f});
    ASSERT_TRUE(solution["plain"].contains("CUMS") && solution["guarded"].contains("CUMS"));
    EXPECT_EQ(solution["guarded"].at("CUMS").values, solution["plain"].at("CUMS").values);
}

}  // namespace
