/*
 * Checks the conversions between text and numbers in both directions: reals against a stored table
 * of reference readings, integers by fixed rows and by writing and reading back, and the
 * "count*value" form with its messages and error positions. Text results go into strings whose
 * length is the field width, and the unused part is filled with blanks. A text that is not a
 * number is an ordinary refusal, shown by a flag or by -1. Misuse such as a field that is too
 * short ends the run, so those calls go through fresh_run, which returns the output and status.
 */
#include "base/numbers_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using run_state::fresh_run;

class NumbersText : public run_state::dir_test {
protected:
    // Starts as 80 blanks in each test and must still be blank where only ordinary refusals took
    // place.
    std::string errmes = fixed::blanks(80);
};

// One line of the reference table: how a standard list-directed read handled the input.
struct list_read_reference {
    std::string input;
    int status[2][2] = {};  // [single, double][preset 1, preset 2]: -1 end, 0 read, 1 error
    // The bit pattern the variable held after the read, with the same indices as status. A float
    // pattern sits in the low 32 bits.
    uint64_t bits[2][2] = {};
};

std::vector<list_read_reference> load_reference() {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/list_read_reference.txt");
    std::vector<list_read_reference> rows;
    std::string line;
    while (std::getline(in, line)) {
        // Searching from the end lets the input itself contain a "]". For a line starting "[1.5]"
        // close is 4, so the input is the 3 characters from index 1, and blanks inside the
        // brackets are kept.
        const std::size_t close = line.rfind(']');
        list_read_reference r;
        r.input = line.substr(1, close - 1);
        std::istringstream fields(line.substr(close + 1));
        for (int kind = 0; kind < 2; ++kind) {
            // Statuses are decimal and patterns hexadecimal. std::hex stays in force on the
            // stream, so std::dec restores the base before the next status.
            for (int preset = 0; preset < 2; ++preset)
                fields >> r.status[kind][preset] >> std::hex >> r.bits[kind][preset] >> std::dec;
        }
        rows.push_back(r);
    }
    return rows;
}

// The reading supplies a value when it changed the preset, and succeeds when the second
// reading did.
bool reference_isok(const list_read_reference& r, int kind, uint64_t one, uint64_t two) {
    // One preset would not be enough: reading "1" over a preset of 1 changes nothing, but over a
    // preset of 2 it leaves 1, which proves that a value was supplied. An input without a value
    // leaves both presets as they were and counts as not read even when its status is 0.
    const bool untouched = r.bits[kind][0] == one && r.bits[kind][1] == two;
    return !untouched && r.status[kind][1] == 0;
}

