// Answers typed at the terminal that reach checks no correct answer fails: each ends the run
// as the user's error (exit status 1, never the banner that asks for a report), with its
// message and a line saying what to answer instead. The driver's test model runs without a
// Command file, so it asks for its files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

struct typed_case {
    std::string name;
    std::string typed;    // the answers, one a line
    std::string advice;   // the line that says what to answer
    std::string message;  // the stop's message
};

const std::vector<typed_case> cases = {
    // The Display file is offered an empty name as its default: taking it names no file.
    {"empty default display file", "neq\n\n\n",
     "  %% The file name '' is blank or ends in a blank: give the full name of the file.\n",
     "(E-Unexpected NLFNAM value)"},
};

TEST(terminal_input_stops, end_as_the_user_s_error_saying_what_to_answer) {
    for (const typed_case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::scratch_dir dir;
        const auto r = test_support::run_child(test_support::test_program("driver_test_model"), {}, dir.str(),
                                               c.typed);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(c.advice), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("send email"), std::string::npos) << r.out;
    }
}

}  // namespace
