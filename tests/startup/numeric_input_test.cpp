/*
 * Exercises the readers of lists of numbers, first from text files and then through the prompted
 * route, where the answers come from a Stored-input file. Each case checks the stored values, the
 * doneok flag and the exact text printed, because the place of the "?" mark is part of the result.
 * Recovery mode decides what a bad value does: with it on the reader reports and returns or asks
 * again, with it off the run ends.
 */
#include "terminal/numeric_input.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "startup/input_support.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using run_state::run;

class NumericInput : public input_support::prompted_test {
protected:
    // A text file holding `text`, open on a pool unit for reading.
    int32_t data_file(const std::string& text) {
        // The counter gives every file of a test its own name, so a new file never overwrites one
        // that is still open on another unit. It runs on through fresh().
        const std::string name = "data" + std::to_string(++files_) + ".txt";
        input_support::write_text(name, text);
        return open_file(name, units::file_status::old_file);
    }

    // Reads `number` reals of a fresh array of `dim` elements (all -9) from a text file.
    run_state::outcome read_reals(const std::string& text, int32_t number, std::vector<float>& values,
                                      bool& doneok, int32_t dim = 0) {
        // A dim of 0 means an array of exactly the number of values wanted. The -9 fill makes an
        // element that was never stored stand out from one that was read.
        values.assign(static_cast<std::size_t>(dim == 0 ? number : dim), -9.0f);
        const int32_t unit = data_file(text);
        return run([&] { kvinra(unit, "kv", values, 1, number, 1, doneok, errmes); });
    }

    int files_ = 0;
};

// Each row of the table holds an input line, a bar and the bit patterns of the three expected
// reals in hexadecimal. Comparing bits rather than values demands exact rounding and also tells
// -0.0 from 0.0.
TEST_F(NumericInput, AcceptedFormsAgreeWithListDirectedReads) {
    std::ifstream table(std::string(TEST_DATA_DIR) + "/list_directed_reals.txt");
    std::string row;
    int32_t rows = 0;
    while (std::getline(table, row)) {
        // The last bar is the separator, so the input line itself may contain a bar.
        const std::size_t bar = row.rfind('|');
        const std::string line = row.substr(0, bar);
        SCOPED_TRACE(line);
        unsigned bits[3];
        ASSERT_EQ(std::sscanf(row.c_str() + bar + 1, "%x %x %x", &bits[0], &bits[1], &bits[2]), 3);
        fresh();
        std::vector<float> values;
        bool doneok = false;
        const auto o = read_reals(line + "\n", 3, values, doneok);
        EXPECT_TRUE(doneok) << o.out;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(std::bit_cast<uint32_t>(values[k]), bits[k]) << k;
        ++rows;
    }
    // Without this count a table that cannot be opened would pass, since the loop would then never
    // run.
    EXPECT_EQ(rows, 10);
}

