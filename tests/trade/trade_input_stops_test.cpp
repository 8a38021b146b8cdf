// Stops that the user's Command file reaches end the run as the user's error: exit status 1,
// lines saying what to change, the stop's message, no Solution file, and never the banner
// of an internal program error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trade_fixture.h"
#include "support/text_search.h"

namespace {

using namespace trade_test;

class trade_input_stops : public trade_run {};

struct input_case {
    const char* what;
    std::string extra;               // statements after the closure and shocks
    std::vector<std::string> shown;  // lines the run prints, in this order
};

const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\n";
const std::string long_subset = "xset LONGSETNAMEA # one area # (dale) ;\nxsubset LONGSETNAMEA is subset of AREA ;\n";

TEST_F(trade_input_stops, end_as_the_users_error_saying_what_to_change) {
    const std::vector<input_case> cases = {
        // Seven sets of twelve characters: no variable has them, and their report would not fit.
        {"a subtotal by sets whose report is too long",
         long_subset + "subtotal (LONGSETNAMEA, LONGSETNAMEA, LONGSETNAMEA, LONGSETNAMEA, LONGSETNAMEA, LONGSETNAMEA, "
                       "LONGSETNAMEA) = sets ;\n",
         {" %% No variable has the arguments of this list of sets, whose set names take more than",
          "  the 80 columns of its report: write the list with fewer or shorter sets.",
          "(E-LINE not long enough)"}},
        // The same list without blanks is one word of more than 80 columns, read whole.
        {"the same subtotal written without blanks",
         long_subset + "subtotal (LONGSETNAMEA,LONGSETNAMEA,LONGSETNAMEA,LONGSETNAMEA,LONGSETNAMEA,LONGSETNAMEA,"
                       "LONGSETNAMEA) = sets ;\n",
         {" %% No variable has the arguments of this list of sets, whose set names take more than",
          "(E-LINE not long enough)"}},
    };
    for (const input_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "s" + std::to_string(&c - cases.data());
        const auto r = run(name, command_file(name, "euler", "1", shocks, c.extra));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        const std::string* missing = test_support::first_missing_in_order(r.out, c.shown);
        ASSERT_EQ(missing, nullptr) << *missing << "\n" << r.out;
        EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file(name + ".sl4")));
    }
}

// The same list of sets with a set name short enough is the ordinary refusal of a pattern
// that no variable has.
TEST_F(trade_input_stops, a_short_list_of_sets_that_no_variable_has_is_refused_as_before) {
    const auto r = run("short", command_file("short", "euler", "1", shocks, "subtotal (AREA, AREA) = sets ;\n"));
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, " '(AREA,AREA)'")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-None chosen from set specification)")) << r.out;
}

}  // namespace