TEST_F(NumbersText, RealReadingMatchesTheReferenceReader) {
    const std::vector<list_read_reference> rows = load_reference();
    // Without this a missing or shortened table would let the loop below pass with little or
    // nothing compared.
    ASSERT_GT(rows.size(), 60u);
    for (const list_read_reference& r : rows) {
        // The declared length of the text does not matter: trailing blanks separate.
        for (const std::string& text : {r.input, fixed::make(r.input, 48)}) {
            bool isok = false;
            float single = 0.0f;
            kvchtr(text, isok, single, errmes);
            // The presets of the reference reads were 1 and 2, given here as float patterns and
            // widened to 64 bits to match the table.
            const bool single_ok =
                reference_isok(r, 0, std::bit_cast<uint32_t>(1.0f), std::bit_cast<uint32_t>(2.0f));
            EXPECT_EQ(isok, single_ok) << "[" << text << "]";
            // The value is compared only when both sides accepted the text; a disagreement has
            // already been reported by the line above.
            if (isok && single_ok) {
                // Comparing patterns instead of values tells -0 from 0 and lets equal NaN patterns
                // match. Index 1 is the read over the preset of 2, the one whose status
                // reference_isok looks at.
                EXPECT_EQ(std::bit_cast<uint32_t>(single), r.bits[0][1]) << "[" << text << "]";
            }

            double dbl = 0.0;
            kvchtdbl(text, isok, dbl, errmes);
            const bool double_ok =
                reference_isok(r, 1, std::bit_cast<uint64_t>(1.0), std::bit_cast<uint64_t>(2.0));
            EXPECT_EQ(isok, double_ok) << "[" << text << "]";
            if (isok && double_ok) {
                EXPECT_EQ(std::bit_cast<uint64_t>(dbl), r.bits[1][1]) << "[" << text << "]";
            }
        }
    }
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(NumbersText, AllDigitTexts) {
    struct row {
        std::string text;
        bool isint;
        int32_t value;
        std::string mess;
    };
    // Trailing blanks and leading zeros do not count, so a 22-digit text can still be 2147483647,
    // while one more is refused as too large. The message quotes the first character that is not a
    // digit, and that includes signs and inner blanks. A refused text gives -1.
    const std::vector<row> rows = {
        {"2147483647", true, 2147483647, ""},
        {"0000000000002147483647  ", true, 2147483647, ""},
        {"0", true, 0, ""},
        {"2147483648", false, -1, "largest integer allowed is 2147483647"},
        {"99999999999", false, -1, "largest integer allowed is 2147483647"},
        {"99999999999999999999999999", false, -1, "largest integer allowed is 2147483647"},
        {"12a", false, -1, "found a which is not a digit"},
        {"+5", false, -1, "found + which is not a digit"},
        {"-5", false, -1, "found - which is not a digit"},
        {"1 2", false, -1, "found   which is not a digit"},
        {"1.0", false, -1, "found . which is not a digit"},
        {"    ", false, -1, "found   which is not a digit"},
        {"", false, -1, "found   which is not a digit"},
    };
    for (const row& r : rows) {
        bool alldigits = false;
        bool toolarge = false;
        std::string mess(60, '?');
        // 77 is not an expected value in any row, so it would show up if a call left the variable
        // alone.
        int32_t value = 77;
        kvctip2(r.text, alldigits, toolarge, mess, value, errmes);
        EXPECT_EQ(fixed::trim(mess), r.mess) << r.text;
        bool isint = !r.isint;
        value = 77;
        kvctip(r.text, isint, value, errmes);
        EXPECT_EQ(isint, r.isint) << r.text;
        EXPECT_EQ(value, r.value) << r.text;
    }
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(NumbersText, SignedTexts) {
    struct row {
        std::string text;
        bool isint;
        int32_t value;
    };
    // A minus is accepted only directly before the digits, and a plus not at all. The digits alone
    // must fit 2147483647, which is why -2147483648 is refused. A refused text gives -1, the same
    // value as the valid text "-1", so only isint tells the two apart.
    const std::vector<row> rows = {
        {"-12", true, -12}, {"12", true, 12},           {"-2147483647", true, -2147483647},
        {"-", false, -1},   {"-  ", false, -1},         {"+12", false, -1},
        {"--1", false, -1}, {"-2147483648", false, -1}, {"- 1", false, -1},
    };
    for (const row& r : rows) {
        bool isint = !r.isint;
        int32_t value = 77;
        kvctai(r.text, isint, value, errmes);
        EXPECT_EQ(isint, r.isint) << r.text;
        EXPECT_EQ(value, r.value) << r.text;
    }
}

TEST_F(NumbersText, WrittenIntegersReadBack) {
    std::mt19937 random(12345);
    std::vector<int32_t> values = {0, 1, 9, 10, 99, 100, 2147483647, -1, -2147483647};
    // The shift leaves 31 bits, 0 to 2147483647, so both the conversion to int32_t and the change
    // of sign stay in range. Even i gives the negative values.
    for (int i = 0; i < 200; ++i) values.push_back(static_cast<int32_t>(random() >> 1) * (i % 2 ? 1 : -1));
    for (const int32_t v : values) {
        std::string text(12, '?');
        int32_t length = 0;
        kvistc(v, text, length, errmes);
        // kvistc writes a sign in front of each value, so 0 becomes "+0".
        std::string expected = v < 0 ? "" : "+";
        expected += std::to_string(v);
        EXPECT_EQ(text.substr(0, static_cast<std::size_t>(length)), expected);
        EXPECT_TRUE(fixed::is_blank(text.substr(static_cast<std::size_t>(length))));
        bool isint = false;
        int32_t back = 0;
        // kvctai refuses a leading plus, so it is cut off before reading back.
        kvctai(text[0] == '+' ? text.substr(1) : text, isint, back, errmes);
        EXPECT_TRUE(isint) << text;
        EXPECT_EQ(back, v);
        // kvpitc ends the run on a negative value, so the unsigned pair of routines is tried only
        // from 0 up.
        if (v < 0) continue;
        // Ten characters are exactly enough for 2147483647, the longest value written here.
        std::string digits(10, '?');
        kvpitc(v, digits, length, errmes);
        EXPECT_EQ(digits, fixed::make(std::to_string(v), 10));
        EXPECT_EQ(length, static_cast<int32_t>(std::to_string(v).size()));
        kvctip(digits, isint, back, errmes);
        EXPECT_TRUE(isint && back == v) << digits;
    }
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(NumbersText, LongIntegersWithCommas) {
    struct row {
        int64_t value;
        std::string plain;
        std::string grouped;
    };
    // Commas split the digits into threes from the right, so 999 has none and 1234567 becomes
    // 1,234,567. The largest value needs 19 digits and 6 commas, 25 of the 30 positions.
    const std::vector<row> rows = {
        {0, "0", "0"},
        {999, "999", "999"},
        {1000, "1000", "1,000"},
        {123456, "123456", "123,456"},
        {1234567, "1234567", "1,234,567"},
        {1000000, "1000000", "1,000,000"},
        {std::numeric_limits<int64_t>::max(), "9223372036854775807", "9,223,372,036,854,775,807"},
    };
    for (const row& r : rows) {
        for (const bool usecomma : {false, true}) {
            const std::string& expected = usecomma ? r.grouped : r.plain;
            std::string text(30, '?');
            int32_t length = 0;
            kvpi8tc(r.value, usecomma, text, length, errmes);
            EXPECT_EQ(text, fixed::make(expected, 30));
            EXPECT_EQ(length, static_cast<int32_t>(expected.size()));
            // Only the plain form is read back.
            if (usecomma) continue;
            bool isinti8 = false;
            int64_t back = -1;
            kvcti8p(text, isinti8, back, errmes);
            EXPECT_TRUE(isinti8);
            EXPECT_EQ(back, r.value);
        }
    }
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(NumbersText, DigitTextToValue) {
    struct row {
        std::string text;
        int32_t value;  // -1: refused
    };
    // Reading stops at a separator, so "  7 , 9" gives 7, and a repeat count is dropped, so "3*5"
    // gives 5. 4294967297 is 2**32 + 1, which would become 1 if it were cut to 32 bits; it is
    // refused instead.
    const std::vector<row> rows = {
        {"12", 12},         {"  7 , 9", 7},
        {"3*5", 5},         {"2147483647", 2147483647},
        {"00012", 12},      {"-5", -1},
        {"abc", -1},        {"1.5", -1},
        {"", -1},           {",", -1},
        {"/", -1},          {"2147483648", -1},
        {"4294967297", -1}, {"99999999999999999999", -1},
    };
    for (const row& r : rows) {
        // A refusal leaves its text here, so each row starts with a new blank one.
        std::string err = fixed::blanks(40);
        int32_t value = 77;
        const auto o = fresh_run([&] { kvchti(r.text, value, err); });
        EXPECT_EQ(value, r.value) << r.text;
        if (r.value >= 0) {
            EXPECT_TRUE(fixed::is_blank(err)) << r.text;
            EXPECT_EQ(o.out, "");
        } else {
            // Values that are too large get the same text as those with a wrong character, so the
            // message does not tell the two cases apart.
            EXPECT_EQ(fixed::trim(err), "E-Character is not a digit") << r.text;
            EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE: KVCHTI)")) << o.out;
        }
        // A status of -1 means the call came back without ending the run. That holds for refused
        // rows too: kvchti prints its report, sets err and returns.
        EXPECT_EQ(o.status, -1);
    }
    std::string err = fixed::blanks(40);
    int64_t big = 0;
    kvchti8("9223372036854775807", big, err);
    EXPECT_EQ(big, std::numeric_limits<int64_t>::max());
    // One above the 64-bit maximum is refused in the same way. fresh_run is used because a refusal
    // prints a report.
    fresh_run([&] { kvchti8("9223372036854775808", big, err); });
    EXPECT_EQ(fixed::trim(err), "E-Character is not a digit");
}

TEST_F(NumbersText, RepeatForm) {
    struct row {
        std::string text;
        bool needsingle;
        bool needinteger;
        bool isok;
        int64_t number;
        double value;  // what the value holds on success
        std::string mes;
        int32_t errpos;
    };
    // Without a "*" the count is 1, and a count of 0 is accepted. errpos counts from 1 and points
    // at the faulty part: 1 for a bad or absent count, 2 for the "*" of "4*" with nothing after
    // it, 3 for the "abc" of "2*abc". On success it is 0.
    const std::vector<row> rows = {
        {"5*0.1", true, false, true, 5, 0.1f, "", 0},
        {"0.1", true, false, true, 1, 0.1f, "", 0},
        {"0*2", true, false, true, 0, 2.0, "", 0},
        {"3*-7", false, true, true, 3, -7, "", 0},
        {"2*1.0D300  ", false, false, true, 2, 1.0e300, "", 0},
        {"*5", true, false, false, 0, 0, "Expecting a (positive) integer before the \"*\".", 1},
        {"4*", true, false, false, 0, 0, "Expecting a real number after the \"*\".", 2},
        {"4*  ", true, false, false, 0, 0, "Expecting a real number after the \"*\".", 2},
        {"x*5", true, false, false, 0, 0, "Expecting a (positive) integer before \"*\" but found \"x\".", 1},
        {"-2*5", true, false, false, 0, 0, "Expecting a (positive) integer before \"*\" but found \"-2\".",
         1},
        // Beyond the 64-bit range: refused as the others, with no error text left behind.
        {"99999999999999999999*1", false, true, false, 0, 0,
         "Expecting a (positive) integer before \"*\" but found \"99999999999999999999\".", 1},
        {"2*abc", true, false, false, 0, 0, "Expecting a single precision real number but found \"abc\".", 3},
        {"2*1.5", false, true, false, 0, 0, "Expecting an integer but found \"1.5\".", 3},
        {"abc", false, false, false, 0, 0, "Expecting a double precision real number but found \"abc\".", 1},
    };
    for (const row& r : rows) {
        bool isok = !r.isok;
        int64_t number = 0;
        float single = 0.0f;
        double dbl = 0.0;
        int32_t integer = 0;
        std::string mes = fixed::blanks(100);
        int32_t errpos = 0;
        // needinteger and needsingle choose which of the three results receives the value; with
        // both false it is the double, which also accepts a D exponent.
        kvctmrdi(r.text, r.needsingle, r.needinteger, isok, number, single, dbl, integer, mes, errpos,
                 errmes);
        EXPECT_EQ(isok, r.isok) << r.text;
        EXPECT_EQ(fixed::trim(mes), r.mes) << r.text;
        EXPECT_EQ(errpos, r.errpos) << r.text;
        // After a refusal only the message and the position are checked.
        if (!r.isok) continue;
        EXPECT_EQ(number, r.number) << r.text;
        if (r.needinteger) {
            EXPECT_EQ(integer, r.value);
        } else if (r.needsingle) {
            // The row holds 0.1f widened to double, which is exact, so narrowing it again gives
            // the same float and plain equality holds.
            EXPECT_EQ(single, static_cast<float>(r.value));
        } else {
            EXPECT_EQ(dbl, r.value);
        }
    }
    // The single-precision form.
    bool isok = false;
    int64_t number = 0;
    float value = 0.0f;
    std::string mes = fixed::blanks(100);
    int32_t errpos = 0;
    // Gives the same message and position as the "2*abc" row above.
    kvctmr("2*abc", isok, number, value, mes, errpos, errmes);
    EXPECT_FALSE(isok);
    EXPECT_EQ(fixed::trim(mes), "Expecting a single precision real number but found \"abc\".");
    EXPECT_EQ(errpos, 3);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(NumbersText, RealsAsFixedWidthTexts) {
    struct row {
        float value;
        int32_t width;
        int32_t ndec;
        std::string text;
    };
    // The F and E fields as a standard formatted write gives them; the last position is
    // blank, "*" for zero.
    const std::vector<row> rows = {
        {0.0f, 10, 2, "     0.00*"},
        {-0.0f, 6, 0, "   0.*"},
        {12345.6f, 9, 1, " 12345.6 "},  // below 0.95 * 10**6: fixed
        {949999.9f, 9, 1, "949999.9 "},
        {950000.0f, 9, 1, " 0.1E+07 "},  // the margin: exponent notation
        {9999999.0f, 9, 1, " 0.1E+08 "},
        {-12345.6f, 9, 1, "-12345.6 "},  // negative: below 0.95 * 10**5
        {-94999.0f, 9, 1, "-94999.0 "},
        {-95000.0f, 9, 1, "-0.1E+06 "},
        {0.001f, 10, 2, "     0.00 "},
        {-0.001f, 10, 2, "    -0.00 "},
        {0.125f, 10, 2, "     0.12 "},
        {3.0f, 6, 2, " 3.00 "},
        {1.0e30f, 12, 3, "  0.100E+31 "},
        {std::numeric_limits<float>::quiet_NaN(), 10, 2, "      NaN "},
        {std::numeric_limits<float>::infinity(), 10, 2, " Infinity "},
    };
    for (const row& r : rows) {
        // The length of the text is the field width; rtoch is given only the number of decimals.
        std::string text(static_cast<std::size_t>(r.width), '?');
        rtoch(r.value, r.ndec, text, errmes);
        EXPECT_EQ(text, r.text) << r.value;
    }
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(NumbersText, CallerErrorsEndTheRun) {
    struct row {
        std::function<void(std::string&)> call;
        int status;
        std::string caller;
        std::string message;
    };
    // The caller is the routine named in the report, which need not be the one called: kvistc on
    // the smallest integer is reported by KVPITC. There the status is 1, while a direct call of
    // kvpitc with -1 gives 4.
    const std::vector<row> rows = {
        {[](std::string& e) {
             std::string t(5, ' ');
             int32_t n = 0;
             kvpitc(-1, t, n, e);
         },
         4, "KVPITC", "E-At line __LINE__: Negative integer not allowed in kvpitc"},
        {[](std::string& e) {
             std::string t(3, ' ');
             int32_t n = 0;
             kvpitc(1234, t, n, e);
         },
         4, "KVPITC", "E-At line __LINE__: input character string not long enough"},
        {[](std::string& e) {
             std::string t(3, ' ');
             int32_t n = 0;
             // With its comma the value takes 5 characters, and there is room for 3.
             kvpi8tc(1000, true, t, n, e);
         },
         4, "KVPI8TC", "E-At line __LINE__: input character string not long enough"},
        {[](std::string& e) {
             std::string t(20, ' ');
             int32_t n = 0;
             // The smallest integer has no positive counterpart in 32 bits, so its digits cannot
             // be written as those of a positive number.
             kvistc(std::numeric_limits<int32_t>::min(), t, n, e);
         },
         1, "KVPITC", "E-At line __LINE__: Negative integer not allowed in kvpitc"},
        {[](std::string& e) {
             std::string t(10, ' ');
             // A point, 8 decimals and the last position kept for the blank or "*" already fill
             // the 10 characters, leaving no room for a digit in front.
             rtoch(1.0f, 8, t, e);
         },
         1, "RTOCH", "E-NDEC too large"},
        {[](std::string& e) {
             std::string t(10, ' ');
             rtoch(1.0f, -1, t, e);
         },
         1, "RTOCH", "E-NDEC too small"},
    };
    for (const row& r : rows) {
        std::string err = fixed::blanks(80);
        const auto o = fresh_run([&] { r.call(err); });
        EXPECT_EQ(o.status, r.status) << r.message;
        EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:" + r.caller + ")")) << o.out;
        EXPECT_TRUE(contains(o.out, "(" + r.message + ")")) << o.out;
        // The error text is still readable after the run has ended and holds just the message,
        // without the routine's name.
        EXPECT_EQ(fixed::trim(err), r.message);
    }
    // Just inside the limits.
    std::string text(7, ' ');
    // One digit, the point, 4 decimals and the closing blank fill the 7 positions exactly.
    rtoch(1.5f, 4, text, errmes);
    EXPECT_EQ(text, "1.5000 ");
    EXPECT_TRUE(fixed::is_blank(errmes));
}

}  // namespace
