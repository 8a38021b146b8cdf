// The values of arrays written as text data arrays: row, col, sse and sso layouts, matrices
// of arrays of more dimensions, labels, spreadsheet line widths, strings one a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "support/run_state.h"
#include "textdata/string_lines_read.h"
#include "textdata/text_array_body.h"
#include "textdata/text_array_body_fixture.h"

namespace {

using run_state::contains;
using text_writer_test::at;
using text_writer_test::COM;
using text_writer_test::NUM;
using text_writer_test::REG;
using text_writer_test::text_unit;

// Checks write_text_array_body, and wronestring beneath the string cases, by comparing whole
// output lines for small arrays whose values show their own position. A test describes the array
// with layout_of, fills it with encoded or by hand, and passes both to one of the fixture's write
// methods. Successive writes add to the same open unit, and lines() then closes it and returns
// everything written, so it comes after the last write. Sizes of dimensions that are not given are
// 1, which leaves products of sizes unchanged. Failing calls run through fresh_run, with their
// status and message checked.
size_array4 sizes(std::initializer_list<int32_t> first) {
    size_array4 s;
    s.fill(1);
    std::copy(first.begin(), first.end(), s.begin());
    return s;
}

// An array laid out dimension for dimension as it is declared.
text_body_layout layout_of(std::initializer_list<int32_t> dims, std::initializer_list<int32_t> sets,
                           std::string_view dftopt) {
    // Describes a whole array with nothing fixed or reordered: requested and original sizes agree
    // and each dimension starts at element 1. Tests change single fields afterwards to reach other
    // cases.
    text_body_layout l;
    l.actun = text_unit;
    l.rqsz = sizes(dims);
    l.orsz = l.rqsz;
    l.rqdim = static_cast<int32_t>(dims.size());
    l.rqmap.fill(0);
    // The identity map: requested dimension k is dimension k of the array. Entries past rqdim stay
    // 0.
    for (int32_t k = 1; k <= l.rqdim; ++k) l.rqmap[static_cast<std::size_t>(k - 1)] = k;
    l.csdim = l.rqdim;
    l.ntot = 1;
    // The total is the product of the sizes, so one zero dimension makes it 0, as {2, 0} does in
    // the test without data.
    for (const int32_t d : dims) l.ntot *= d;
    l.stposarray.fill(1);
    std::copy(sets.begin(), sets.end(), l.setnoarray.begin());
    l.usesei = true;
    l.addlab = true;
    l.csname = "C";
    l.dftopt = dftopt;
    const bool spreadsheet = dftopt == "sse" || dftopt == "sso";
    l.ssel = dftopt == "sse";
    l.ssnel = dftopt == "sso";
    // Commas separate the cells of a spreadsheet line, so a heading such as C(REG:COM) needs
    // another separator to stay in one cell.
    l.setsep = spreadsheet ? ':' : ',';
    return l;
}

// Index-encoding values: entry (i1, i2, i3) holds i1 + 10 i2 + 100 i3, first index fastest.
template <class T>
std::vector<T> encoded(int32_t n1, int32_t n2, int32_t n3 = 1) {
    // The innermost loop runs over the first index, so a 2x3 array is stored as 11, 12, 21, 22,
    // 31, 32. The hundreds appear only with a third dimension: entry (2, 3, 4) is 432. The digits
    // can be told apart while every size is below 10.
    std::vector<T> v;
    for (int32_t k = 1; k <= n3; ++k)
        for (int32_t j = 1; j <= n2; ++j)
            for (int32_t i = 1; i <= n1; ++i) v.push_back(static_cast<T>(i + 10 * j + (n3 > 1 ? 100 * k : 0)));
    return v;
}

// The overloads of write choose the number store by the element type of the vector, so a test sets
// the type of the data by the vector it passes.
class TextBody : public text_writer_test::text_file {
protected:
    void write(const text_body_layout& l, const std::vector<float>& v) {
        text_body_values values;
        // The flag tells the writer which of the number arrays is filled, so it must be set
        // together with the matching array.
        values.numbers.usesinglearray = true;
        values.numbers.singlearray = v;
        write_text_array_body(l, values, errmes);
    }
    void write(const text_body_layout& l, const std::vector<int32_t>& v) {
        text_body_values values;
        values.numbers.useintarray = true;
        values.numbers.intarray = v;
        write_text_array_body(l, values, errmes);
    }
    void write(const text_body_layout& l, const std::vector<double>& v) {
        text_body_values values;
        values.numbers.usedoublearray = true;
        values.numbers.doublearray = v;
        write_text_array_body(l, values, errmes);
    }
    // The strings come as one run of characters without separators. The length held in memory and
    // the length to write are given separately, as they may differ.
    void write_strings(const text_body_layout& l, const std::string& chars, int32_t held, int32_t length) {
        text_body_values values;
        values.usechararray = true;
        values.chararray = chars;
        values.lenstringsinmemory = held;
        values.lenstringstoreadorwrite = length;
        write_text_array_body(l, values, errmes);
    }
};

TEST_F(TextBody, RowAndColumnLayoutsWithElementLabels) {
    const auto values = encoded<float>(2, 3);
    write(layout_of({2, 3}, {REG, COM}, "row"), values);
    write(layout_of({2, 3}, {REG, COM}, "col"), values);
    const auto got = lines();
    ASSERT_EQ(got.size(), 13u);
    EXPECT_TRUE(got[0].starts_with("! The matrix C(%1,%2)")) << got[0];
    // A value field is 16 columns wide, so values start in columns 3, 19 and 35 and the names
    // above them in 6, 22 and 38. The row's comment starts at 16 times the number of values:
    // column 48 for three, 32 for two.
    const std::vector<std::string> row{
        "",
        at({{1, "! %2="}, {6, "food"}, {22, "mfg"}, {38, "svc"}}),
        at({{3, "11.000000"}, {19, "21.000000"}, {35, "31.000000"}, {48, "! %1=usa"}}),
        at({{3, "12.000000"}, {19, "22.000000"}, {35, "32.000000"}, {48, "! %1=eu"}}),
        "",
    };
    EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.begin() + 6), row);
    EXPECT_TRUE(got[6].starts_with("! The matrix C(%1,%2)")) << got[6];
    // The same array turned round: the first dimension now runs across, so the first line holds 11
    // and 12 where the row layout had 11, 21 and 31.
    const std::vector<std::string> col{
        "",
        at({{1, "! %1="}, {6, "usa"}, {22, "eu"}}),
        at({{3, "11.000000"}, {19, "12.000000"}, {32, "! %2=food"}}),
        at({{3, "21.000000"}, {19, "22.000000"}, {32, "! %2=mfg"}}),
        at({{3, "31.000000"}, {19, "32.000000"}, {32, "! %2=svc"}}),
        "",
    };
    EXPECT_EQ(std::vector<std::string>(got.begin() + 7, got.end()), col);
}

