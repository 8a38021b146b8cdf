// The power program's check of the accumulated shocks as its debug options show it: every
// tested component (139), the largest error of each call (192) under the tight tolerances
// (198), and the shocks put into the final solution (199).
#include <gtest/gtest.h>

#include <string>

#include "power/power_fixture.h"

namespace {

using namespace power_test;

class power_shock_check : public power_fixture {};

// Gragg 2 4 6 over two subintervals: c_u and p_x get half their shocks in the first (p_x 50
// per cent), the rest in the second (p_x 33.3 per cent on the level reached); each of the three
// calculations and each subinterval's end is checked, and the run's end once more over the
// whole simulation, where the shocks themselves replace the results.
TEST_F(power_shock_check, the_debug_options_show_every_tested_shock) {
    const auto r = run("checked", command_file("checked", "gragg", "2 4 6", "subintervals = 2 ;\ndebug options = 139 192 198 199 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string first = " MGCSHS. p_x, component 1. SHVAL=50.00000, SOLVAL=50.00000";
    const std::string second = " MGCSHS. p_x, component 1. SHVAL=33.33333, SOLVAL=33.33333";
    const std::string whole = " MGCSHS. p_x, component 1. SHVAL=100.0000, SOLVAL=100.0000";
    // Three calculations and the end of the first subinterval; three calculations in the
    // second, whose end, the last, is checked against the total shocks as the run's end is.
    EXPECT_EQ(test_support::count_of(r.out, first), 4u) << r.out;
    EXPECT_EQ(test_support::count_of(r.out, second), 3u) << r.out;
    EXPECT_EQ(test_support::count_of(r.out, whole), 2u) << r.out;
    EXPECT_EQ(test_support::count_of(r.out, " MGCSHS. c_u, component 1. SHVAL="), 9u) << r.out;
    EXPECT_EQ(test_support::count_of(r.out, "[MGCSHS. Maximum error SOLVAL/SHVAL from 1 is 0.000000.]"), 9u) << r.out;
    EXPECT_TRUE(contains(r.out, "  [p_x. Overwriting ENDSOL value=100.0000\n             with Shock value=100.0000.]")) << r.out;
    EXPECT_FALSE(contains(r.out, "There was a problem accumulating the results")) << r.out;
}

}  // namespace
