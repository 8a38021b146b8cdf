// Array listings: five values a line in the number layouts, bounds and array checks; the
// labelled rows of text data files with their column headings and row labels.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "support/run_state.h"
#include "textdata/array_output.h"
#include "textdata/array_writer.h"
#include "textdata/text_array_body_fixture.h"

namespace {

using run_state::contains;
using text_writer_test::at;
using text_writer_test::COM;
using text_writer_test::REG;
using text_writer_test::text_unit;

// Runs the array-listing calls and compares their output character for character, so a shift of
// one column fails a test. The plain cases call kvtoar, kvtoai and kvtoardi inside run_state and
// look at the status and terminal text that come back. The labelled cases describe one matrix row
// with row_of, pass it through write to kvoardie, and then compare the lines the file has
// gathered. Calls within one test add to the same file, so their order is the order of the
// expected lines.
class ArrayWriter : public run_state::test {};

TEST_F(ArrayWriter, WritesFiveValuesARowWithTheStep) {
    std::vector<float> values(20);
    std::iota(values.begin(), values.end(), 1.0f);
    std::string errmes(80, ' ');
    // Start 2, count 7 and step 2 pick elements 2, 4 and so on up to 2 + 6*2 = 14. Element n holds
    // the value n, so the printed numbers show directly which elements were taken.
    const auto r = run_state::run([&] { kvtoar('t', 0, values, 2, 7, 2, errmes); });
    EXPECT_EQ(r.status, -1) << r.out;
    EXPECT_EQ(r.out,
              "   2.0000000       4.0000000       6.0000000       8.0000000       10.000000\n"
              "   12.000000       14.000000\n");
}

TEST_F(ArrayWriter, IntegersAndDoublesInTheirLayouts) {
    const std::vector<int32_t> ints{7, -12, 300};
    // The second value needs a three-digit exponent; the double layout also gives 0.0625 one,
    // hence E-002.
    const std::vector<double> doubles{0.0625, 1.0e120};
    std::string errmes(80, ' ');
    auto r = run_state::run([&] { kvtoai('t', 0, ints, 1, 3, 1, errmes); });
    EXPECT_EQ(r.out, "   7  -12  300\n");  // the terminal's blank, then two blanks before each value
    r = run_state::run([&] { kvtoardi('t', 0, false, {}, true, doubles, false, {}, 1, 2, 1, errmes); });
    EXPECT_EQ(r.out, "   6.25000000000E-002   1.00000000000E+120\n");
}

TEST_F(ArrayWriter, OneEmptyLineForNoElements) {
    const std::vector<int32_t> ints{1};
    std::string errmes(80, ' ');
    // A count of 0 is accepted: the call returns and leaves a line with nothing but the terminal's
    // leading blank.
    const auto r = run_state::run([&] { kvtoai('t', 0, ints, 1, 0, 1, errmes); });
    EXPECT_EQ(r.out, " \n");
}

TEST_F(ArrayWriter, APartPastTheDimensionEndsTheRun) {
    const std::vector<float> values(5, 1.0f);
    std::string errmes(80, ' ');
    // The last element asked for is 2 + (3-1)*2 = 6, one past the five held, so the bounds check
    // ends the run and reports both figures.
    const auto r = run_state::fresh_run([&] { kvtoar('t', 0, values, 2, 3, 2, errmes); });
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(contains(r.out, " START=2, FINISH=6\n DimSingleArray=5\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Bounds problem, SingleArray case)")) << r.out;
}

TEST_F(ArrayWriter, ExactlyOneArrayMustBeInUse) {
    const std::vector<float> values(5, 1.0f);
    const std::vector<int32_t> ints(5, 1);
    std::string errmes(80, ' ');
    // The real and the integer flag are both true. Element 1 exists in both arrays, so the flags
    // alone cause the stop.
    const auto r = run_state::fresh_run([&] { kvtoardi('t', 0, true, values, false, {}, true, ints, 1, 1, 1, errmes); });
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(contains(r.out, "(E-Problem with logicals)")) << r.out;
}

// ---------------------------------------------------------------- labelled rows

class LabelledRows : public text_writer_test::text_file {
protected:
    // A row of the matrix REG x COM: row label of dimension 1, headings of dimension 2.
    static array_part_labels row_of(int32_t elnor, bool begmat, bool usesei = true) {
        array_part_labels l;
        l.addlab = true;
        l.usesei = usesei;
        l.begmat = begmat;
        // These characters follow the percent sign in the output: '1' gives "! %1=usa" behind a
        // row and '2' gives "! %2=" ahead of the headings.
        l.chrow = '1';
        l.chcol = '2';
        l.setnor = REG;
        // Selects the row's name within REG: 1 prints usa and 2 prints eu. With usesei false the
        // number itself is printed.
        l.elnor = elnor;
        l.setnoc = COM;
        return l;
    }
    void write(const std::vector<float>& values, int64_t start, int64_t number, int64_t jump,
               const array_part_labels& labels) {
        array_part_source source;
        source.usesinglearray = true;
        source.singlearray = values;
        kvoardie('f', text_unit, source, start, number, jump, labels, errmes);
    }
    std::vector<float> one_to_twelve = [] {
        std::vector<float> v(12);
        std::iota(v.begin(), v.end(), 1.0f);
        return v;
    }();
};

TEST_F(LabelledRows, LongRowsGetAHeadingAboveEveryLineAndTheLabelOnTheFirst) {
    // Two rows of six values stored with the row index fastest (a 2 x 6 matrix).
    write(one_to_twelve, 1, 6, 2, row_of(1, true));
    // begmat is false here, yet the blank line and the headings appear again. Six values need two
    // lines at four a line, and a row that runs over one line is headed wherever it stands in the
    // matrix.
    write(one_to_twelve, 2, 6, 2, row_of(2, false));
    const std::vector<std::string> expected{
        "",
        at({{1, "! %2="}, {6, "food"}, {22, "mfg"}, {38, "svc"}, {54, "fish"}}),
        at({{3, "1.0000000"}, {19, "3.0000000"}, {35, "5.0000000"}, {51, "7.0000000"}, {64, "! %1=usa"}}),
        at({{1, "! %2="}, {6, "wood"}, {22, "tar"}}),
        at({{3, "9.0000000"}, {19, "11.000000"}}),
        "",
        at({{1, "! %2="}, {6, "food"}, {22, "mfg"}, {38, "svc"}, {54, "fish"}}),
        at({{3, "2.0000000"}, {19, "4.0000000"}, {35, "6.0000000"}, {51, "8.0000000"}, {64, "! %1=eu"}}),
        at({{1, "! %2="}, {6, "wood"}, {22, "tar"}}),
        at({{3, "10.000000"}, {19, "12.000000"}}),
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(LabelledRows, WithoutElementNamesColumnsAndRowsAreNumbered) {
    write(one_to_twelve, 1, 6, 2, row_of(1, true, false));
    array_part_labels blank_chcol = row_of(2, true, false);
    // A blank chcol removes the "%2=" part and leaves a bare "!", with the numbers above the
    // columns moved three places left. The row label behind the values stays as it was.
    blank_chcol.chcol = ' ';
    // Elements 2, 4, 6, 8 and 10. A labelled line holds four reals instead of five, so the last
    // one gets a line and a heading of its own.
    write(one_to_twelve, 2, 5, 2, blank_chcol);
    const std::vector<std::string> expected{
        "",
        at({{1, "! %2="}, {12, "1"}, {27, "2"}, {43, "3"}, {59, "4"}}),
        at({{3, "1.0000000"}, {19, "3.0000000"}, {35, "5.0000000"}, {51, "7.0000000"}, {64, "! %1=1"}}),
        at({{1, "! %2="}, {12, "5"}, {27, "6"}}),
        at({{3, "9.0000000"}, {19, "11.000000"}}),
        "",
        at({{1, "!"}, {9, "1"}, {24, "2"}, {40, "3"}, {56, "4"}}),
        at({{3, "2.0000000"}, {19, "4.0000000"}, {35, "6.0000000"}, {51, "8.0000000"}, {64, "! %1=2"}}),
        at({{1, "!"}, {9, "5"}}),
        at({{3, "10.000000"}}),
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(LabelledRows, ShortRowsAreHeadedOnlyAtTheStartOfAMatrix) {
    const std::vector<float> values{1.0f, -1.0e9f, 3.0f, 4.0f};
    // Four values still fit on one line, so this is a short row and its heading comes from begmat.
    // Each real takes 16 columns, which puts the label at column 4*16 = 64.
    write(values, 1, 4, 1, row_of(1, true));
    write(values, 2, 1, 1, row_of(2, false));
    array_part_labels no_sets = row_of(1, true);
    // With both set numbers 0 the row has no blank line, heading or label around it, although
    // begmat is true.
    no_sets.setnoc = 0;
    no_sets.setnor = 0;
    write(values, 3, 2, 1, no_sets);
    array_part_labels blank_chcol = row_of(2, true);
    blank_chcol.chcol = ' ';
    write(values, 1, 2, 1, blank_chcol);
    const std::vector<std::string> expected{
        "",
        at({{1, "! %2="}, {6, "food"}, {22, "mfg"}, {38, "svc"}, {54, "fish"}}),
        at({{3, "1.0000000"}, {17, "-1.00000000E+09"}, {35, "3.0000000"}, {51, "4.0000000"}, {64, "! %1=usa"}}),
        "-1.00000000E+09! %1=eu",  // a value filling its field is followed by the label at once
        at({{3, "3.0000000"}, {19, "4.0000000"}}),
        "",
        at({{1, "!"}, {5, "food"}, {21, "mfg"}}),
        at({{3, "1.0000000"}, {17, "-1.00000000E+09! %1=eu"}}),
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(LabelledRows, IntegersAndDoublesPlaceTheirLabelsAfterTheirFields) {
    const std::vector<int32_t> ints{7, -12};
    array_part_source int_source;
    int_source.useintarray = true;
    int_source.intarray = ints;
    kvoardie('f', text_unit, int_source, 1, 2, 1, row_of(2, true), errmes);
    const std::vector<double> doubles{0.5};
    array_part_source double_source;
    double_source.usedoublearray = true;
    double_source.doublearray = doubles;
    // One line and begmat false, so no second heading is written. The label after a single double
    // starts at column 21, against column 16 after a single real.
    kvoardie('f', text_unit, double_source, 1, 1, 1, row_of(1, false), errmes);
    const std::vector<std::string> expected{
        "",
        at({{1, "! %2="}, {6, "food"}, {18, "mfg"}}),
        at({{3, "7"}, {6, "-12"}, {10, "! %1=eu"}}),
        at({{3, "0.50000000000"}, {21, "! %1=usa"}}),
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(LabelledRows, DestinationsAndANegativeSet) {
    const std::vector<float> values{1.0f};
    array_part_source source;
    source.usesinglearray = true;
    source.singlearray = values;
    auto r = run_state::run([&] {
        // 'b' writes the row to the file and to the terminal, 'u' with unit 0 writes to the
        // terminal, and 'x' writes nowhere. That leaves two terminal lines, each behind a leading
        // blank, and one file line.
        kvoardie('b', text_unit, source, 1, 1, 1, row_of(1, false), errmes);
        kvoardie('u', 0, source, 1, 1, 1, row_of(2, false), errmes);
        kvoardie('x', text_unit, source, 1, 1, 1, row_of(2, false), errmes);
    });
    const std::string usa = at({{3, "1.0000000"}, {16, "! %1=usa"}});
    EXPECT_EQ(r.out, " " + usa + "\n " + at({{3, "1.0000000"}, {16, "! %1=eu"}}) + "\n");
    EXPECT_EQ(lines(), std::vector<std::string>{usa});
    array_part_labels bad = row_of(1, false);
    // A set number of 0 means no labels, but a negative one ends the run.
    bad.setnoc = -1;
    r = run_state::fresh_run([&] { kvoardie('t', 0, source, 1, 1, 1, bad, errmes); });
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(contains(r.out, "(E-Bad SETNO)")) << r.out;
}

TEST_F(LabelledRows, ARowWithoutValuesPutsItsLabelInTheFirstColumn) {
    // With a count of 0 and begmat false, nothing but the label is written, and no field is left
    // blank ahead of it.
    write(one_to_twelve, 1, 0, 1, row_of(1, false));
    EXPECT_EQ(lines(), std::vector<std::string>{"! %1=usa"});
}

}  // namespace
