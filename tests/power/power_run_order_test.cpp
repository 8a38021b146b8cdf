// The order of a whole run as the terminal shows it: subintervals, their multi-step
// calculations (Gragg's method: one pass more than steps), the passes with their backsolve and
// update, the extrapolation of each subinterval, then the post-simulation job, which carries
// on the subinterval count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/child.h"

namespace {

using namespace power_test;

class power_run_order : public power_fixture {};

// The lines of the run that mark where it is, in the order shown.
std::vector<std::string> landmarks(const std::string& out) {
    const std::vector<std::string> marks = {"+++>  Beginning subinterval", "--->  Beginning",
                                            "---> Beginning the extrapolation.", "(Beginning the backsolve after",
                                            "(Beginning the update after", "---> Starting the Post-sim Job",
                                            "[Deallocated MMNZ memory.]", "[Finished the Post-sim Job.]"};
    std::vector<std::string> seen;
    for (const std::string& line : test_support::lines_of(out)) {
        for (const std::string& m : marks) {
            if (line.find(m) == std::string::npos) continue;
            const std::size_t first = line.find_first_not_of(' ');
            seen.push_back(line.substr(first, line.find_last_not_of(' ') - first + 1));
            break;
        }
    }
    return seen;
}

TEST_F(power_run_order, subintervals_calculations_passes_and_the_postsim_job_follow_in_order) {
    const auto r = run("order", command_file("order", "gragg", "2 4 6", "subintervals = 2 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    std::vector<std::string> expected;
    for (int sub = 1; sub <= 2; ++sub) {
        const std::string in = ", subinterval " + std::to_string(sub) + ".";
        expected.push_back("+++>  Beginning subinterval number " + std::to_string(sub) + ".");
        if (sub == 1) expected.push_back("--->  Beginning the preliminary pass (aimed at sets and subsets).");
        for (int steps : {2, 4, 6}) {
            const std::string passes = std::to_string(steps + 1);
            for (int pass = 1; pass <= steps + 1; ++pass) {
                const std::string of = std::to_string(pass) + " of ";
                expected.push_back("--->  Beginning pass number " + of + passes + "-pass calculation" + in);
                expected.push_back("(Beginning the backsolve after pass " + of + "this " + passes +
                                   "-pass calculation.) (Subinterval number " + std::to_string(sub) + ".)");
                expected.push_back("(Beginning the update after pass " + of + "this " + passes + "-pass calculation.)");
            }
        }
        expected.push_back("---> Beginning the extrapolation.");
    }
    expected.push_back("---> Starting the Post-sim Job");
    expected.push_back("[Deallocated MMNZ memory.]");
    for (int pass = 1; pass <= 3; ++pass) {
        expected.push_back("--->  Beginning pass number " + std::to_string(pass) + " of 3-pass calculation, subinterval 3.");
    }
    expected.push_back("[Finished the Post-sim Job.]");
    EXPECT_EQ(landmarks(r.out), expected) << r.out;
}

// One subinterval without automatic accuracy shows no subinterval line; one step count makes a
// second, one-pass calculation that shows no banner and no backsolve line.
TEST_F(power_run_order, one_subinterval_and_one_step_count) {
    const auto r = run("single", command_file("single", "euler", "2"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::vector<std::string> expected = {
        "--->  Beginning the preliminary pass (aimed at sets and subsets).",
        "--->  Beginning pass number 1 of 2-pass calculation.",
        "(Beginning the backsolve after pass 1 of this 2-pass calculation.)",
        "(Beginning the update after pass 1 of this 2-pass calculation.)",
        "--->  Beginning pass number 2 of 2-pass calculation.",
        "(Beginning the backsolve after pass 2 of this 2-pass calculation.)",
        "(Beginning the update after pass 2 of this 2-pass calculation.)",
        "---> Starting the Post-sim Job",
        "[Deallocated MMNZ memory.]",
        "--->  Beginning pass number 1 of 3-pass calculation.",
        "--->  Beginning pass number 2 of 3-pass calculation.",
        "--->  Beginning pass number 3 of 3-pass calculation.",
        "[Finished the Post-sim Job.]"};
    EXPECT_EQ(landmarks(r.out), expected) << r.out;
}

}  // namespace
