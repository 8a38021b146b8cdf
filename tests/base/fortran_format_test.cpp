/*
 * Checks a Fortran-style formatter against a large table of recorded renderings and a set of
 * hand-written cases. read_reference splits the table into rows, render turns a row's value into a
 * typed argument and calls the matching formatter entry, and the table test compares the two
 * texts. The remaining tests cover what one-value rows cannot: formats reused over several items,
 * formats that must be refused, and the exit taken on an error.
 */
#include "base/fortran_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/process_exit.h"

namespace {

using fortran_format::format_error;
using fortran_format::item;

// For R8 and R4 rows, value holds the hexadecimal bit pattern of the number, so no decimal parsing
// can alter it before it is formatted.
struct reference_row {
    std::string kind;
    std::string descriptor;
    std::string value;
    std::string expected;
};

// Lines KIND|DESCRIPTOR|VALUE|[RENDERING]; a text VALUE is itself in brackets.
std::vector<reference_row> read_reference() {
    // A file that cannot be opened yields no rows rather than an error here; the row count check
    // in the table test catches that.
    std::ifstream in(std::string(TEST_DATA_DIR) + "/format_reference.txt");
    std::vector<reference_row> rows;
    std::string line;
    while (std::getline(in, line)) {
        reference_row row;
        const std::size_t p1 = line.find('|');
        const std::size_t p2 = line.find('|', p1 + 1);
        row.kind = line.substr(0, p1);
        row.descriptor = line.substr(p1 + 1, p2 - p1 - 1);
        const std::string rest = line.substr(p2 + 1);
        // Both branches leave split on the bar before the rendering. A text may itself contain
        // "|[", so kind C searches for the closing bracket too: in "[ab]|[  ab]" the match is at 3
        // and split is 4, giving value "[ab]" and expected "  ab" (4 characters from index 6).
        const std::size_t split = row.kind == "C" ? rest.find("]|[") + 1 : rest.find("|[");
        row.value = rest.substr(0, split);
        if (row.kind == "C") row.value = row.value.substr(1, row.value.size() - 2);
        row.expected = rest.substr(split + 2, rest.size() - split - 3);
        rows.push_back(row);
    }
    return rows;
}

std::string render(const reference_row& row) {
    if (row.kind == "R8") return fortran_format::format_real(row.descriptor, std::bit_cast<double>(std::stoull(row.value, nullptr, 16)));
    if (row.kind == "R4") {
        // bit_cast requires types of equal size, so the unsigned long from stoul is narrowed to 32
        // bits first.
        return fortran_format::format_real(row.descriptor,
                                           std::bit_cast<float>(static_cast<uint32_t>(std::stoul(row.value, nullptr, 16))));
    }
    if (row.kind == "I8") return fortran_format::format_int(row.descriptor, std::stoll(row.value));
    const std::string format = "(" + row.descriptor + ")";
    if (row.kind == "C") return fortran_format::format_items(format, {std::string_view(row.value)});
    // Any kind not handled above ends up here as a logical, where every value but "T" counts as
    // false.
    return fortran_format::format_items(format, {row.value == "T"});
}

TEST(FortranFormat, MatchesReferenceTable) {
    // Where the reference writer truncates EN output of single-precision values instead
    // of rounding it, the correctly rounded rendering is expected.
    const std::map<std::string, std::string> rounded_instead = {
        {"R4|EN14.5E3|38D1B717", "100.00000E-006"},  // 9.99999974737875e-05
        {"R4|EN14.5E3|4479FFFF", "999.99994E+000"},  // 999.99993896484375
    };
    const std::vector<reference_row> rows = read_reference();
    ASSERT_GT(rows.size(), 10000u);
    int failures = 0;
    for (const reference_row& row : rows) {
        // The key is rebuilt from the row's raw text, so the hexadecimal digits in the map must
        // match the table in case and length.
        const auto deviation = rounded_instead.find(row.kind + "|" + row.descriptor + "|" + row.value);
        const std::string expected = deviation == rounded_instead.end() ? row.expected : deviation->second;
        const std::string got = render(row);
        // Every mismatch is counted, but only the first 20 are printed; the check after the loop
        // fails the test with the full count.
        if (got != expected && ++failures <= 20) {
            ADD_FAILURE() << row.kind << " " << row.descriptor << " " << row.value << ": expected [" << expected
                          << "] got [" << got << "]";
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(FortranFormat, FormatsOfSeveralItems) {
    struct format_case {
        const char* format;
        std::vector<item> items;
        const char* expected;
    };
    // Items left over at the end of a format start a new line and resume at its last inner group,
    // or at the beginning if there is none. With 2("y",I2),"z" the second line is therefore "y 4y
    // 5z" without the leading "x". Output stops at the first data descriptor without an item, or
    // earlier at a colon, which is why the second case drops the comma after 3 and the third keeps
    // it.
    const std::vector<format_case> cases = {
        {"(2X, A, I5)", {"ab", 42}, "  ab   42"},
        {"(a,2(I3,:,\",\"))", {"[", 1, 2, 3}, "[  1,  2,\n  3"},
        {"(a,2(I3,\",\"))", {"[", 1, 2, 3}, "[  1,  2,\n  3,"},
        {"(\"x\", I3, 2(\"y\",I2),\"z\")", {1, 2, 3, 4, 5, 6}, "x  1y 2y 3z\ny 4y 5z\ny 6y"},
        {"(\"a\",I2,2(\"b\",I2),\" c\")", {1, 2}, "a 1b 2b"},
        {"(3I3)", {1, 2, 3, 4, 5, 6, 7}, "  1  2  3\n  4  5  6\n  7"},
        {"(I3,3X)", {1, 2}, "  1\n  2"},
        {"(X,I5)", {42}, "    42"},
        {"(I2/I2)", {1, 2}, " 1\n 2"},
        {"('it''s',I2)", {7}, "it's 7"},
        {"(1P,E12.4,E12.4)", {1.5, 2.5}, "  1.5000E+00  2.5000E+00"},
        {"(1PE12.4,0PE12.4)", {1.5, 2.5}, "  1.5000E+00  0.2500E+01"},
        {"(1PG12.4,G12.4)", {1.0e-5f, 1.0e-5f}, "  1.0000E-05  1.0000E-05"},
        {"(A,2(1X,F6.2),L2)", {"v", 1.0f, -2.5f, true}, "v   1.00  -2.50 T"},
        {"(i5, f6.1)", {int64_t{-3}, 0.25}, "   -3   0.2"},
        {"('no items')", {}, "no items"},
        {"(A,I5,(T13,3I2))", {" Col", 7, 1, 2, 3, 4}, " Col    7    1 2 3\n             4"},
        {"(A,(T6,3(I3)))", {" IQ = ", 1, 2, 3, 4}, " IQ =  1  2  3\n       4"},
        {"(I3,T20)", {1}, "  1"},
    };
    for (const format_case& c : cases) {
        EXPECT_EQ(fortran_format::format_items(c.format, c.items), c.expected) << c.format;
    }
}

TEST(FortranFormat, RejectsBadDescriptorsAndMismatchedItems) {
    struct bad_case {
        const char* format;
        item value;
    };
    const std::vector<bad_case> cases = {
        {"(I)", 5},             // width required
        {"(F10)", 1.0},         // period required
        {"(G10)", 1.0},         // period required
        {"(A0)", "x"},          // zero width
        {"(E8.0)", 1.0},        // scale factor 0 leaves no digit
        {"(G8.0)", 1.0},        // the same through G
        {"(-2PE10.2)", 1.0},    // scale factor out of range
        {"(E0.3)", 1.0},        // reals need a width
        {"(I5)", 1.0},          // type mismatches
        {"(F10.2)", 5},
        {"(E10.3)", "x"},
        {"(L5)", 5},
        {"(A)", 1.5f},
        {"(I5)", true},
        {"(5X)", 1},            // no data descriptor for the item
        {"(I5, 2(1X))", 1},     // reversion finds no data descriptor (needs a second item)
        {"(I5", 1},             // syntax
        {"I5", 1},
        {"(I5) x", 1},
        {"(Q5)", 1},
        {"('abc", 1},
        {"(0I5)", 1},
        {"(-I5)", 1},
        {"(I99999999)", 1},
        {"(F10.2E2)", 1.0},
    };
    for (const bad_case& c : cases) {
        std::vector<item> items = {c.value};
        // I5 alone would satisfy a single item; the second one forces reversion into 2(1X). The
        // comparison goes through std::string because comparing two char pointers would compare
        // addresses.
        if (std::string(c.format) == "(I5, 2(1X))") items.push_back(2);
        EXPECT_THROW(fortran_format::format_items(c.format, items), format_error) << c.format;
    }
}

TEST(FortranFormat, SingleDescriptorsTakeTheirOwnParentheses) {
    EXPECT_EQ(fortran_format::format_real("(1PG15.8E2)", 0.0625), " 6.25000000E-02");
    EXPECT_EQ(fortran_format::format_real("f12.2   ", 3.14159), "        3.14");
    EXPECT_EQ(fortran_format::format_int("(I4.4)", 7), "0007");
}

TEST(FortranFormat, StopOnErrorEndsWithStatusTwo) {
    // The exit becomes an exception, so its status can be checked without ending the test program.
    process_exit::throw_on_exit();
    testing::internal::CaptureStderr();
    try {
        fortran_format::stop_on_error(format_error("Period required"));
        FAIL() << "returned";
    } catch (const process_exit::exit_called& e) {
        EXPECT_EQ(e.status, 2);
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Period required"), std::string::npos);
    process_exit::set_handler({});
}

}  // namespace
