/*
 * Checks the help pages for the startup options by what the user would see: the tests call one
 * routine at a time, mostly inside run, and compare the captured terminal text, the status and
 * errmes. They go from a single heading through the separate pages and the whole sequence of pages
 * to the handling of a help request, and end with the routine that lists texts on the terminal or
 * in a file. Where a routine asks a question, answers has to supply the replies before the call.
 */
#include "startup/basic_options_help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "startup/input_support.h"
#include "support/child.h"
#include "support/run_state.h"
#include "support/text_search.h"
#include "textdata/array_output.h"

namespace {

using run_state::contains;
using run_state::run;

// Splits at newlines and drops them. The newline that ends the text adds no empty line, so "a\n
// \n" gives "a" and " "; the line counts below rely on this.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

using test_support::count_of;

class Help : public input_support::prompted_test {};

TEST_F(Help, HeadingLines) {
    std::array<std::string, 3> m;
    kvbhm("BAT", "Run in batch", 79, m, errmes);
    EXPECT_EQ(m[0], std::string(79, ' '));
    // The parts add up to the width of 79: 1 blank, 14 "=", 19 characters for code and title with
    // their blanks, 44 "=" and 1 blank.
    EXPECT_EQ(m[1], " " + std::string(14, '=') + " BAT  Run in batch " + std::string(44, '=') + " ");
    EXPECT_EQ(m[2], std::string(79, ' '));
    // A title too long for the wide form starts after four "=".
    kvbhm("ABC", std::string(20, 't'), 40, m, errmes);
    // Here 11 + 20 + 1 + 8 = 40, and the space left on the right holds blanks instead of "=".
    EXPECT_EQ(m[1], " ==== ABC  " + std::string(20, 't') + " " + std::string(8, ' '));
}

TEST_F(Help, EachPageHasItsLengthAndWidth) {
    struct row {
        std::string code;
        // Lines of the page alone, without the closing message.
        std::size_t nmes;
        std::size_t reference;  // the line of the manual reference, 0 for none
        bool blank_last;
    };
    const std::vector<row> rows = {{"bat", 15, 13, true},  {"bpr", 12, 10, true},  {"log", 18, 17, false},
                                   {"sti", 14, 13, false}, {"sif", 15, 14, false}, {"asi", 17, 16, false},
                                   {"whs", 14, 0, false},  {"sh2", 12, 0, true},   {"rh2", 12, 0, true}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.code);
        const auto o = run([&] { kvbhop(r.code, false, errmes); });
        const auto lines = lines_of(o.out);
        // The closing message adds a blank line, its text at lines[nmes + 1] and another blank
        // line, so the 15 lines of bat become 18.
        ASSERT_EQ(lines.size(), r.nmes + 3);  // the page, then the closing message
        for (const auto& line : lines) EXPECT_LE(line.size(), 80u) << line;  // a leading blank and 79
        EXPECT_EQ(contains(o.out, "[See "), r.reference != 0);
        if (r.reference != 0) {
            EXPECT_TRUE(lines[r.reference - 1].starts_with(std::string(12, ' ') + "[See ")) << lines[r.reference - 1];
            EXPECT_EQ(lines[r.reference - 2], " ");
        }
        // A reference fills both of its lines (the second holds its topic id).
        EXPECT_EQ(lines[r.nmes - 1] == " ", r.blank_last);
        EXPECT_EQ(lines[r.nmes + 1], "  End of help - Returned to main menu");
    }
    EXPECT_TRUE(contains(run([&] { kvbhop("log", false, errmes); }).out, "[TopicID:kvd1.5.3.3]"));
    // Options without help show only the closing message.
    EXPECT_EQ(run([&] { kvbhop("rpt", false, errmes); }).out, " \n  End of help - Returned to main menu\n  \n");
}