TEST_F(TextBody, SpreadsheetLayouts) {
    const auto values = encoded<float>(2, 3);
    write(layout_of({2, 3}, {REG, COM}, "sse"), values);
    write(layout_of({2, 3}, {REG, COM}, "sso"), values);
    // Both layouts put one matrix row on a line and end with a blank line; sso leaves out the
    // heading line and the name cells.
    const std::vector<std::string> expected{
        "C(REG:COM),food,mfg,svc",
        "usa,11.000000,21.000000,31.000000",
        "eu,12.000000,22.000000,32.000000",
        "",
        "11.000000,21.000000,31.000000",
        "12.000000,22.000000,32.000000",
        "",
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(TextBody, ArraysOfThreeDimensionsAreWrittenAsMatrices) {
    const auto values = encoded<int32_t>(2, 3, 4);
    text_body_layout row = layout_of({2, 3, 4}, {REG, COM, NUM}, "row");
    row.addlab = false;
    write(row, values);
    write(layout_of({2, 3, 4}, {REG, COM, NUM}, "sso"), values);
    const auto got = lines();
    // Two opening lines, then four matrices of four lines (comment, two rows, blank), then the sso
    // form with three lines a matrix because it has no comment: 2 + 16 + 12 = 30. The sso part
    // therefore starts at index 18.
    ASSERT_EQ(got.size(), 2u + 4 * 4 + 4 * 3);
    EXPECT_EQ(got[0], "! (This array is shown as 4 matrices - each of size 2x3.)");
    EXPECT_EQ(got[1], " ");  // the escape's blank line
    for (int32_t k = 1; k <= 4; ++k) {
        // Index of the comment line of matrix k; for k = 3 it is 2 + 4 * 2 = 10, with its rows at
        // 11 and 12 and its blank line at 13.
        const std::size_t first = 2 + 4 * static_cast<std::size_t>(k - 1);
        EXPECT_TRUE(got[first].starts_with("! The matrix C(%1,%2,")) << got[first];
        for (int32_t i = 1; i <= 2; ++i) {
            const std::string a = std::to_string(i + 10 + 100 * k), b = std::to_string(i + 20 + 100 * k),
                              c = std::to_string(i + 30 + 100 * k);
            EXPECT_EQ(got[first + static_cast<std::size_t>(i)], "  " + a + "  " + b + "  " + c);
            EXPECT_EQ(got[18 + 3 * static_cast<std::size_t>(k - 1) + static_cast<std::size_t>(i - 1)],
                      a + "," + b + "," + c);
        }
        EXPECT_EQ(got[first + 3], "");
        EXPECT_EQ(got[18 + 3 * static_cast<std::size_t>(k - 1) + 2], "");
    }
}

TEST_F(TextBody, NoValuesToShow) {
    // With no values the message and a line of one blank replace the matrix, its labels and its
    // comment.
    text_body_layout l = layout_of({2, 0}, {REG, COM}, "row");
    write(l, std::vector<float>{});
    EXPECT_EQ(lines(), (std::vector<std::string>{" ! (Is no data to show.)", " "}));
}

TEST_F(TextBody, SpreadsheetLinesAreCutToTheWidthWanted) {
    const auto values = encoded<float>(2, 5);
    text_body_layout sse = layout_of({2, 5}, {REG, COM}, "sse");
    sse.mcprow = 100;  // (100 - 52) / 16: three values a line
    write(sse, values);
    text_body_layout sso = layout_of({2, 5}, {REG, COM}, "sso");
    sso.mcprow = 33;  // (33 - 1) / 16: two
    write(sso, values);
    // 40 - 52 is negative, but a line still takes at least one value, so the five columns need
    // five lines for a row.
    sse.mcprow = 40;  // below the label's room: one
    write(sse, std::vector<float>(values.begin(), values.begin() + 10));
    const auto got = lines();
    // All heading lines come before the first row, and each repeats the array expression. A
    // continued sse row starts with an empty cell to keep its values under the right part of the
    // heading; a continued sso row starts straight with a value.
    const std::vector<std::string> expected{
        "C(REG:COM),food,mfg,svc",
        "C(REG:COM),fish,wood",
        "usa,11.000000,21.000000,31.000000",
        ",41.000000,51.000000",
        "eu,12.000000,22.000000,32.000000",
        ",42.000000,52.000000",
        "",
        "11.000000,21.000000",
        "31.000000,41.000000",
        "51.000000",
        "12.000000,22.000000",
        "32.000000,42.000000",
        "52.000000",
        "",
    };
    ASSERT_GE(got.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 14), expected);
    EXPECT_EQ(got.size(), 14u + 5 + 10 + 1);  // five heading lines, five lines a row, the blank
    EXPECT_EQ(got[14], "C(REG:COM),food");
    // The five heading lines fill 14 to 18, so the first row begins at 19.
    EXPECT_EQ(got[19], "usa,11.000000");
    EXPECT_EQ(got[20], ",21.000000");
}

TEST_F(TextBody, SpreadsheetLabelCells) {
    // A one-dimensional array of one value: a label cell only when its set's names are known.
    write(layout_of({1}, {NUM}, "sse"), std::vector<float>{5.0f});
    write(layout_of({1}, {REG}, "sse"), std::vector<float>{5.0f});
    // Rows of a set without names are numbered; the coefficient expression is cut to 50.
    text_body_layout numbered = layout_of({3, 2}, {NUM, REG}, "sse");
    // The name has 44 characters, and with "(NUM:REG)" the expression would have 53. It is cut to
    // 47 characters and closed with ".. ", which makes 50.
    numbered.csname = "coefficient_with_a_name_that_is_far_too_long";
    write(numbered, encoded<float>(3, 2));
    const std::vector<std::string> expected{
        "5.0000000", "", "usa,5.0000000", "",
        "coefficient_with_a_name_that_is_far_too_long(NU.. ,usa,eu",
        "#1,11.000000,21.000000", "#2,12.000000,22.000000", "#3,13.000000,23.000000", "",
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(TextBody, SpreadsheetNumberFormsWithAndWithoutLabels) {
    const std::vector<double> doubles{1234.5678901234567, -2.5e20};
    // INT_MIN needs eleven characters with its sign and has no positive counterpart in 32 bits, so
    // it tests both the field width and the handling of the sign.
    const std::vector<int32_t> ints{7, INT_MIN};
    write(layout_of({1, 2}, {REG, COM}, "sse"), doubles);
    write(layout_of({1, 2}, {REG, COM}, "sso"), doubles);
    write(layout_of({1, 2}, {REG, COM}, "sse"), ints);
    write(layout_of({1, 2}, {REG, COM}, "sso"), ints);
    // With labels a double is written as briefly as a single, 1234.568. Without them it keeps more
    // digits, and its exponent has three digits instead of two.
    const std::vector<std::string> expected{
        "C(REG:COM),food,mfg", "usa,1234.568,-2.5000000E+20", "",
        // Unlabelled doubles keep 15 significant digits in a field that holds them.
        "1234.56789012346,-2.500000000000000E+020", "",
        "C(REG:COM),food,mfg", "usa,7,-2147483648", "",
        "7,-2147483648", "",
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(TextBody, OneDimensionalRowsWithAndWithoutFixdim) {
    const std::vector<float> values{1.0f, 2.0f};
    write(layout_of({2}, {REG}, "row"), values);
    text_body_layout fixed_rows = layout_of({2}, {REG}, "row");
    // With fixdim the elements go down the page, one a line with the name after the value. Without
    // it they share one line with the names above.
    fixed_rows.fixdim = true;
    write(fixed_rows, values);
    const std::vector<std::string> expected{
        "",
        at({{1, "!"}, {5, "usa"}, {21, "eu"}}),
        at({{3, "1.0000000"}, {19, "2.0000000"}}),
        "",
        at({{3, "1.0000000"}, {16, "! %1=usa"}}),
        at({{3, "2.0000000"}, {16, "! %1=eu"}}),
        "",
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(TextBody, StringsOneALineWithTheirLabels) {
    write_strings(layout_of({2}, {REG}, "row"), "first string" "second!     ", 12, 12);
    // Held strings of 8 written as 12; two dimensions label with both names.
    write_strings(layout_of({1, 2}, {REG, COM}, "col"), "abcdefghABCDEFGH", 8, 8);
    // The text advances by the written length of 12, not the held length of 8: the second string
    // starts at character 13. Steps of 8 would begin it with the blanks that pad the first.
    write_strings(layout_of({2}, {REG}, "row"), "abcdefgh    ABCDEFGH    ", 8, 12);
    const auto got = lines();
    const std::vector<std::string> expected{
        "! The entries in column 1 of this matrix",
        "first string  !  usa",
        at({{1, "second!!"}, {16, "!"}, {19, "eu"}}),  // "!" doubled, the label after the wider field
        "! The entries in column 1 of this matrix",
        "abcdefgh  !  (usa:food)",
        "! The entries in column 2 of this matrix",
        "ABCDEFGH  !  (usa:mfg)",
        "! The entries in column 1 of this matrix",
        at({{1, "abcdefgh"}, {15, "!"}, {18, "usa"}}),
        at({{1, "ABCDEFGH"}, {15, "!"}, {18, "eu"}}),
    };
    ASSERT_GE(got.size(), 4u);
    EXPECT_TRUE(got[3].starts_with("! The matrix C(%1,%2)")) << got[3];
    std::vector<std::string> without_comment = got;
    // The matrix comment is checked by its beginning alone, so it is taken out before the
    // remaining lines are compared as a whole.
    without_comment.erase(without_comment.begin() + 3);
    EXPECT_EQ(without_comment, expected);
}

TEST_F(TextBody, StringsWithCommentMarksReadBackAsWritten) {
    // Three strings of six characters: a mark at the start, a mark in the middle, and all blanks.
    // The first is written as "!!start", and its label is the number 1 because NUM has no element
    // names.
    const std::string written = "!start" "mid!le" "      ";
    write_strings(layout_of({3}, {NUM}, "row"), written, 6, 6);
    EXPECT_EQ(lines()[1], "!!start  !  1");
    // lines() has closed the unit, so it must be opened again before kvinca can read from it.
    ASSERT_EQ(units::open(text_unit, scratch.file("out.txt"), units::open_options{}), 0);
    // Filled with "?" so that the blanks of the third string must come from the reader; a buffer
    // of blanks would match even if that string were never stored.
    std::string read_back(written.size(), '?');
    bool doneok = false;
    kvinca(text_unit, "kv", 3, 1, 3, 1, 6, 1, 6, doneok, errmes, read_back);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(read_back, written);
}

// One way to spoil a valid layout, with the message it must bring. The name appears in the output
// when the check fails.
struct refusal {
    std::string name;
    std::function<void(text_body_layout&)> change;
    std::string message;
};

TEST_F(TextBody, Refusals) {
    const std::vector<refusal> cases{
        {"fixed element with more than one value", [](text_body_layout& l) { l.eltnoarray[0] = 1; },
         "(E-Expect ORSZ=1)"},
        {"labelled part not from the start", [](text_body_layout& l) { l.stposarray[1] = 2; },
         "(E-Expect ORST=1)"},
        {"unknown layout", [](text_body_layout& l) { l.dftopt = "tab"; },
         "(E-Bad value of data format option DFTOPT)"},
        {"eleven dimensions", [](text_body_layout& l) { l.rqdim = 11; }, "(E-Not implemented for RQDIM>10 [2])"},
    };
    const auto values = encoded<float>(2, 3);
    for (const refusal& c : cases) {
        // Built anew for each case, so the changes do not add up and the message belongs to the
        // one field that was altered.
        text_body_layout l = layout_of({2, 3}, {REG, COM}, "row");
        c.change(l);
        const auto r = run_state::fresh_run([&] { write(l, values); });
        EXPECT_EQ(r.status, 4) << c.name;
        EXPECT_TRUE(contains(r.out, c.message)) << c.name << "\n" << r.out;
    }
}

TEST_F(TextBody, StringsOutsideTheirStoreEndTheRun) {
    const std::string chars = "abcdefgh";
    const std::array<int64_t, 15> positions{1};
    const std::array<int32_t, 15> sets{REG};
    // Positions in the character store count from 1, so a start of 0 would mean skipping -1
    // characters.
    auto r = run_state::fresh_run([&] { wronestring(0, 1, chars, 0, 4, 4, 1, positions, sets, {}, errmes); });
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(contains(r.out, "(E-Expect SkipPosCharArray at least 0)")) << r.out;
    // String 3 of length 4 would take characters 9 to 12 of a store of 8.
    r = run_state::fresh_run([&] { wronestring(0, 3, chars, 1, 4, 4, 1, positions, sets, {}, errmes); });
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(contains(r.out, "(E-SizeStringCharArray problem)")) << r.out;
    // String 2 takes characters 5 to 8 and ends exactly at the end of the store, so it is
    // accepted. The leading blank belongs to terminal output.
    r = run_state::run([&] { wronestring(0, 2, chars, 1, 4, 4, 1, positions, sets, {}, errmes); });
    EXPECT_EQ(r.out, " efgh  !  usa\n");
}

// A string too long for its label still gets the comment mark while the line has a column
// for it two blanks after the string.
TEST_F(TextBody, LongStringsKeepTheMarkWhileItFits) {
    const std::array<int64_t, 15> positions{1};
    const std::array<int32_t, 15> sets{REG};
    // The mark stands three columns after the end of the string: column 1022 for length 1019, 1024
    // for 1021 and 1025 for 1022, so 1024 is the last column that can hold it. The name is already
    // dropped at 1019, as "usa" would end in column 1027.
    for (const auto& [length, mark] : {std::pair{1019, true}, {1021, true}, {1022, false}}) {
        SCOPED_TRACE(length);
        const std::string chars(static_cast<std::size_t>(length), 'x');
        const auto r = run_state::run([&] { wronestring(0, 1, chars, 1, length, length, 1, positions, sets, {}, errmes); });
        EXPECT_EQ(r.out, " " + chars + (mark ? "  !" : "") + "\n");
    }
}

}  // namespace
