// An updated value out of its range under automatic accuracy: the subinterval is redone
// shorter instead of the run stopping. The range-test program (tests/power/range) requires
// Y >= 0; X falling by 95 per cent in one subinterval of two Euler steps takes Y below 0
// (p_y = 3 (-47.5) per step), while steps of a quarter of the fall or less keep it positive.
// Without automatic accuracy a failure that the setting does not make a warning stops the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/child.h"

namespace {

using namespace power_test;

class power_range_redo : public power_fixture {};

const std::string falling_x = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = -95 ;\n";

TEST_F(power_range_redo, an_updated_value_out_of_range_redoes_the_subinterval) {
    command_options o;
    o.gap_file = false;
    o.closure = falling_x;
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

// Without automatic accuracy, Euler 2 4: a step of each calculation takes Y below 0, and so
// does the extrapolation of the two (2 x 0.00995 - 0.7286). The setting decides which failures
// stop the run; a stopped run publishes neither its Solution file nor its updated data.
TEST_F(power_range_redo, without_automatic_accuracy_a_failure_that_is_no_warning_stops_the_run) {
    const std::string updated = "%% Test that updated values of Y GE 0 fails since";
    const std::string extrapolated = "%% Test that extrapolated values of Y GE 0 fails since";
    const std::string updated_stop = "E-Updated value out of range";
    const std::string extrapolated_stop = "E-Coeff out of range";
    const std::string range_message = "Values of at least one coefficient are not in the required range.";
    const struct {
        std::string setting;
        bool completes;
        std::vector<std::string> shown;
        std::vector<std::string> not_shown;
    } cases[] = {
        {"updated", false, {updated, updated_stop}, {extrapolated, extrapolated_stop}},
        {"both", false, {updated, updated_stop}, {extrapolated, extrapolated_stop}},
        {"extrapolated", false, {updated, extrapolated, range_message, extrapolated_stop}, {updated_stop}},
        {"warn", true, {updated, extrapolated, "The program has completed without error."}, {updated_stop, extrapolated_stop}},
        {"no", true, {"The program has completed without error."}, {updated, extrapolated, updated_stop, extrapolated_stop}},
    };
    command_options o;
    o.gap_file = false;
    o.closure = falling_x;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        const std::string name = "rt" + c.setting;
        const auto r = run(name, command_file(name, "euler", "2 4", "range test updated values = " + c.setting + " ;\n", o),
                           {}, test_support::test_program("range_test_model"));
        EXPECT_EQ(r.exit_status == 0, c.completes) << r.out << r.err;
        for (const std::string& text : c.shown) EXPECT_TRUE(contains(r.out, text)) << text << "\n" << r.out;
        for (const std::string& text : c.not_shown) EXPECT_FALSE(contains(r.out, text)) << text << "\n" << r.out;
        EXPECT_EQ(fs::exists(dir.file(name + ".sl4")), c.completes);
        EXPECT_EQ(fs::exists(dir.file(name + "-upd.har")), c.completes);
    }
}

}  // namespace