TEST_F(Help, AllPagesWithPauses) {
    answers("\n \n\n\n\n\n\n\n", true);  // a blank answer, or one that begins with a blank, goes on
    auto o = run([&] { kvbhop("", true, errmes); });
    std::vector<std::size_t> at;
    for (const std::string code : {" BAT  ", " BPR  ", " LOG  ", " STI  ", " SIF  ", " ASI  ", " WHS  ", " SH2  ",
                                   " RH2  "}) {
        // The "=" in front ties the match to a heading, so that a code merely mentioned in the
        // text of another page is not taken for its page.
        at.push_back(o.out.find("=" + code));
        EXPECT_NE(at.back(), std::string::npos) << code;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    EXPECT_EQ(count_of(o.out, " Enter <Carriage Return> to continue HELP information, or"), 8u);
    // No pause between ASI and WHS.
    EXPECT_FALSE(contains(o.out.substr(at[5], at[6] - at[5]), "Carriage Return"));

    // An answer that begins with another character ends the help after the page just shown, but
    // the closing message still follows.
    answers("x\n", true);
    o = run([&] { kvbhop("", true, errmes); });
    EXPECT_TRUE(contains(o.out, " BAT  Run in batch"));
    EXPECT_FALSE(contains(o.out, " BPR  Brief Prompts"));
    EXPECT_TRUE(o.out.ends_with("  End of help - Returned to main menu\n  \n"));
}

TEST_F(Help, Requests) {
    struct row {
        std::string request;
        std::string shown;
    };
    const std::vector<row> rows = {
        {"logfile", " LOG  Output to a log file "},
        {"xyz", "  Either 'xyz' is not an option or no help is available yet."},
        {"abcdef", "  Either 'abc' is not an option or no help is available yet."},
        {"rpt", "  End of help - Returned to main menu"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.request);
        std::string option = fixed::blanks(3);
        // Only the first 3 characters count, the length passed here: "logfile" finds the log page
        // and "abcdef" is reported as 'abc'.
        const auto o = run([&] { kvhop(r.request, 3, option, errmes); });
        EXPECT_TRUE(contains(o.out, r.shown)) << o.out;
    }
    // An empty request is asked again; that answer is not turned into lower case.
    answers("BAT\nbpr\n", true);
    std::string lineop = fixed::blanks(69);
    std::string option = fixed::blanks(3);
    bool isbop = true;
    bool all = false;
    // The blank lineop is what makes kvibop ask. Codes match in lower case only, so the answer
    // "BAT" is kept as typed and isbop, set to true beforehand, comes back false.
    const auto o = run([&] { kvibop(lineop, 3, option, isbop, all, errmes); });
    EXPECT_TRUE(contains(o.out, " Please enter help option\n BAT\n")) << o.out;
    EXPECT_EQ(option, "BAT");
    EXPECT_FALSE(isbop);
    EXPECT_FALSE(all);
}

TEST_F(Help, TextListings) {
    const std::vector<std::string> texts = {"first  ", "second ", "third  "};
    // The last two numbers are the first text, counted from 1, and how many to list: 2, 2 gives
    // the second and third, while 3, 2 would need a fourth text and stops with status 4.
    EXPECT_EQ(run([&] { kvtoac('t', 0, texts, 2, 0, errmes); }).out, "");
    EXPECT_EQ(run([&] { kvtoac('t', 0, texts, 2, 2, errmes); }).out, " second\n third\n");
    const auto o = run([&] { kvtoac('t', 0, texts, 3, 2, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E--TYPE: 1  POSITION: 130");

    const int32_t unit = open_file("list.txt", units::file_status::new_file);
    errmes = fixed::blanks(70);
    EXPECT_EQ(run([&] { kvtoac('f', unit, texts, 1, 3, errmes); }).out, "");
    units::close(unit, units::close_mode::keep);
    // In the file the texts lack the leading blank they get on the terminal; trailing blanks are
    // dropped in both.
    EXPECT_EQ(test_support::read_file("list.txt"), "first\nsecond\nthird\n");
}

}  // namespace
