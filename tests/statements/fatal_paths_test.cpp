// The statement services that end the run do so with the ordinary-error status and their
// message; a warned assertion lets the run go on.
#include <gtest/gtest.h>

#include <string>

#include "support/child.h"

namespace {

// Runs each scenario in the child program stmt_fatal_run, because a stop ends the whole process
// and would take the test runner with it. A table gives the expected exit status and the pieces of
// text that must appear, and contains looks for each piece separately, so their order is not
// checked.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(StatementFatalPaths, EndTheRunWithTheirMessage) {
    const struct {
        const char* scenario;
        int status;
        std::vector<std::string> parts;
    } rows[] = {
        {"arith", 1,
         {"Arithmetic error report", " %% Error doing formula for coefficient \"SHR\",",
          "at line 12 in the MIR file.", "Division of a nonzero by zero when this is not allowed.",
          "nonzero numerator=3.000000", "index \"r\" from set \"REG\", value \"EU\" (element 2)",
          "End of arithmetic error report", "E-Unexpected division of nonzero by zero"}},
        {"assert", 1,
         {" %% Assertion \"nonneg\" does not hold", "  when quantifier is EU.",
          " This Assertion is at line number 12 in the MIR file", "E-Assertion does not hold"}},
        {"assert-warn", 0, {" Assertion \"nonneg\" does not hold.", "continued 1"}},
        {"map", 1,
         {" %% The value 3 in position 2 of set mapping 'MAP'", " (This value should be between 1 and 2.)",
          "E-Set mapping goes out of range"}},
    };
    for (const auto& row : rows) {
        // For assert-warn, status 0 alone would not show that the run went on; the child prints
        // "continued 1" only after mgasf2 has returned.
        const auto r = test_support::run_test_program("stmt_fatal_run", {row.scenario});
        EXPECT_EQ(r.exit_status, row.status) << row.scenario << "\n" << r.out << r.err;
        for (const auto& part : row.parts) {
            // Both streams are joined, so a message may arrive on either one.
            EXPECT_TRUE(contains(r.out + r.err, part)) << row.scenario << ": " << part << "\n" << r.out << r.err;
        }
    }
}

}  // namespace
