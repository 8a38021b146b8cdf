// The power program's combination of step solutions as a run meets it: a percentage-change
// result whose cross term dwarfs its terms looks like a change variable's, and the run says so.
#include <gtest/gtest.h>

#include <string>

#include "power/power_fixture.h"

namespace {

using namespace power_test;

class power_step_combination : public power_fixture {};

// Euler's 2 steps with p_x = 1 000 000 compounded (debug option 43): each step raises X by
// 100 000 per cent, so p_y is about 3E+8 after the first step and its second step's result
// about as large; their cross term is far above a hundred times their sum. The warning comes
// once (the cumulative slot only), counted, and the run ends well.
TEST_F(power_step_combination, a_percentage_change_result_that_behaves_like_a_change_is_questioned) {
    command_options o;
    o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = 1000000 ;\n";
    const auto r = run("huge", command_file("huge", "euler", "2", "debug options = 43 ;\n", o));
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string warning = "  %%WARNING. Should \"p_y\" be a \"Variable (Change)\" in the MIRTA file?\n"
                                "   [Warning generated from results for p_y.]";
    EXPECT_EQ(test_support::count_of(r.out, warning), 1u) << r.out;
    EXPECT_TRUE(contains(r.out, "(There was 1 general warning.)")) << r.out;

    // A million per cent in linear shares: the second step's share is under 100 per cent, no question.
    const auto linear = run("linear", command_file("linear", "euler", "2", "", o));
    EXPECT_EQ(linear.exit_status, 0) << linear.out << linear.err;
    EXPECT_FALSE(contains(linear.out, "be a \"Variable (Change)\"")) << linear.out;
}

}  // namespace
