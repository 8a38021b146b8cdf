// Component numbers as text: the parser over whole lists and lists spread over several
// pieces, its refusals, the prompt reader, and the compact printer read back by the parser.
#include "closure/component_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "startup/input_support.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

// Everything clcmp2 hands back after the last piece it was given, plus the terminal output. Only
// the entries the parser counted in nsofar reach numbers, so unused slots of the list don't show
// up as zeros.
struct parsed {
    std::vector<int32_t> numbers;
    bool ok = false;
    bool isinc = false;
    bool fndend = false;
    int32_t endpos = 0;
    std::string out;
};

// The defaults read a list of any length (ntot 0) that the first word that is not a number ends
// (endni). Repeats are refused until dupok is set.
struct settings {
    int32_t ntot = 0;
    bool endni = true;
    bool endsco = false;
    bool dupok = false;
    int32_t capacity = 20;
};

class ComponentNumbers : public run_state::test {
protected:
    // The pieces in turn: the first with action first_action, the middle ones 'c', the last
    // one last_action.
    parsed parse(const std::vector<std::string>& pieces, settings s = {}, char first_action = 's',
                 char last_action = 'e') {
        parsed p;
        std::vector<int32_t> comp(static_cast<std::size_t>(s.capacity), 0);
        // Both comp and nsofar live outside the loop because the parser appends each piece to what
        // the earlier ones stored. With "2 5", "- 9", "11" the list grows across three calls.
        int32_t nsofar = 0;
        const auto o = run_state::run([&] {
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                // A single piece gets last_action, so first_action counts only when there are two
                // or more. Three pieces with the defaults run as 's', 'c', 'e'; one piece called
                // with 'w' as last_action is parsed as a whole list.
                const char action = i == 0 ? (pieces.size() == 1 ? last_action : first_action)
                                           : (i + 1 == pieces.size() ? last_action : 'c');
                clcmp2(action, pieces[i], true, "xfer", 6, comp, "DCOMP", 0, s.ntot, nsofar, p.ok, p.isinc, p.fndend,
                       p.endpos, s.endni, s.endsco, s.dupok, errmes);
                // A refused or finished list takes no more pieces; going on would overwrite the
                // ok, fndend and endpos that the tests look at.
                if (!p.ok || p.fndend) break;
            }
        });
        // Status -1 means the run came back without stopping the program. Bad list text must be
        // reported through ok alone, so this holds for the refused lists too.
        EXPECT_EQ(o.status, -1) << o.out;
        p.out = o.out;
        p.numbers.assign(comp.begin(), comp.begin() + nsofar);
        return p;
    }
    std::string errmes = fixed::blanks(70);
};

