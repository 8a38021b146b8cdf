// An updated value out of its range under automatic accuracy: the subinterval is redone
// shorter instead of the run stopping. The range-test program (tests/power/range) requires
// Y >= 0; X falling by 95 per cent in one subinterval of two Euler steps takes Y below 0
// (p_y = 3 (-47.5) per step), while steps of a quarter of the fall or less keep it positive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/child.h"

namespace {

using namespace power_test;

class power_range_redo : public power_fixture {};

TEST_F(power_range_redo, an_updated_value_out_of_range_redoes_the_subinterval) {
    command_options o;
    o.gap_file = false;
    o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = -95 ;\n";
    const std::string name = "fall";
    const auto r = run(name, command_file(name, "euler", "2 4 6", "automatic accuracy = yes ;\nsubintervals = 1 ;\n", o),
                       {}, test_support::test_program("range_test_model"));
    ASSERT_EQ(r.exit_status, 0) << r.out;
    const std::size_t failed = r.out.find("%% Test that updated values of Y GE 0 fails since");
    ASSERT_NE(failed, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Redoing this subinterval.", failed), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("+++>  Redoing subinterval number 1.", failed), std::string::npos) << r.out;
    EXPECT_FALSE(contains(r.out, "E-Updated value out of range")) << r.out;
    const auto h = headers(name + ".sl4");
    ASSERT_TRUE(h.contains("CUMS"));
    const std::vector<float> cums = h.at("CUMS").reals();
    ASSERT_EQ(cums.size(), 2u);
    EXPECT_NEAR(cums[0], 7.0f, 0.01f);
    EXPECT_NEAR(cums[1], -99.9875f, 0.01f);
}

}  // namespace
