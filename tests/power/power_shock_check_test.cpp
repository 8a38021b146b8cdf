// The power program's check of the accumulated shocks as its debug options show it: every
// tested component (139), the largest error of each call (192) under the tight tolerances
// (198), and the shocks put into the final solution (199); and a check that fails because of
// an option the user chose (198, 43), a verdict that keeps the results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The tight tolerances (198) over automatic accuracy's subintervals find c_u's accumulated
// result 2e-7 from its shock; compounded shares (43) over two subintervals move p_x 41.4 per
// cent in the first, where the check expects a path linear in the levels (50). The options
// asked for these checks: the run ends as the user's error with the line that says so, and
// keeps its complete results (with 198 those of the run without it).
TEST_F(power_shock_check, a_check_an_option_changed_is_a_verdict_that_keeps_the_results) {
    struct verdict_case {
        const char* name;
        const char* method;
        const char* steps;
        const char* options;     // with the debug option
        const char* without;     // the same run without it, "" where not compared
        std::vector<std::string> lines;
    };
    const std::vector<verdict_case> cases = {
        {"tight", "gragg", "2 4 6", "automatic accuracy = yes ;\ndebug options = 198 ;\n", "automatic accuracy = yes ;\n",
         {"  c_u (which is a shocked component).\n",
          "  [Debug option 198 tightened this check to about single precision, which these\n   results do not reach. "
          "Leave out debug option 198 for the usual check.]\n"}},
        {"compounded", "euler", "40 80 120", "subintervals = 2 ;\ndebug options = 43 ;\n", "",
         {"  p_x (which is a shocked component).\n  This happened in subinterval number 1\n",
          "  [Debug option 43 compounds the shares of percentage-change shocks over the whole\n   run, and the check of "
          "each subinterval expects shares linear in the levels.\n   Leave out debug option 43 or the subintervals for a "
          "check that holds.]\n"}},
    };
    for (const verdict_case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, c.method, c.steps, c.options));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "  %%  There was a problem accumulating the results for\n")) << r.out;
        for (const std::string& line : c.lines) EXPECT_TRUE(contains(r.out, line)) << line << r.out;
        EXPECT_TRUE(contains(r.out, " (ERROR RETURN FROM ROUTINE:REVERI)\n (E-Shock/Solution check problem)\n")) << r.out;
        EXPECT_FALSE(contains(r.out, "probably indicates a bug")) << r.out;
        EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
        EXPECT_TRUE(contains(r.out, " (The results of this run were complete before the error and are kept.)")) << r.out;
        for (const std::string suffix : {".sl4", "-upd.har", "-gap.har"}) {
            EXPECT_TRUE(fs::exists(dir.file(c.name + suffix))) << suffix;
        }
        const auto h = headers(std::string(c.name) + ".sl4");
        ASSERT_TRUE(h.contains("CUMS")) << r.out;
        if (std::string(c.without).empty()) continue;
        const std::string plain = std::string(c.name) + "-plain";
        const auto p = run(plain, command_file(plain, c.method, c.steps, c.without));
        ASSERT_EQ(p.exit_status, 0) << p.out;
        EXPECT_EQ(h.at("CUMS").reals(), headers(plain + ".sl4").at("CUMS").reals());
    }
}

}  // namespace
