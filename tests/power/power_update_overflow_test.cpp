// An update whose change overflows: the arithmetic-problem check after the update stops the
// run with the arithmetic-error report, which prints the update's stored statement and writes
// the values of what it reads.
#include "power_fixture.h"

namespace power_test {
namespace {

class power_update_overflow : public power_fixture {};

// Y starts near the largest real, so its product update Y * p_y / 100 with p_y = 300
// overflows.
TEST_F(power_update_overflow, reports_the_update_with_its_expression) {
    database = database_json({{"UVAL", 1.0f}, {"VVAL", 1.0f}, {"XVAL", 1.0f}, {"YVAL", 3.0e38f}});
    const auto r = run("over", command_file("over", "johansen", "1"));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    const std::string words = test_support::squeezed(r.out);
    for (const char* line :
         {"Arithmetic error report", "arithmetic overflow This occurred doing update of coefficient \"Y\", at line 10 "
          "in the MIR file. Expression being evaluated is: Y = p_y", "[Have written Variable values to header \"0001\""}) {
        EXPECT_TRUE(contains(words, line)) << line << "\n" << r.out;
    }
    EXPECT_FALSE(contains(r.out, "is not on the auxiliary table file")) << r.out;
}

// With "arithmetic problems = warn ;" the same overflow is a warning: the run goes on to its
// end, which counts the problem, names the log to search, turns the run's text into a
// warning and shows it as the last one; the exit status stays 0 (1 without the statement).
TEST_F(power_update_overflow, a_warned_overflow_is_counted_at_the_end_of_the_run) {
    database = database_json({{"UVAL", 1.0f}, {"VVAL", 1.0f}, {"XVAL", 1.0f}, {"YVAL", 3.0e38f}});
    const auto r = run("warned", command_file("warned", "johansen", "1", "arithmetic problems = warn ;\n"));
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "  %%WARNING. Have encountered the following arithmetic problem(s)\n    arithmetic overflow\n"))
        << r.out;
    const std::string end = " \n  %%WARNING. There have been 1 arithmetic problems.\n"
                            "  Search for \"arithmetic problem\" in your LOG file to see them.\n \n"
                            "  (The program has completed without error.)\n"
                            "  (There was 1 general warning.)\n"
                            "  (There was 1 arithmetic problem warning.)\n"
                            "  (If you have a LOG file, search for '%%W' to see them.)\n"
                            "  (The last was:\n"
                            "   'Have been arithmetic problems')\n";
    EXPECT_TRUE(contains(r.out, end)) << r.out;
    EXPECT_TRUE(contains(log("warned"), "  (The last was:\n   'Have been arithmetic problems')\n")) << log("warned");

    // Without the statement the same data end the run at the overflow.
    const auto fatal = run("fatal", command_file("fatal", "johansen", "1"));
    EXPECT_EQ(fatal.exit_status, 1) << fatal.out;
    EXPECT_FALSE(contains(fatal.out, "There have been 1 arithmetic problems")) << fatal.out;
}

// With U at 1e20, 3 U U overflows in the submatrix of E_v at every step, and the solution it
// gives makes more problems: of the many warned problems of 25 Euler steps only the first 20
// are reported, in the log as on the terminal; the end of the run counts them all and names
// the first 20 only.
TEST_F(power_update_overflow, only_the_first_20_warned_problems_are_reported) {
    database = database_json({{"UVAL", 1.0e20f}, {"VVAL", 1.0f}, {"XVAL", 1.0f}, {"YVAL", 1.0f}});
    const auto r = run("many", command_file("many", "euler", "25", "arithmetic problems = warn ;\n"));
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string report = "%%WARNING. Have encountered the following arithmetic problem(s)";
    EXPECT_EQ(test_support::count_of(r.out, report), 20u) << r.out;
    EXPECT_EQ(test_support::count_of(log("many"), report), 20u) << log("many");
    const std::size_t at = r.out.find("%%WARNING. There have been ");
    ASSERT_NE(at, std::string::npos) << r.out;
    const int counted = std::stoi(r.out.substr(at + 27));
    EXPECT_GT(counted, 20) << r.out;
    EXPECT_TRUE(contains(r.out, " arithmetic problems.\n  Search for \"arithmetic problem\" in your LOG file\n"
                                "   to see the first 20 of these.\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "  (There were " + std::to_string(counted) + " arithmetic problem warnings.)\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "  (The last was:\n   'Have been arithmetic problems')\n")) << r.out;
}

// With Y at 3.39e38 and p_y = 0.9 the change Y * p_y / 100 is a real, and adding it to Y
// overflows: the check
// made while the update is completed reports the update and writes the values of what its
// change uses, with no failing operation of the statement.
TEST_F(power_update_overflow, an_overflow_while_the_update_is_completed_names_the_update) {
    database = database_json({{"UVAL", 1.0f}, {"VVAL", 1.0f}, {"XVAL", 1.0f}, {"YVAL", 3.39e38f}});
    const auto r = run("done", command_file("done", "johansen", "1", "",
                                            {.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\n"
                                                        "shock p_x = 0.3 ;\n"}));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    const std::string words = test_support::squeezed(r.out);
    for (const char* line : {"This occurred while completing update of coefficient \"Y\".",
                             "[Have written Variable values to header \"0001\"", "End of arithmetic error report"}) {
        EXPECT_TRUE(contains(words, line)) << line << "\n" << r.out;
    }
    EXPECT_FALSE(contains(words, "Expression being evaluated is")) << r.out;
}

}  // namespace
}  // namespace power_test
