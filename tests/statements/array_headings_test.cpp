// The comment block before a labelled array in a text file (shown here on the terminal,
// which puts a blank before every line).
#include <gtest/gtest.h>

#include <string>

#include "base/units.h"
#include "support/child.h"

#include "statement_model.h"
#include "statements/array_headings.h"

namespace {

using run_state::contains;
using run_state::run;

using args7 = std::array<int32_t, 7>;
using args15 = std::array<int32_t, 15>;

class ArrayHeadings : public statement_model::test {
protected:
    // The sets get numbers 1 to 3 in this order. N has a size of 5 but no element names, which
    // makes its fixed elements print as numbers.
    void SetUp() override {
        statement_model::test::SetUp();
        statement_model::add_sets({{"A", {"a1", "a2", "a3"}}, {"B", {"b1", "b2", "b3", "b4"}}, {"N", {}, 5}});
    }
    // Returns what mghwct prints on the terminal, unit 0. For each argument num is the size, stn
    // the set number and eln the element: 0 for the whole set, positive for a fixed element,
    // negative for a placeholder.
    std::string heading(std::string_view name, int32_t nind, args7 num, args7 stn, args7 eln,
                        std::string_view label = "") {
        return run([&] { mghwct(0, name, nind, num, ",", label, stn, eln, errmes); }).out;
    }
};

// Builds the expected block. underline is the length of the heading up to the closing bracket,
// without the size text. " ! Values of X(A,B)" has 19 characters; the " !" at its start takes two,
// which leaves 17 dashes.
std::string block(const std::string& heading_line, std::size_t underline) {
    return " \n  !\n " + heading_line + "\n  !" + std::string(underline - 2, '-') + "\n  !\n";
}

TEST_F(ArrayHeadings, WholeSetsFixedElementsAndPlaceholders) {
    EXPECT_EQ(heading("X", 2, {3, 4}, {1, 2}, {0, 0}), block(" ! Values of X(A,B) - an array of size 3x4", 19));
    EXPECT_EQ(heading("X", 2, {3, 1}, {1, 2}, {0, 2}),
              block(" ! Values of X(A,\"b2\") - an array of size 3x1", 22));
    // Elements of a set without known names are numbers; negative ones are placeholders.
    EXPECT_EQ(heading("Y", 3, {1, 5, 4}, {1, 3, 2}, {-1, 4, -7}),
              block(" ! Values of Y(%1,4,%2) - an array of size 1x5x4", 23));
}

TEST_F(ArrayHeadings, ScalarsAndValueTypes) {
    EXPECT_EQ(heading("SCALE", 0, {}, {}, {}), block(" ! Values of SCALE  (a single number)", 18));
    auto o = run([&] { mghwct2(0, "COUNT", "i", 0, {}, ",", "", {}, {}, errmes); });
    EXPECT_EQ(o.out, block(" ! Values of COUNT  (a single integer)", 18));
    // mghwct2 takes up to 15 arguments and a type letter, which adds the word "real", "integer" or
    // "string" to the heading.
    o = run([&] { mghwct2(0, "X", "r", 2, args15{3, 4}, ",", "", args15{1, 2}, {}, errmes); });
    EXPECT_EQ(o.out, block(" ! Values of X(A,B) - a real array of size 3x4", 19));
    o = run([&] { mghwct2(0, "S", "s", 1, args15{1}, ",", "", args15{1}, args15{3}, errmes); });
    EXPECT_EQ(o.out, block(" ! Values of S(\"a3\") - a string array of size 1", 20));
}

TEST_F(ArrayHeadings, SizeMovesToItsOwnLineWhenTheHeadingIsLong) {
    // " ! Values of " + name + "(A)" is 16 + n long; the size "3" fits while 16+n+1+20 <= 78.
    const std::string fits(41, 'q');
    // With 41 letters the sum is 16 + 41 + 1 + 20 = 78, just within the limit.
    EXPECT_EQ(heading(fits, 1, {3}, {1}, {0}), block(" ! Values of " + fits + "(A) - an array of size 3", 57));
    const std::string too_long(42, 'q');
    // One letter more makes 79, so the size moves below the underline.
    EXPECT_EQ(heading(too_long, 1, {3}, {1}, {0}),
              block(" ! Values of " + too_long + "(A)", 58) + "  ! This array is of size 3\n  !\n");
    const auto o = run([&] { mghwct2(0, too_long, "i", 1, args15{3}, ",", "", args15{1}, {}, errmes); });
    EXPECT_TRUE(contains(o.out, "\n  ! This an integer array is of size 3\n  !\n")) << o.out;
}

TEST_F(ArrayHeadings, Labels) {
    const std::string head = block(" ! Values of X(A) - an array of size 3", 17);
    const std::string l74(74, 'L');
    const std::string l75(75, 'L');
    // The label is trimmed before it is measured: 3 + 74 + 2 = 79 characters come in, and the
    // remaining 74 still get brackets.
    EXPECT_EQ(heading("X", 1, {3}, {1}, {0}, "   " + l74 + "  "), head + "  ! [" + l74 + "]\n  !\n");
    // From 75 characters on the label is printed without brackets.
    EXPECT_EQ(heading("X", 1, {3}, {1}, {0}, l75), head + "  ! " + l75 + "\n  !\n");
    // A label of blanks counts as none and adds no lines.
    EXPECT_EQ(heading("X", 1, {3}, {1}, {0}, "    "), head);
}

TEST_F(ArrayHeadings, RefusedArguments) {
    auto o = run_state::must_stop([&] { mghwct(0, "X", 8, {}, ",", "", {}, {}, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Cannot handle NIND>7. Use MGHWCT2 instead?")) << o.out;
    // The argument count is checked before anything is written, so no half-finished heading
    // appears.
    EXPECT_FALSE(contains(o.out, "Values of")) << o.out;
    o = run_state::fresh_run([&] { mghwct2(0, "X", "d", 0, {}, ",", "", {}, {}, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Unexpected type: d")) << o.out;
}

// Written to a text file the lines have no leading blank.
class ArrayHeadingsToFile : public run_state::dir_test {};

TEST_F(ArrayHeadingsToFile, LinesGoToTheUnit) {
    statement_model::add_sets({{"A", {"a1", "a2", "a3"}}, {"B", {"b1", "b2", "b3", "b4"}}});
    std::string errmes(256, ' ');
    units::open_options out;
    out.status = units::file_status::replace;
    out.action = units::file_action::write;
    ASSERT_EQ(units::open(31, "x.txt", out), 0);
    const auto o = run([&] { mghwct(31, "X", 2, {3, 4}, ",", "Shares", {1, 2}, {0, 0}, errmes); });
    // Closing the unit completes the file before it is read back below.
    units::close(31, units::close_mode::keep);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(test_support::read_file("x.txt"),
              "\n !\n ! Values of X(A,B) - an array of size 3x4\n !-----------------\n !\n ! [Shares]\n !\n");
}

}  // namespace
