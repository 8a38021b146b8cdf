/*
 * Checks how texts are fitted into fields of fixed width and how numbers are strung into lines. A
 * field is a string whose size is its width. The line builders keep their progress in the caller's
 * variables, such as chleft and last, so the calls in a test build on each other and their order
 * matters. The refused calls stop the run with status 4; after the accepted ones errmes is still
 * blank.
 */
#include "base/text_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using run_state::fresh_run;

class TextFields : public run_state::dir_test {
protected:
    std::string errmes = fixed::blanks(60);
};

TEST_F(TextFields, TextsPlacedInFields) {
    struct row {
        std::string posch;
        std::string ellipsis;
        std::string text;
        std::size_t width;
        std::string field;
    };
    // When the text is too long, ellipsis d puts ".." in front of the decimal point: 123456.789 in
    // 8 places keeps 12, then "..", then .789. In 6 places ".." and .789 alone fill the field, so
    // the text is cut on the right instead.
    const std::vector<row> rows = {
        {"l", "r", "abc", 10, "abc       "},
        {"c", "r", "abc", 10, "   abc    "},
        {"r", "r", "abc", 10, "       abc"},
        {"r", "r", "abcdef  ", 6, "abcdef"},    // exactly the width: placed
        {"x", "l", "abcdefghij", 6, "..ghij"},  // too long: posch not looked at
        {"l", "r", "abcdefghij", 6, "abcd.."},
        {"l", "c", "abcdefghij", 6, "ab..j "},
        {"l", "c", "abcdefghijk", 7, "abc..k "},
        {"l", "c", "abcd", 3, "a.."},
        {"l", "d", "123456.789", 8, "12...789"},
        {"l", "d", "123456.789", 7, "1...789"},
        {"l", "d", "123456.789", 6, "1234.."},    // no digit fits before "..": shortened on the right
        {"l", "d", "1234567.89", 8, "????????"},  // two decimals only: left as it was
        {"l", "d", "1234567890", 8, "????????"},  // no point
        {"l", "z", "1234567890", 8, "????????"},
    };
    for (const row& r : rows) {
        // Question marks tell a field that was left alone from one that was filled with blanks.
        std::string field(r.width, '?');
        kvptcs2(r.posch, r.text, field, r.ellipsis, errmes);
        EXPECT_EQ(field, r.field) << r.text << " " << r.ellipsis;
    }
    std::string field(4, '?');
    kvptcs("l", "abcdef", field, errmes);
    EXPECT_EQ(field, "ab..");
    EXPECT_TRUE(fixed::is_blank(errmes));

    // "ab" would fit exactly in 2 places, yet that width is refused. In 5 places the text fits, so
    // posch is looked at, and a capital L is not taken for l.
    for (const auto& [posch, width, message] : std::vector<std::tuple<std::string, std::size_t, std::string>>{
             {"l", 2, "E-WIDTH too small"}, {"L", 5, "E-Unexpected POSCH"}}) {
        std::string err = fixed::blanks(60);
        std::string out(width, ' ');
        const auto o = fresh_run([&] { kvptcs2(posch, "ab", out, "r", err); });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:KVPTCS2)\n (" + message + ")")) << o.out;
    }
}

TEST_F(TextFields, NumbersAndRangesOnALine) {
    const int32_t width = 20;
    std::string line(width, ' ');
    int32_t chleft = width;
    bool isroom = false;
    prdshc(3, 17, width, chleft, line, isroom, errmes);
    EXPECT_TRUE(isroom);
    prdshc(20, 25, width, chleft, line, isroom, errmes);
    EXPECT_TRUE(isroom);
    EXPECT_EQ(line, fixed::make("3 - 17, 20 - 25", width));
    // "3 - 17" takes 6 places and ", 20 - 25" takes 9, which leaves 5 of 20.
    EXPECT_EQ(chleft, 5);
    // No room for another range: a comma marks the break.
    prdshc(100, 200, width, chleft, line, isroom, errmes);
    EXPECT_FALSE(isroom);
    EXPECT_EQ(line, fixed::make("3 - 17, 20 - 25,", width));
    EXPECT_EQ(chleft, 4);
    // Numbers: one position always stays free.
    prnumc(12, 1, width, chleft, line, isroom, errmes);
    // ", 12" would fill the 4 free places, so just the separator is written and 2 remain.
    EXPECT_FALSE(isroom);
    EXPECT_EQ(line, fixed::make("3 - 17, 20 - 25,, ", width));
    EXPECT_EQ(chleft, 2);
    // With 2 as the second argument the number follows directly, without another separator.
    prnumc(7, 2, width, chleft, line, isroom, errmes);
    EXPECT_TRUE(isroom);
    EXPECT_EQ(chleft, 1);
    prnumc(8, 1, width, chleft, line, isroom, errmes);  // the lone comma, then no room
    EXPECT_FALSE(isroom);
    EXPECT_EQ(chleft, 0);
    EXPECT_EQ(line, "3 - 17, 20 - 25,, 7,");
    prnumc(9, 1, width, chleft, line, isroom, errmes);
    EXPECT_FALSE(isroom);
    EXPECT_EQ(line, "3 - 17, 20 - 25,, 7,");

    std::string fresh(5, ' ');
    chleft = 5;
    prnumc(1234, 1, 5, chleft, fresh, isroom, errmes);  // an empty line takes no separator
    EXPECT_TRUE(isroom);
    EXPECT_EQ(fresh, "1234 ");
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(TextFields, RisingListsCompressRuns) {
    struct row {
        std::vector<int32_t> numbers;
        int32_t llwid;
        std::string printed;
    };
    // Falling neighbours are not joined into a range, and an empty list prints nothing, not even a
    // line end.
    const std::vector<row> rows = {
        {{1, 2, 3, 4, 5, 7, 9, 10, 11, 12}, 80, "  1-5, 7, 9-12\n"},
        {{5}, 80, "  5\n"},
        {{3, 2, 1}, 80, "  3, 2, 1\n"},
        {{}, 80, ""},
        // Full lines end with a comma; continuation lines carry no leading blank.
        {{10, 12, 14, 16, 18, 20, 22}, 16, "  10, 12, 14, 16,\n 18, 20, 22\n"},
    };
    for (const row& r : rows) {
        // These variables carry the state of the list from one call to the next, so each row
        // starts with its own set.
        std::string line(40, ' ');
        bool islast = false;
        int32_t last = 0;
        int32_t rngst = 0;
        int32_t curend = 0;
        const auto o = fresh_run([&] {
            for (const int32_t n : r.numbers)
                kvlstc(0, r.llwid, line, true, n, islast, last, rngst, curend, errmes);
            // The call with false ends the list; its 0 is not printed.
            kvlstc(0, r.llwid, line, false, 0, islast, last, rngst, curend, errmes);
        });
        EXPECT_EQ(o.out, r.printed);
        EXPECT_FALSE(islast);
    }
    EXPECT_TRUE(fixed::is_blank(errmes));
}

}  // namespace
