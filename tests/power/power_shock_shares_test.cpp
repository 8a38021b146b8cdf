// The power program's shares of a percentage-change shock as a run meets them: the checks on
// its first pass that the level of p_x cannot reach zero on a later pass (exactly, or nearly
// before Gragg's last step), and the compounded shares of debug option 43, against Y = X^3
// worked out by hand, refused with the midpoint and Gragg methods.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "power/power_fixture.h"

namespace {

using namespace power_test;

class power_shock_shares : public power_fixture {};

command_options shocked(const std::string& p_x) {
    command_options o;
    o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = " + p_x + " ;\n";
    return o;
}

// Gragg's 2 steps over one subinterval: -99.99 per cent leaves 0.0001 of the level before the
// last step, whose share would be 500 000 per cent (499893.2 in single precision). The run
// stops; with debug option 223 it warns and goes on.
TEST_F(power_shock_shares, a_shock_that_nearly_zeroes_the_level_before_graggs_last_step) {
    const std::string said = "  That would result in a very large shock of 499893.2 to\n   that component on this last Gragg step.";
    const std::string insist = "  [If you want to insist on Gragg, you can put the statement   \"debug options = 223 ;\" in your "
                               "Command file\n    but we STRONGLY recommend against doing that.]";
    const auto stopped = run("near", command_file("near", "gragg", "2", "", shocked("-99.99")));
    EXPECT_EQ(stopped.exit_status, 1) << stopped.out << stopped.err;
    EXPECT_TRUE(contains(stopped.out, said)) << stopped.out;
    EXPECT_TRUE(contains(stopped.out, insist)) << stopped.out;
    EXPECT_TRUE(contains(stopped.out, "(E-Gragg not suitable this shock)")) << stopped.out;
    EXPECT_FALSE(fs::exists(dir.file("near.sl4")));

    const auto insisted = run("insist", command_file("insist", "gragg", "2", "debug options = 223 ;\n", shocked("-99.99")));
    EXPECT_EQ(insisted.exit_status, 0) << insisted.out << insisted.err;
    EXPECT_TRUE(contains(insisted.out, said)) << insisted.out;
    EXPECT_FALSE(contains(insisted.out, "E-Gragg not suitable this shock")) << insisted.out;
    EXPECT_TRUE(fs::exists(dir.file("insist.sl4")));
}

// -100 per cent over two subintervals of Gragg's 2, 4 and 6 steps: the 2-step calculation's
// extra pass of the second subinterval would start from the level 0.
TEST_F(power_shock_shares, a_shock_that_zeroes_the_level_in_a_later_subinterval) {
    const auto r = run("zero", command_file("zero", "gragg", "2 4 6", "subintervals = 2 ;\n", shocked("-100")));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "   would result in that variable being exactly zero (in\n   levels) during subinterval number 2,\n"
                                "   after 2 passes of the 3-pass simulation.")) << r.out;
    EXPECT_TRUE(contains(r.out, "   percentage-change variable on pass number 3.")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Will not be able to partition shock)")) << r.out;
}

// Euler's 4 steps, p_x = 100: the linear shares move X by 0.25 a step, so p_y compounds
// 1.75 x 1.6 x 1.5 x 1.4286 = 6, a result of 500; debug option 43 gives each step the same
// percentage, 2^(1/4) - 1, and p_y = (1 + 3 (2^(1/4) - 1))^4 - 1.
TEST_F(power_shock_shares, debug_43_compounds_the_shares) {
    const double share = std::pow(2.0, 0.25) - 1.0;
    const double compounded = 100.0 * (std::pow(1.0 + 3.0 * share, 4) - 1.0);
    for (const bool compound : {false, true}) {
        const std::string name = compound ? "compound" : "linear";
        SCOPED_TRACE(name);
        const auto r = run(name, command_file(name, "euler", "4", compound ? "debug options = 43 ;\n" : ""));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const auto h = headers(name + ".sl4");
        ASSERT_TRUE(h.contains("CUMS"));
        const std::vector<float> cums = h.at("CUMS").reals();
        ASSERT_EQ(cums.size(), 2u);
        EXPECT_NEAR(cums[1], compound ? compounded : 500.0, 2e-3);
    }
}

// Compounded shares move a level exactly only step by step: the midpoint and Gragg steps span
// two steps and would leave p_x short of its shock (Gragg's 2 steps: 124.26 for 100), so the
// first pass refuses them. Without a percentage-change shock nothing is compounded and Gragg
// runs; Euler's compounded result of p_x is its shock.
TEST_F(power_shock_shares, debug_43_refuses_the_two_step_methods) {
    command_options change_only;
    change_only.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\n";
    struct case_ {
        const char* name;
        const char* method;
        command_options options;
        int status;
        bool refused;
    };
    // Euler's 2, 4 and 6 steps end "E-Accuracy too low" with linear shares too: Y = X^3 needs more.
    const std::vector<case_> cases = {
        {"gragg", "gragg", {}, 1, true},
        {"midpoint", "midpoint", {}, 1, true},
        {"change", "gragg", change_only, 0, false},
        {"euler", "euler", {}, 1, false},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, c.method, "2 4 6", "debug options = 43 ;\n", c.options));
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        EXPECT_FALSE(contains(r.out, "problem accumulating the results")) << r.out;
        EXPECT_EQ(contains(r.out, "(E-Compounded shares need Euler's method)"), c.refused) << r.out;
        EXPECT_EQ(fs::exists(dir.file(std::string(c.name) + ".sl4")), !c.refused);
        if (c.refused) {
            EXPECT_TRUE(contains(r.out, "  Compounded shares of percentage-change shocks (debug option 43)\n   need Euler's "
                                        "method")) << r.out;
        }
    }
}

}  // namespace
