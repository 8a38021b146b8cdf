// Step, subinterval and similar counts of the Command file whose passes cannot be counted
// (the passes of a subinterval's calculations, and these times the subintervals, are 32-bit
// counts) are refused at their statement: exit status 1, the statement's message, and no
// file of the run left but its log. Large counts whose passes can be counted are accepted.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/child.h"

namespace {

using namespace power_test;

class power_counts : public power_fixture {
protected:
    // The names in the run's directory (the TEMP folder's contents as "tmp/NAME").
    std::set<std::string> listing() {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
            out.insert(fs::relative(e.path(), dir.path()).string());
        }
        return out;
    }
};

struct count_case {
    const char* what;
    std::string method;
    std::string steps;
    std::string extra;    // statements after the closure
    std::string message;  // what the statement's refusal says
    std::string error;    // the error text
};

TEST_F(power_counts, counts_whose_passes_cannot_be_counted_are_refused_at_their_statement) {
    const std::string steps_line = "steps = 2147483647 ;";
    const std::vector<count_case> cases = {
        {"gragg", "gragg", "2147483647", "", "the calculations would need 2147483649 passes", "E-Too many steps"},
        {"euler", "euler", "2147483647", "", "the calculations would need 2147483649 passes", "E-Too many steps"},
        {"midpoint", "midpoint", "2147483647", "", "the calculations would need 2147483649 passes",
         "E-Too many steps"},
        {"extrapolated sums", "euler", "1000000000 1200000000", "", "the calculations would need 2200000004 passes",
         "E-Too many steps"},
        {"subintervals", "gragg", "2 4 6", "subintervals = 2147483647 ;\n",
         "2147483647 subintervals of 18 passes each would need more than 2147483647 passes", "E-Too many subintervals"},
        {"subintervals times steps", "gragg", "2 4 6", "subintervals = 200000000 ;\n",
         "200000000 subintervals of 18 passes each", "E-Too many subintervals"},
        {"Runge-Kutta stages", "RungeKutta", "1000000000", "RK flavor = RK4 ;\n",
         "1000000000 steps of 4 passes each cannot be counted", "E-Too many steps"},
        {"approximate run of complementarities", "euler", "2", "complementarity steps_approx_run = 2147483647 ;\n",
         "The passes of 2147483647 Euler steps cannot be counted", "E-Too many Euler steps in approx run"},
        {"minimum subinterval length", "gragg", "2 4 6",
         "automatic accuracy = yes ;\nminimum subinterval length = 1.0e-12 ;\n",
         "allows more subintervals than can be counted", "E-Unexpected Min subinterval length"},
    };
    for (const count_case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.file("tmp"));
        const auto r = run("bad", command_file("bad", c.method, c.steps, c.extra));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_TRUE(contains(r.out, "(" + c.error + ")")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        // Refused before any pass: the inputs, the Command file and the log, nothing else.
        EXPECT_EQ(listing(), (std::set<std::string>{"bad.cmf", "bad.log", "power.har", "tmp"}));
    }
    // A step count that is too large is shown at its statement.
    const auto r = run("bad", command_file("bad", "gragg", "2147483647"));
    EXPECT_TRUE(contains(r.out, steps_line)) << r.out;
}

// Counts whose passes can be counted are the user's to run: a large count runs to the end,
// and one near the bound passes its statement (the run stops later, at a closure that
// leaves a variable out, before any pass).
TEST_F(power_counts, large_counts_that_can_be_counted_are_accepted) {
    const auto done = run("many", command_file("many", "gragg", "200 400 600", "subintervals = 2 ;\n"));
    EXPECT_EQ(done.exit_status, 0) << done.out << done.err;
    EXPECT_TRUE(fs::exists(dir.file("many.sl4")));

    command_options o;
    o.closure = "exogenous c_u ;\nshock c_u = 1 ;\n";
    for (const std::string& steps : {std::string("1000000000 1000000002"), std::string("2147483645")}) {
        SCOPED_TRACE(steps);
        const auto r = run("near", command_file("near", "gragg", steps, "", o));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_FALSE(contains(r.out, "E-Too many")) << r.out;
        EXPECT_TRUE(contains(r.out, "E-not all variables specified exogenous or endogenous")) << r.out;
    }
}

}  // namespace
