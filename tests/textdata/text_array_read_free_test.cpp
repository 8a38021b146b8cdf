// Free-form reading of spreadsheet runs, against the reference of a Fortran list-directed
// read of the same lines (data/make_free_form_reference.f90).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/units.h"
#include "startup/input_support.h"
#include "support/run_state.h"
#include "textdata/text_array_read_free.h"

namespace {

using run_state::contains;

struct reference_case {
    std::string name;
    char kind = 'r';
    int count = 0;
    std::string input;  // the lines, each ended by a new line
    int status = 0;     // -1 end of file, 0 read, 1 error
    std::vector<std::string> values;
    std::string next;   // "[line]", "<eof>" or "-" after a failure
};

// Lines are sorted by their marker; those without one are input and go to the latest case. A
// "#case " line has to come first, because the other branches use cases.back(), which needs an
// element. A file that cannot be opened gives an empty vector, which the size check in the test
// turns into a failure.
std::vector<reference_case> load_reference() {
    std::ifstream in(std::string(TEST_DATA_DIR) + "/free_form_reference.txt");
    std::vector<reference_case> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("#case ", 0) == 0) {
            reference_case c;
            std::istringstream head(line.substr(6));
            head >> c.name >> c.kind >> c.count;
            cases.push_back(c);
        } else if (line.rfind("#result ", 0) == 0) {
            std::istringstream result(line.substr(8));
            result >> cases.back().status;
            std::string value;
            while (result >> value) cases.back().values.push_back(value);
        } else if (line.rfind("#next ", 0) == 0) {
            // Taken whole, not by >>, so blanks inside the bracketed line survive for the
            // comparison.
            cases.back().next = line.substr(6);
        } else {
            cases.back().input += line + "\n";
        }
    }
    return cases;
}

// A value as the reference writes it: reals as their bits in hex, integers in decimal.
std::string shown(float v) {
    // Bits make the comparison exact and tell -0 from 0: 1.5f gives "3FC00000", the preset -99
    // gives "C2C60000".
    char text[16];
    std::snprintf(text, sizeof text, "%08X", std::bit_cast<uint32_t>(v));
    return text;
}
std::string shown(double v) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(std::bit_cast<uint64_t>(v)));
    return text;
}
std::string shown(int32_t v) { return std::to_string(v); }

class FreeFormRead : public input_support::prompted_test {
protected:
    int32_t file_with(const std::string& text) {
        input_support::write_text("data.txt", text);
        return open_file("data.txt", units::file_status::old_file);
    }

    // Reads the case into an array preset to -99, then the next line; compares with the reference.
    template <class T>
    void check(const reference_case& c) {
        const int32_t unit = file_with(c.input);
        // The preset stays wherever nothing was stored, so the comparison also covers positions
        // the reader has to leave alone.
        std::vector<T> array(static_cast<std::size_t>(c.count), T(-99));
        bool doneok = false;
        const auto r =
            run_state::run([&] { read_free_form(unit, std::span<T>(array), 1, c.count, 1, doneok, errmes); });
        // This -1 belongs to the run, not to the case: the reader must return even after a read
        // error or an end of file, and report it through doneok and the output.
        ASSERT_EQ(r.status, -1) << c.name;
        EXPECT_EQ(doneok, c.status == 0) << c.name;
        if (c.status == 1) {
            EXPECT_TRUE(contains(r.out, "There was an error reading data from a text file.")) << c.name << r.out;
        } else if (c.status == -1) {
            EXPECT_TRUE(contains(r.out, "End of file reached unexpectedly while reading data from a text file."))
                << c.name << r.out;
        } else {
            EXPECT_EQ(r.out, "") << c.name;
        }
        std::vector<std::string> got;
        for (const T v : array) got.push_back(shown(v));
        EXPECT_EQ(got, c.values) << c.name;
        // After a failure the reference holds "-", so the position in the file is compared only
        // after a good read.
        if (c.status == 0) {
            std::string next;
            const int32_t ios = units::read_line(unit, next);
            // The brackets tell an empty line, "[]", from the end of the file.
            EXPECT_EQ(ios == 0 ? "[" + next + "]" : "<eof>", c.next) << c.name;
        }
        units::close(unit, units::close_mode::keep);
    }
};

TEST_F(FreeFormRead, AgreesWithTheListDirectedReference) {
    const std::vector<reference_case> cases = load_reference();
    ASSERT_GT(cases.size(), 30u);
    for (const reference_case& c : cases) {
        if (c.kind == 'r') check<float>(c);
        if (c.kind == 'd') check<double>(c);
        if (c.kind == 'i') check<int32_t>(c);
    }
}

TEST_F(FreeFormRead, StepsThroughTheArrayAndLeavesOtherPositionsAlone) {
    // Positions 2, 5 and 8 take 1, 2 and 3. The surplus 4 goes with its line, so the second call
    // starts at "5,6" and fills positions 1 and 3.
    const int32_t unit = file_with("1 2 3 4\n5,6\n");
    std::vector<int32_t> array(8, 0);
    bool doneok = false;
    read_free_form(unit, std::span<int32_t>(array), 2, 3, 3, doneok, errmes);
    EXPECT_TRUE(doneok);
    read_free_form(unit, std::span<int32_t>(array), 1, 2, 2, doneok, errmes);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(array, (std::vector<int32_t>{5, 1, 6, 0, 2, 0, 0, 3}));
}

TEST_F(FreeFormRead, WindowsLineEndsReadAsPlainOnes) {
    // "2*" stands for two null values, which leave positions 2 and 3 at 0; the 7 then lands in
    // position 4.
    const int32_t unit = file_with("1.5\r\n2*\r\n7\r\n");
    std::vector<float> array(4, 0.0f);
    bool doneok = false;
    read_free_form(unit, std::span<float>(array), 1, 4, 1, doneok, errmes);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(array, (std::vector<float>{1.5f, 0.0f, 0.0f, 7.0f}));
}

TEST_F(FreeFormRead, PositionsOutsideTheArrayEndTheRun) {
    const int32_t unit = file_with("1 2 3\n");
    std::vector<double> array(4, 0.0);
    bool doneok = true;
    // The last position would be 3 + (2 - 1) * 2 = 5 in an array of 4. Nothing may be stored
    // before the stop, so the array is still all zeros.
    auto r = run_state::must_stop([&] { read_free_form(unit, std::span<double>(array), 3, 2, 2, doneok, errmes); });
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(contains(r.out, "DimDoubleArray=4, JUMP=2")) << r.out;
    EXPECT_TRUE(contains(r.out, "E-DimDoubleArray problem")) << r.out;
    EXPECT_EQ(array, std::vector<double>(4, 0.0));
    // A jump of 0 is refused with a different message, though the positions it names lie inside
    // the array.
    r = run_state::must_stop([&] { read_free_form(unit, std::span<double>(array), 1, 2, 0, doneok, errmes); });
    EXPECT_TRUE(contains(r.out, "E-ST/NUMBER/JUMP problem")) << r.out;
}

}  // namespace