TEST_F(NumericInput, ValuesSpreadOverLinesFillAPartOfTheArray) {
    // A comma at the end of a line does not announce an empty value, blank lines and comments are
    // passed over, and the last text ends without a newline.
    for (const std::string text : {"1,\n2 3\n", "1\n\n   \n2,\n3,\n", "! a comment\n1 2 ! two\n3"}) {
        SCOPED_TRACE(text);
        fresh();
        std::vector<float> values;
        bool doneok = false;
        read_reals(text, 3, values, doneok);
        EXPECT_TRUE(doneok);
        EXPECT_EQ(values, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    }
    // Elements 2, 4 and 6 of 7; the others are never touched.
    std::vector<float> values(7, -9.0f);
    bool doneok = false;
    const int32_t unit = data_file("1 2 3\n");
    // Start 2, three values and a step of 2 give elements 2, 4 and 6, that is indexes 1, 3 and 5.
    kvinra(unit, "kv", values, 2, 3, 2, doneok, errmes);
    EXPECT_EQ(values, (std::vector<float>{-9.0f, 1.0f, -9.0f, 2.0f, -9.0f, 3.0f, -9.0f}));

    // Nothing at all is read for no values.
    const int32_t empty = data_file("");
    const auto o = run([&] { kvinra(empty, "kv", values, 1, 0, 1, doneok, errmes); });
    EXPECT_TRUE(doneok);
    EXPECT_EQ(o.out, "");
}

// The marker line repeats the three blanks put before the echoed line, then places "?" under the
// offending character. In "1 x 3" the x is in column 3, so 3 + 2 = 5 blanks come before the mark.
TEST_F(NumericInput, BadValuesAreMarkedWhereTheyLie) {
    struct row {
        std::string line;
        std::string shown;  // the line and its marker line as written
    };
    const std::vector<row> rows = {
        {",1 2 3", "   ,1 2 3\n   ?\n"},       // a leading comma
        {"1,,2", "   1,,2\n     ?\n"},         // a second comma in a row
        {"1 x 3", "   1 x 3\n     ?\n"},
        {"*3", "   *3\n   ?\n"},               // no repeat count
        {"2*", "   2*\n    ?\n"},              // nothing after the "*"
        {"1 2*y", "   1 2*y\n       ?\n"},     // a bad value after the "*"
        {"1\t2\tx", "   1\t2\tx\n    \t \t?\n"},  // tabs reappear in the marker line
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.line);
        fresh();
        // Must follow fresh(), which resets the run state. In recovery mode the reader returns
        // with doneok false and errmes still blank, so both can be checked here.
        kvsrec(true, errmes);
        std::vector<float> values;
        bool doneok = true;
        const auto o = read_reals(r.line + "\n", 3, values, doneok);
        EXPECT_FALSE(doneok);
        EXPECT_EQ(o.out, " \n" + r.shown + "  Expecting one or more single precision real numbers.\n");
        EXPECT_TRUE(fixed::is_blank(errmes));
    }

    // In a long line of a file only the word is shown, "?" under its last character.
    std::string line;
    // The line holds 74 good numbers, 59 of them before the word. Asking for 100 keeps the reader
    // wanting values when it reaches xyz. Recovery mode is still on from the last pass of the loop
    // above.
    for (int i = 0; i < 59; ++i) line += "1 ";
    line += " xyz";
    for (int i = 0; i < 15; ++i) line += " 1";
    std::vector<float> values;
    bool doneok = true;
    auto o = read_reals(line + "\n", 100, values, doneok);
    EXPECT_EQ(o.out, " \n   xyz\n     ?\n  Expecting one or more single precision real numbers.\n");

    // Integers.
    std::vector<int32_t> ints(2, 0);
    // An integer reader refuses 1.5 instead of cutting it to 1, and marks the start of that word.
    const int32_t unit = data_file("1 1.5\n");
    o = run([&] { kvini2(unit, "kv", ints, 1, 2, 1, doneok, errmes); });
    EXPECT_TRUE(contains(o.out, "   1 1.5\n     ?\n  Expecting one or more integers.")) << o.out;
}

