// The check that warns when the solution swings between passes measures the cumulative
// solution whatever subtotals the run asks for: the power program run with and without them
// on both step-solve roads and with servants prints the same warning lines and counts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "power/power_fixture.h"

namespace {

using namespace power_test;

// The lines of the pass-variation check and the run's count of convergence warnings.
std::vector<std::string> variation_lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (contains(line, "%%WARNING. Variation") || contains(line, "Sum of absolute values") ||
            contains(line, "while this sum was") || contains(line, "convergence warning") ||
            contains(line, "completed without warnings")) {
            lines.push_back(line);
        }
    }
    return lines;
}

class power_subtotal_variation : public power_fixture {};

TEST_F(power_subtotal_variation, subtotals_leave_the_variation_check_as_it_is) {
    const std::string big_x = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = 100 ;\n";
    const std::string small_x = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = 0.001 ;\n";
    const std::string x_then_u = "subtotal p_x = shock to X ;\nsubtotal c_u = shock to U ;\n";
    const std::string u_then_x = "subtotal c_u = shock to U ;\nsubtotal p_x = shock to X ;\n";
    const struct {
        const char* name;
        std::string closure, subtotals;
        const char* method;
        const char* steps;
        const char* extra;
        bool warns;  // the cumulative solution's sums swing by more than a factor of 2
    } cases[] = {
        // The sums 151.5 and 103.375: no warning (the last subtotal's 1.5 and 3.375 would warn).
        {"big", big_x, x_then_u, "euler", "2", "", false},
        {"bigclassic", big_x, x_then_u, "euler", "2", "KorvineLU = no ;\n", false},
        // The sums 1.5015 and 3.3765: a warning (the last subtotal's, of p_x, would not warn).
        {"small", small_x, u_then_x, "euler", "2", "", true},
        {"smallclassic", small_x, u_then_x, "euler", "2", "KorvineLU = no ;\n", true},
        // A servant's second pass is measured against its first step's cumulative solution.
        {"servants", big_x, x_then_u, "gragg", "2 4 6", "servants = 2 ;\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        command_options with;
        with.closure = c.closure + c.subtotals;
        const std::string sub = std::string(c.name) + "-sub";
        const auto r = run(sub, command_file(sub, c.method, c.steps, c.extra, with));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        command_options without;
        without.closure = c.closure;
        const std::string plain = std::string(c.name) + "-plain";
        const auto p = run(plain, command_file(plain, c.method, c.steps, c.extra, without));
        ASSERT_EQ(p.exit_status, 0) << p.out << p.err;

        EXPECT_EQ(variation_lines(r.out), variation_lines(p.out)) << r.out;
        EXPECT_EQ(contains(r.out, "%%WARNING. Variation in endogenous values"), c.warns) << r.out;
        EXPECT_EQ(contains(r.out, "(There was 1 convergence warning.)"), c.warns) << r.out;
    }
}

}  // namespace
