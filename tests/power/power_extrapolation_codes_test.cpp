// The power program's accuracy codes as its extrapolation report shows them: the required
// figures of the "RQF = ..." option give the code of three extrapolations that agree to them.
#include <gtest/gtest.h>

#include <string>

#include "power/power_fixture.h"

namespace {

using namespace power_test;

class power_extrapolation_codes : public power_fixture {};

// Midpoint 2 4 6: of the two results, c_v's extrapolations agree to machine accuracy and
// p_y's to 1 figure only. With one figure required, p_y's code is "equal to required accuracy"
// (XRA) instead of one of the codes of three separate solutions.
TEST_F(power_extrapolation_codes, one_required_figure_makes_an_agreement_to_one_figure_enough) {
    const std::string required = "   XRA  Three extrapolations equal to required accuracy      1         1";
    for (const bool asked : {false, true}) {
        const std::string name = asked ? "required" : "plain";
        SCOPED_TRACE(name);
        const auto r = run(name, command_file(name, "midpoint", "2 4 6", asked ? "RQF = 1 ;\n" : ""));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_EQ(contains(r.out, " (Requiring 1 figures accuracy.)"), asked) << r.out;
        EXPECT_EQ(contains(r.out, required), asked) << r.out;
        EXPECT_TRUE(contains(r.out, "   XMA  Three extrapolations equal to machine accuracy       1         6")) << r.out;
    }
}

// Debug option 84 shows each updated value's agreement and code as the data are extrapolated:
// U, V and X to machine accuracy, Y = X^3 (updated as a product) to one figure only.
TEST_F(power_extrapolation_codes, debug_84_shows_each_updated_values_code) {
    const auto r = run("shown", command_file("shown", "gragg", "2 4 6", "debug options = 84 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string codes = "  Component number 1: 6 figures agree, code XMA.\n  Component number 1: 6 figures agree, code XMA.\n"
                              "  Component number 1: 6 figures agree, code XMA.\n  Component number 1: 1 figures agree, code MC?.";
    EXPECT_TRUE(contains(r.out, codes)) << r.out;
    EXPECT_LT(r.out.find(codes), r.out.find(" NEXT SUMMARY IS FOR ALL UPDATED DATA"));
}

// With CPU times asked for, the extrapolation reports its time once per column it combines:
// the cumulative solution and each subtotal.
TEST_F(power_extrapolation_codes, the_extrapolation_time_is_reported_per_column) {
    const struct {
        std::string subtotals;
        std::size_t columns;
    } cases[] = {
        {"", 1},
        {"subtotal c_u = shock to U ;\nsubtotal p_x = shock to X ;\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        const auto r = run("timed", command_file("timed", "gragg", "2 4 6", c.subtotals + "CPU = yes ;\n"));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_EQ(count_of(r.out, " [CPU for extrapolation is "), c.columns) << r.out;
        EXPECT_EQ(count_of(r.out, " Elapsed time for extrapolation is:"), c.columns) << r.out;
    }
}

}  // namespace