// A repeat count adds its full value to the number found. In the second row four values come from
// the first two lines and three from the last, so 4 + 3 = 7 are found where 5 were wanted. The
// mark stands under the last character of the line, and the values asked for are stored although
// doneok is false.
TEST_F(NumericInput, SurplusValuesAreFoundWhenALineIsFinished) {
    struct row {
        std::string text;
        int32_t number;
        std::string report;
        std::vector<float> stored;
    };
    const std::vector<row> rows = {
        {"4*7\n", 2, "   4*7\n     ?\n  Expecting 2 numbers but found (at least) 4.\n", {7.0f, 7.0f}},
        {"1 2\n3 4\n5 6 7\n", 5, "   5 6 7\n       ?\n  Expecting 5 numbers but found (at least) 7.\n",
         {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}},
        {"1234567*2,\n", 1, "   1234567*2,\n            ?\n  Expecting 1 numbers but found (at least) 1,234,567.\n",
         {2.0f}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        fresh();
        kvsrec(true, errmes);
        std::vector<float> values;
        bool doneok = true;
        const auto o = read_reals(r.text, r.number, values, doneok);
        EXPECT_FALSE(doneok);
        EXPECT_EQ(o.out, " \n" + r.report);
        EXPECT_EQ(values, r.stored);
    }
}

TEST_F(NumericInput, LinesLongerThanFiveHundredCharacters) {
    for (const std::size_t at : {501u, 600u}) {
        SCOPED_TRACE(at);
        fresh();
        kvsrec(true, errmes);
        // The line is a 1, then blanks, then a 9 in column at. For 501, the shortest line refused,
        // positions 460 to 500 give 41 blanks before the 9; for 600 the 9 lies beyond position
        // 510, so the quoted part is empty.
        std::string line(at - 1, ' ');
        line.replace(0, 1, "1");
        line += "9";
        std::vector<float> values;
        bool doneok = true;
        const auto o = read_reals(line + "\n", 2, values, doneok);
        EXPECT_FALSE(doneok);
        EXPECT_EQ(o.out,
                  " \n  (Reading real data from a text file.)\n"
                  "  %% Line is too long. Line length should not exceed 500.\n"
                  "  Positions 1 to 70 in this line are \n  '1'\n"
                  "  Positions 460 to 510 in this line are \n  '" +
                      std::string(at == 501 ? std::string(41, ' ') + "9" : "") + "'\n");
    }
}

TEST_F(NumericInput, TheUserIsAskedAgainAtTheTerminal) {
    answers("1 2 3\n4\n", true);
    float value = 0.0f;
    auto o = run([&] { kvinrl(value, errmes); });
    EXPECT_EQ(value, 4.0f);
    EXPECT_TRUE(contains(o.out, "  Expecting 1 numbers but found (at least) 3.\n \n  Please input the number again.\n"))
        << o.out;

    // A retry starts the whole list again: the good 5 of the first line is dropped, and both
    // values come from the second line.
    answers("5 x\n6 7\n", true);
    std::array<int32_t, 2> ints{};
    o = run([&] { kvinia(ints, 1, 2, 1, errmes); });
    EXPECT_EQ(ints, (std::array<int32_t, 2>{6, 7}));
    EXPECT_TRUE(contains(o.out, "  Please input the 2 numbers again.")) << o.out;

    // Outside recovery mode a bad value ends the run.
    answers("5 x\n", false);
    o = run([&] { kvinia(ints, 1, 2, 1, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "E-Unexpected input in non-recovery mode")) << o.out;
}

TEST_F(NumericInput, DoublesAndTheArgumentChecks) {
    std::vector<double> doubles(2, 0.0);
    bool doneok = false;
    // The "2*" with nothing after it is an error even though a number follows on the next line; a
    // repeat does not reach over a line end.
    const int32_t unit = data_file("0.1 2*\n3e300\n");
    const auto bad = run([&] { kvinrda(unit, "kv", false, {}, true, doubles, 1, 2, 1, doneok, errmes); });
    EXPECT_FALSE(doneok);
    EXPECT_TRUE(contains(bad.out, "Expecting one or more double precision real numbers.")) << bad.out;

    fresh();
    // The value 3e300 is far beyond the range of a float, so it survives only if the reader works
    // in double precision throughout.
    const int32_t again = data_file("0.1 3e300\n");
    kvinrda(again, "kv", false, {}, true, doubles, 1, 2, 1, doneok, errmes);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(doubles, (std::vector<double>{0.1, 3e300}));

    struct row {
        std::string what;
        std::function<void()> call;
        std::string message;
        std::string lines;
    };
    std::vector<float> three(3);
    std::vector<int32_t> ints(3);
    // The last element touched is start + (number - 1) * jump. Start 2, two values and a jump of 2
    // need element 4 of an array of 3, and so do four integers from start 1 with a jump of 1.
    const std::vector<row> rows = {
        {"two arrays", [&] { kvinrdia(0, "kv", true, three, true, doubles, false, {}, 1, 1, 1, doneok, errmes); },
         "E-Problem with logicals", ""},
        {"style", [&] { kvinrdia(0, "xx", true, three, false, {}, false, {}, 1, 1, 1, doneok, errmes); },
         "E-Unexpected STYLE", ""},
        {"start 0", [&] { kvinra(0, "kv", three, 0, 1, 1, doneok, errmes); }, "E-ST/NUMBER/JUMP problem", ""},
        {"past the end", [&] { kvinra(0, "kv", three, 2, 2, 2, doneok, errmes); }, "E-DimSingleArray problem",
         " ST=2, NUMBER=2\n DimSingleArray=3, JUMP=2\n"},
        {"integers past the end", [&] { kvini2(0, "kv", ints, 1, 4, 1, doneok, errmes); }, "E-DimIntArray problem",
         " ST=1, NUMBER=4\n DimIntArray=3, JUMP=1\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        fresh();
        const auto o = run(r.call);
        EXPECT_EQ(o.status, 4);
        EXPECT_EQ(fixed::trim(errmes), r.message);
        // An empty lines entry matches whatever was printed, so those rows check only the status
        // and errmes.
        EXPECT_TRUE(o.out.starts_with(r.lines)) << o.out;
    }
}

}  // namespace