// Falling order is accepted and only clears isinc, as in "4 1-2", where 1 follows 4. The empty
// list is accepted and counts as increasing.
TEST_F(ComponentNumbers, WholeListsAccepted) {
    struct row {
        std::string text;
        std::vector<int32_t> numbers;
        bool isinc;
    };
    const std::vector<row> rows = {
        {"3 5-9 12", {3, 5, 6, 7, 8, 9, 12}, true},
        {"12 3", {12, 3}, false},
        {"3,5", {3, 5}, true},
        {"3-5, 7", {3, 4, 5, 7}, true},
        {"5 - 9", {5, 6, 7, 8, 9}, true},
        {"0 4", {0, 4}, true},  // 0 is a number; the callers check the range
        {"4 1-2", {4, 1, 2}, false},
        {"", {}, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        const parsed p = parse({r.text}, {}, 's', 'w');
        EXPECT_TRUE(p.ok) << p.out;
        EXPECT_EQ(p.numbers, r.numbers);
        EXPECT_EQ(p.isinc, r.isinc);
    }
}

// The marker lines are compared blank for blank. For "3 2-4" the output is " 3 2-4" and the "?"
// has five blanks before it, so it stands under the 4, the end of the range that repeats 3. In the
// row with a tab the marker line repeats the tab, which keeps the "?" aligned at whatever tab
// width the terminal has.
TEST_F(ComponentNumbers, RefusalsShowTheTokenAndTheReason) {
    struct row {
        std::string text;
        std::string reason;
        std::string marker;  // the line under the text
    };
    // Output lines begin with a blank.
    const std::vector<row> rows = {
        {"9-5", "  Input of the form M - N is only accepted if M is less than or equal to N.", "   ?"},
        {"3 3", "  Number 3 is duplicated.", "   ?"},  // found when the text ends: under the last token
        {"3 2-4", "  Number 3 is duplicated.", "     ?"},
        {",3", "  Expecting an integer.", " ?"},
        {"3-5,,7", "  Expecting an integer.", "     ?"},
        {"3-5 x", "  Expecting ',' or an integer.", "     ?"},
        {"5 -", "  Expecting an integer.", "   ?"},
        {"4\t-,", "  Expecting an integer.", "  \t ?"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        // With endni on, the x of "3-5 x" would end the list instead of being refused, so it is
        // off here.
        const parsed p = parse({r.text}, {.endni = false, .endsco = true}, 's', 'w');
        EXPECT_FALSE(p.ok);
        // Text, marker and reason are searched for as one string, so they must follow each other
        // directly.
        EXPECT_TRUE(contains(p.out, " " + r.text + "\n" + r.marker + "\n" + r.reason + "\n")) << p.out;
    }
    // Repeats are accepted when asked for.
    const parsed p = parse({"3 3 2-4"}, {.dupok = true}, 's', 'w');
    EXPECT_TRUE(p.ok);
    // Numbers stay in the order typed, and the range adds its own 3 again: nothing is sorted or
    // merged.
    EXPECT_EQ(p.numbers, (std::vector<int32_t>{3, 3, 2, 3, 4}));
}

TEST_F(ComponentNumbers, AListRunsOverSeveralPieces) {
    // The second piece starts with the hyphen, so the 5 that ended the first piece has to be
    // remembered as a possible start of a range. It then becomes 5 to 9.
    parsed p = parse({"2 5", "- 9", "11"});
    EXPECT_TRUE(p.ok) << p.out;
    EXPECT_EQ(p.numbers, (std::vector<int32_t>{2, 5, 6, 7, 8, 9, 11}));
    // A last piece ending inside a range is refused.
    p = parse({"5", "-"});
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(contains(p.out, " Expecting an integer.")) << p.out;
    // The first word that is not a number ends the list and is handed back.
    p = parse({"3 4", "5 xfer(ZONE) 7"});
    EXPECT_TRUE(p.fndend);
    // endpos counts from 1 within the current piece: in "5 xfer(ZONE) 7" the x is character 3. The
    // 5 before it still joins the list, the 7 after it does not.
    EXPECT_EQ(p.endpos, 3);
    EXPECT_EQ(p.numbers, (std::vector<int32_t>{3, 4, 5}));
    // ... but not inside a range.
    p = parse({"3 -", "next"});
    EXPECT_FALSE(p.ok);
    // ";" ends a list when asked for: the rest of the line follows it.
    p = parse({"1 2; 3"}, {.endni = false, .endsco = true}, 's', 'w');
    EXPECT_TRUE(p.ok && p.fndend);
    // The semicolon is character 4 and endpos is 5, the character after it. A word that ends the
    // list is different: there endpos is the first character of the word itself.
    EXPECT_EQ(p.endpos, 5);
    EXPECT_EQ(p.numbers, (std::vector<int32_t>{1, 2}));
}

// Each call here turns endni off, since a count together with endni stops the program, as
// ArgumentChecksStop shows.
TEST_F(ComponentNumbers, AFixedCount) {
    // The pending last number completes the list at the end of the piece.
    parsed p = parse({"7 8"}, {.ntot = 2, .endni = false}, 's', 's');
    EXPECT_TRUE(p.ok && p.fndend);
    EXPECT_EQ(p.numbers, (std::vector<int32_t>{7, 8}));
    p = parse({"1 2 3 4"}, {.ntot = 3, .endni = false}, 's', 's');
    EXPECT_FALSE(p.ok);
    EXPECT_TRUE(contains(p.out, " Expected 3 integers but found 4.")) << p.out;
    // The message gives the full length of the range, 5, and not the point where the count of 3
    // was passed.
    p = parse({"1-5"}, {.ntot = 3, .endni = false}, 's', 's');
    EXPECT_TRUE(contains(p.out, " Expected 3 integers but found 5.")) << p.out;
    p = parse({"1"}, {.ntot = 3, .endni = false}, 's', 'w');
    EXPECT_TRUE(contains(p.out, " Expected 3 integers but found 1.")) << p.out;
}

TEST_F(ComponentNumbers, OverflowStops) {
    // Four slots against a variable of 6 components, so the two limits can be told apart. "1-7"
    // breaks both and must be reported as more than the variable has; "1-5" fits the variable and
    // breaks only the capacity.
    std::vector<int32_t> comp(4, 0);
    int32_t nsofar = 0, endpos = 0;
    bool ok = false, isinc = false, fndend = false;
    auto o = run_state::must_stop([&] {
        clcmp2('w', "1-7", true, "xfer", 6, comp, "DCOMP", 0, 0, nsofar, ok, isinc, fndend, endpos, true, false, false,
               errmes);
    });
    EXPECT_TRUE(contains(o.out, " You have specified at least 7 components of\n  variable 'xfer' but this only has 6"))
        << o.out;
    EXPECT_TRUE(contains(o.out, "E-Too many components specified")) << o.out;
    // Within the variable's size it is the capacity of the list that is short.
    o = run_state::must_stop([&] {
        clcmp2('w', "1-5", true, "xfer", 6, comp, "DCOMP", 0, 0, nsofar, ok, isinc, fndend, endpos, true, false, false,
               errmes);
    });
    EXPECT_TRUE(contains(o.out, "(Parameter problem with 'DCOMP'.)")) << o.out;
}

// These are mistakes of the calling code, so they stop the program, where bad list text only
// clears ok.
TEST_F(ComponentNumbers, ArgumentChecksStop) {
    std::vector<int32_t> comp(4, 0);
    int32_t nsofar = 0, endpos = 0;
    bool ok = false, isinc = false, fndend = false;
    auto o = run_state::must_stop([&] {
        clcmp2('x', "1", false, "", 0, comp, "DCOMP", 0, 0, nsofar, ok, isinc, fndend, endpos, true, false, false,
               errmes);
    });
    EXPECT_TRUE(contains(o.out, "E-Unexpected ACTION")) << o.out;
    // A count of 2 and endni on are two rival ways of ending the list, and the call is refused
    // whatever the text holds.
    o = run_state::must_stop([&] {
        clcmp2('w', "1", false, "", 0, comp, "DCOMP", 0, 2, nsofar, ok, isinc, fndend, endpos, true, false, false,
               errmes);
    });
    EXPECT_TRUE(contains(o.out, "E-NTOT,ENDNI,ENDSCO problem")) << o.out;
}

class PromptedNumbers : public input_support::prompted_test {};

TEST_F(PromptedNumbers, LinesAreReadUntilTheCountIsReached) {
    std::vector<int32_t> comp(5, 0);
    std::string reply(2, ' ');
    answers("1 2\n\n3\n");
    auto o = run_state::run([&] { rdcmp(comp, "DCOMP", 3, 1, 80, reply, errmes); });
    EXPECT_EQ(reply, "ok") << o.out;
    // The 1 after the count in the call is an offset: the numbers go in from the second slot and
    // the slots on both sides keep their 0. The blank line between the answers is passed over.
    EXPECT_EQ(comp, (std::vector<int32_t>{0, 1, 2, 3, 0}));
    fresh();
    answers("1 2 3 4\n");
    o = run_state::run([&] { rdcmp(comp, "DCOMP", 3, 0, 80, reply, errmes); });
    EXPECT_EQ(reply, "no");
    EXPECT_TRUE(contains(o.out, " Expected 3 integers but found 4.")) << o.out;
    // Lines wider than 200 characters are cut, with a warning.
    fresh();
    // The 199 blanks make the "1" of "12" character 200. The cut leaves 1 from this line and drops
    // "2 3", so the second number has to come from the next line, 4.
    answers(std::string(199, ' ') + "12 3\n4\n");
    o = run_state::run([&] { rdcmp(comp, "DCOMP", 2, 0, 300, reply, errmes); });
    EXPECT_EQ(reply, "ok") << o.out;
    EXPECT_EQ(comp[0], 1);
    EXPECT_EQ(comp[1], 4);
    EXPECT_TRUE(contains(o.out, " Only the first 200 characters per line will be read.")) << o.out;
    // The warning stays in errmes although the reply is "ok", so a filled errmes does not by
    // itself mean failure.
    EXPECT_EQ(fixed::trim(errmes), "W-INPUT LINE SHORTENED IN RDCMP");
}

class CompactPrinting : public run_state::test {};

TEST_F(CompactPrinting, RunsBecomeRangesAndLinesBreakWithAComma) {
    // A range needs at least three numbers in a row: 1, 2 stays a pair while 1, 2, 3 becomes 1 -
    // 3. The width counts the line's own blank but not the terminal's, so " 4 - 6" exactly fills a
    // width of 6, and " 10, 20," takes 8 of 9, leaving no room for 30.
    struct row {
        std::vector<int32_t> numbers;
        int32_t width;
        std::string out;
    };
    // Each line is a blank and the numbers, and the terminal adds its own blank.
    const std::vector<row> rows = {
        {{3, 5, 6, 7, 8, 9, 12, 13}, 78, "  3, 5 - 9, 12, 13\n"},
        {{1, 2}, 78, "  1, 2\n"},
        {{1, 2, 3}, 78, "  1 - 3\n"},
        {{10, 20, 30, 40}, 9, "  10, 20,\n  30, 40\n"},
        {{1, 4, 5, 6}, 6, "  1,\n  4 - 6\n"},
    };
    std::string errmes = fixed::blanks(70);
    for (const row& r : rows) {
        const auto o =
            run_state::run([&] { prcmp(0, r.numbers, static_cast<int32_t>(r.numbers.size()), 0, r.width, errmes); });
        EXPECT_EQ(o.out, r.out);
    }
}

TEST_F(CompactPrinting, WhatIsPrintedParsesBackToTheSameList) {
    // The list mixes single numbers, pairs and longer runs, starts at 0 and has numbers of one to
    // three digits, so both printed forms and several line breaks occur.
    const std::vector<int32_t> numbers{0, 1, 2, 3, 7, 9, 10, 11, 12, 40, 41, 100, 101, 102, 999};
    std::string errmes = fixed::blanks(70);
    const auto o = run_state::run([&] { prcmp(0, numbers, static_cast<int32_t>(numbers.size()), 0, 12, errmes); });
    std::string text = o.out;
    // The parser gets the lines joined as one piece. Each broken line ends in a comma, so a blank
    // in place of the line end leaves the list valid.
    std::replace(text.begin(), text.end(), '\n', ' ');
    // Guards the test itself: if the output fitted on a line or two, the breaks would hardly be
    // tried.
    EXPECT_GT(std::count(o.out.begin(), o.out.end(), '\n'), 3);
    std::vector<int32_t> comp(40, 0);
    int32_t nsofar = 0, endpos = 0;
    bool ok = false, isinc = false, fndend = false;
    clcmp('w', text, comp, "DCOMP", 0, 0, nsofar, ok, isinc, fndend, endpos, true, false, false, errmes);
    // An ASSERT, because after a refusal the comparison of the first nsofar entries below would
    // mean nothing.
    ASSERT_TRUE(ok);
    EXPECT_EQ(std::vector<int32_t>(comp.begin(), comp.begin() + nsofar), numbers);
    EXPECT_TRUE(isinc);
}

TEST_F(CompactPrinting, NothingToPrintOrNoRoomStops) {
    std::string errmes = fixed::blanks(70);
    const std::vector<int32_t> numbers{12345};
    auto o = run_state::must_stop([&] { prcmp(0, numbers, 0, 0, 40, errmes); });
    EXPECT_NE(o.status, 0);
    // The blank and the five digits of 12345 need 6 characters, one more than the width, and a
    // number is not split over two lines.
    o = run_state::must_stop([&] { prcmp(0, numbers, 1, 0, 5, errmes); });
    EXPECT_TRUE(contains(o.out, "E-No room to write next part")) << o.out;
}

}  // namespace
