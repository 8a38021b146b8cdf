// Stops that the user's Command file reaches end the run as the user's error: exit status 1,
// lines saying what to change, the stop's message, no Solution file, and never the banner
// of an internal program error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
        // Debug option 243 composes the map of an implied subset along its chain even between
        // sets with names: ONE in WARE, implied outside the xpostsim part, has no chain there.
        {"an implied subset whose chain is in an xpostsim part only",
         "debug options = 243 ;\nxset ONE (grain) ;\nxset TWO (grain, cloth) ;\nxpostsim (begin) ;\n"
         "xsubset TWO is subset of WARE ;\nxpostsim (end) ;\nxsubset ONE is subset of TWO ;\n",
         {"  [Statement \"ONE is subset of WARE ;\" added by MIRTA.]",
          " %% The Command file's SUBSET statement of set 'ONE' in set 'WARE' (an xsubset statement or one "
          "that they imply) takes its map along a chain of earlier SUBSET statements, but none outside the "
          "xpostsim parts leads from the one set to the other.",
          " (Give the xsubset statements that the subset follows from in the same part of the Command file: "
          "all in an xpostsim part or all outside one.)",
          "(E-Expect subset in ThisSSTP=\"s\" case)"}},
        // A quote left open takes the display's parser past the statement's ";".
        {"an extra display whose quote is not closed", "xdisplay supf(\"toil\",\"dale) ;\n",
         {": a quote in it is not closed, so the statement has no end:", "  xdisplay supf(\"toil\",\"dale) ;",
          "(E-EOF encountered)"}},
        // The set's parser refuses the same typo at the quote.
        {"an extra set whose quote is not closed", "xset ONE (\"grain\",\"cloth) ;\n",
         {"(E-Errors found in \"extra\" statements on Command file)"}},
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

// A repeat count of 20 digits, beyond a 64-bit whole number: the digit reading refuses it
// with its trail lines, then the shock's own message names the text.
TEST_F(trade_input_stops, a_repeat_count_beyond_64_bits_is_refused_by_the_digit_reading) {
    const auto r = run("count", command_file("count", "euler", "1", "shock supf = 99999999999999999999*1 ;\n", ""));
    EXPECT_EQ(r.exit_status, 1) << r.out;
    const std::string* missing = test_support::first_missing_in_order(
        r.out, {"   (ERROR RETURN FROM ROUTINE: KVCHTI8)\n   (E-Character is not a digit)\n",
                "Expecting a (positive) integer before \"*\" but found \"99999999999999999999\".]",
                "(E-problem converting string to real(s) in shock command [2])"});
    ASSERT_EQ(missing, nullptr) << *missing << "\n" << r.out;
    EXPECT_FALSE(fs::exists(dir.file("count.sl4")));
}

// A file name the run makes from the Command file's root ("<cmf>") and a suffix, longer than
// the 512 characters of a file name: the user's error, saying how long the name would be.
TEST_F(trade_input_stops, a_file_name_made_too_long_by_its_suffix_is_refused) {
    // A Command file 489 characters down (two folders of 240), its root 485 characters.
    const std::string folder = "u/" + std::string(240, 'u') + "/" + std::string(240, 'u');
    fs::create_directories(dir.file(folder));
    const std::string cmf = folder + "/r.cmf";
    const std::string stem = "<cmf>" + std::string(25, 'z');  // 510 characters, 514 with ".sl4"
    std::ofstream(dir.file(cmf)) << "file TRADATA = trade.har ;\nupdated file TRADATA = long-upd.har ;\n"
                                    "solution file = " + stem + " ;\nlog file = long.log ;\nmethod = euler ;\n"
                                    "steps = 1 ;\nexogenous supf pnum ;\nrest endogenous ;\n" + shocks;
    const auto r = test_support::run_child(TRADE_PROGRAM, {"-cmf", cmf}, dir.str(), "", {"TEMP=" + dir.file("tmp")});
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "' with its suffix '.sl4' would have 514 characters, more than the 512 there is "
                                "room for: give a shorter name."))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-NAME plus SUFFIX too long)")) << r.out;
    EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        EXPECT_NE(entry.path().extension(), ".sl4") << entry.path();
    }
}

}  // namespace
