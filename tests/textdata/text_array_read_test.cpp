// Reading the values of a text data array in the row, col and spreadsheet layouts, from a
// file and from the terminal. The files are written here straight from the layout rules.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/units.h"
#include "startup/input_support.h"
#include "support/run_state.h"
#include "textdata/text_array_read.h"

namespace {

using run_state::contains;
using sizes15 = std::array<int32_t, 15>;

sizes15 sizes_of(std::initializer_list<int32_t> given) {
    sizes15 s{};
    s.fill(1);
    std::copy(given.begin(), given.end(), s.begin());
    return s;
}

// The indices (from 1) of the flat position p (from 0), first index fastest.
std::vector<int64_t> indices_of(int64_t p, const sizes15& sizes) {
    std::vector<int64_t> index;
    for (const int32_t n : sizes) {
        index.push_back(p % n + 1);
        p /= n;
    }
    return index;
}

// Each index shows as one decimal digit, so a value out of place shows.
double encoded(const std::vector<int64_t>& index) {
    double v = 0.0;
    for (std::size_t k = 0; k < 10; ++k) v += static_cast<double>(index[k]) * std::pow(10.0, static_cast<double>(k));
    return v;
}

int64_t count_of(const sizes15& sizes) {
    int64_t n = 1;
    for (const int32_t s : sizes) n *= s;
    return n;
}

// The value lines of the array: its two-dimensional matrices in turn, the third index
// fastest, one line per row ("row", "sso") or column ("col"). Before each run a row or column
// file has a comment and a blank line, a spreadsheet file a blank line; each run of a
// spreadsheet file ends with a surplus value. The file ends with the line "END".
std::string file_text(const std::string& layout, const sizes15& sizes) {
    std::string text;
    const int64_t matrices = count_of(sizes) / (int64_t{sizes[0]} * sizes[1]);
    const bool by_column = layout == "col";
    const int32_t runs = by_column ? sizes[1] : sizes[0];
    const int32_t per_run = by_column ? sizes[0] : sizes[1];
    for (int64_t m = 0; m < matrices; ++m) {
        for (int32_t run = 0; run < runs; ++run) {
            text += layout == "sso" ? "\n" : "! run\n\n";
            for (int32_t k = 0; k < per_run; ++k) {
                const int64_t row = by_column ? k : run;
                const int64_t col = by_column ? run : k;
                const std::vector<int64_t> index = indices_of(m * sizes[0] * sizes[1] + col * sizes[0] + row, sizes);
                text += std::to_string(static_cast<int64_t>(encoded(index))) + (layout == "sso" ? "," : " ");
            }
            text += layout == "sso" ? "999\n" : "  ! end of run\n";
        }
    }
    return text + "END\n";
}

class TextArrayRead : public input_support::prompted_test {
protected:
    int32_t file_with(const std::string& text) {
        input_support::write_text("data.txt", text);
        return open_file("data.txt", units::file_status::old_file);
    }

    std::string next_line(int32_t unit) {
        std::string line;
        return units::read_line(unit, line) == 0 ? line : "<eof>";
    }

    // Writes the array in the layout, reads it back and checks every position.
    template <class T>
    void round_trip(const std::string& layout, const sizes15& sizes, int32_t rddim) {
        SCOPED_TRACE(layout + " " + std::to_string(rddim) + " dimensions");
        const int32_t unit = file_with(file_text(layout, sizes));
        std::vector<T> array(static_cast<std::size_t>(count_of(sizes)), T(-1));
        text_array_target target;
        if constexpr (std::is_same_v<T, float>) {
            target.readintosinglearray = true;
            target.singlearray = array;
        } else if constexpr (std::is_same_v<T, double>) {
            target.readintodoublearray = true;
            target.doublearray = array;
        } else {
            target.readintointarray = true;
            target.intarray = array;
        }
        bool doneok = false;
        const auto r = run_state::run([&] { rdricvtx(unit, layout, sizes, rddim, target, doneok, errmes); });
        ASSERT_EQ(r.status, -1) << r.out;
        EXPECT_TRUE(doneok);
        for (std::size_t p = 0; p < array.size(); ++p) {
            ASSERT_EQ(array[p], static_cast<T>(encoded(indices_of(static_cast<int64_t>(p), sizes)))) << p;
        }
        EXPECT_EQ(next_line(unit), "END");
        units::close(unit, units::close_mode::keep);
    }
};

TEST_F(TextArrayRead, LayoutsPutEveryValueInItsPlace) {
    round_trip<int32_t>("row", sizes_of({2, 3}), 2);
    round_trip<int32_t>("col", sizes_of({2, 3}), 2);
    round_trip<float>("col", sizes_of({2, 2, 2}), 3);
    round_trip<double>("row", sizes_of({2, 3, 2}), 3);
    round_trip<float>("sso", sizes_of({3, 2, 2}), 3);
    round_trip<int32_t>("sso", sizes_of({2, 3}), 2);
    round_trip<double>("row", sizes_of({2, 3, 1, 2, 1, 1, 1, 1, 1, 2}), 10);
    round_trip<double>("col", sizes_of({3, 1, 2, 1, 2, 1, 1, 2, 1, 2}), 10);
    round_trip<double>("sso", sizes_of({2, 2, 2, 1, 1, 1, 2, 1, 1, 2}), 10);
    round_trip<int32_t>("row", sizes_of({4}), 2);  // a vector of two dimensions: rows of one value
}

TEST_F(TextArrayRead, VectorFromAFileIsOneRunOverAnyNumberOfLines) {
    for (const std::string layout : {"row", "col"}) {
        const int32_t unit = file_with("1 2\n! note\n3\n\n4\nEND\n");
        std::array<int32_t, 4> array{};
        text_array_target target;
        target.readintointarray = true;
        target.intarray = array;
        bool doneok = false;
        rdricvtx(unit, layout, sizes_of({4}), 1, target, doneok, errmes);
        EXPECT_TRUE(doneok);
        EXPECT_EQ(array, (std::array<int32_t, 4>{1, 2, 3, 4}));
        EXPECT_EQ(next_line(unit), "END");
        units::close(unit, units::close_mode::keep);
    }
    const int32_t unit = file_with("1.5 2*2.5\n7 8\nEND\n");
    std::array<float, 3> array{};
    text_array_target target;
    target.readintosinglearray = true;
    target.singlearray = array;
    bool doneok = false;
    rdricvtx(unit, "sso", sizes_of({3}), 1, target, doneok, errmes);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(array, (std::array<float, 3>{1.5f, 2.5f, 2.5f}));
    EXPECT_EQ(next_line(unit), "7 8");
}

TEST_F(TextArrayRead, StringsGoToTheirPartOfEachStoredString) {
    // 2 x 2 strings in row order: row 1 fills strings 1 and 3, row 2 strings 2 and 4.
    const int32_t unit = file_with("a!!b ! note\n! skipped\ncc\nddddddd\ne\nEND\n");
    std::string store = "<....>" "<....>" "<....>" "<....>";
    text_array_target target;
    target.readintochararray = true;
    target.chararray = std::span<char>(store.data(), store.size());
    target.lenstringsinmemory = 6;
    target.charstpos = 2;
    target.lenstringstoread = 4;
    bool doneok = false;
    rdricvtx(unit, "row", sizes_of({2, 2}), 2, target, doneok, errmes);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(store, "<a!b >" "<dddd>" "<cc  >" "<e   >");
    EXPECT_EQ(next_line(unit), "END");
}

TEST_F(TextArrayRead, EmptyArraysReadNothingWhateverTheArguments) {
    const int32_t unit = file_with("1\n");
    std::string store(8, ' ');
    text_array_target target;
    target.readintochararray = true;
    target.chararray = std::span<char>(store.data(), store.size());
    target.lenstringsinmemory = 8;
    target.lenstringstoread = 5000;
    bool doneok = false;
    rdricvtx(unit, "sso", sizes_of({2, 0, 3}), 3, target, doneok, errmes);
    EXPECT_TRUE(doneok);
    doneok = false;
    rdricvtx(unit, "xyz", sizes_of({0}), 1, target, doneok, errmes);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(next_line(unit), "1");
}

TEST_F(TextArrayRead, ReadFailuresKeepTheValuesReadBefore) {
    // A comment line where spreadsheet values are expected is a read error.
    int32_t unit = file_with("1 2\n! note\n3 4\n");
    std::array<int32_t, 4> array{};
    text_array_target target;
    target.readintointarray = true;
    target.intarray = array;
    bool doneok = true;
    auto r = run_state::run([&] { rdricvtx(unit, "sso", sizes_of({2, 2}), 2, target, doneok, errmes); });
    EXPECT_FALSE(doneok);
    EXPECT_TRUE(contains(r.out, "There was an error reading data from a text file.")) << r.out;
    EXPECT_EQ(array, (std::array<int32_t, 4>{1, 0, 2, 0}));
    units::close(unit, units::close_mode::keep);

    // A row file that ends too soon, in recovery mode.
    kvsrec(true, errmes);
    array.fill(0);
    unit = file_with("5 6\n7\n");
    doneok = true;
    r = run_state::run([&] { rdricvtx(unit, "row", sizes_of({2, 2}), 2, target, doneok, errmes); });
    EXPECT_EQ(r.status, -1) << r.out;
    EXPECT_FALSE(doneok);
    EXPECT_EQ(array[0], 5);
    EXPECT_EQ(array[2], 6);
}

TEST_F(TextArrayRead, TheTerminalNamesEachRunBeforeItIsTyped) {
    answers("1 2\n3 4\n");
    std::array<int32_t, 4> array{};
    text_array_target target;
    target.readintointarray = true;
    target.intarray = array;
    bool doneok = false;
    auto r = run_state::run([&] { rdricvtx(0, "col", sizes_of({2, 2}), 2, target, doneok, errmes); });
    EXPECT_TRUE(doneok);
    EXPECT_EQ(array, (std::array<int32_t, 4>{1, 2, 3, 4}));
    const std::size_t first = r.out.find("Please input the (1-2, 1) entries.");
    const std::size_t second = r.out.find("Please input the (1-2, 2) entries.");
    EXPECT_NE(first, std::string::npos) << r.out;
    EXPECT_NE(second, std::string::npos) << r.out;
    EXPECT_LT(first, second);

    // Row order of a three-dimensional array; a bad answer is asked for again.
    fresh();
    answers("1 x\n1 2\n3 4\n5 6\n7 8\n", true);
    std::array<double, 8> values{};
    text_array_target doubles;
    doubles.readintodoublearray = true;
    doubles.doublearray = values;
    r = run_state::run([&] { rdricvtx(0, "row", sizes_of({2, 2, 2}), 3, doubles, doneok, errmes); });
    EXPECT_EQ(r.status, -1) << r.out;
    EXPECT_EQ(values, (std::array<double, 8>{1, 3, 2, 4, 5, 7, 6, 8}));
    EXPECT_TRUE(contains(r.out, " \n  Please input the (1, 1-2, 1) entries.\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "Please input the (2, 1-2, 2) entries.")) << r.out;
}

struct stop_case {
    std::string layout;
    sizes15 sizes;
    int32_t rddim;
    bool strings;
    int32_t lenstringstoread;
    std::string message;
    int32_t status = 4;  // 1: the file's sizes line asks for what cannot be read
};

// Bad arguments end as internal errors; more sizes on the file's line than the reader takes
// end as the user's error, saying how many the line gives, and so do strings asked for in
// spreadsheet order or longer than the reader takes.
TEST_F(TextArrayRead, BadArgumentsAreInternalErrors) {
    const std::vector<stop_case> cases{
        {"row", sizes_of({3, 2}), 1, false, 0, "E-Unexpected RDSZ(2..)"},
        {"row", sizes_of({2}), 1, true, 4097, "E-MaxStringLength is too small", 1},
        {"sso", sizes_of({2}), 1, true, 4, "E-When reading strings, DFTOPT cannot be \"sso\"", 1},
        {"col", sizes_of({2}), 11, false, 0, "E-Not implemented for RDDIM>10 [1]", 1},
        {"row", sizes_of({2}), 11, false, 0, "E-Not implemented for RDDIM>10 [2]", 1},
        {"sso", sizes_of({2}), 12, false, 0, "E-Not implemented for RDDIM>10 [2]", 1},
        {"spr", sizes_of({2, 2}), 2, false, 0, "E-Bad value of data format option DFTOPT on file: spr"},
    };
    for (const stop_case& c : cases) {
        fresh();
        const int32_t unit = file_with("1 2 3 4 5 6\n");
        std::array<float, 6> values{};
        std::string store(20, ' ');
        text_array_target target;
        target.readintosinglearray = !c.strings;
        target.singlearray = values;
        target.readintochararray = c.strings;
        target.chararray = std::span<char>(store.data(), store.size());
        target.lenstringsinmemory = 10;
        target.lenstringstoread = c.lenstringstoread;
        bool doneok = true;
        const auto r =
            run_state::must_stop([&] { rdricvtx(unit, c.layout, c.sizes, c.rddim, target, doneok, errmes); });
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_TRUE(contains(r.out, "RDRICVTX")) << r.out;
        if (c.status == 1 && !c.strings) {
            EXPECT_TRUE(contains(r.out, "line on the text file gives " + std::to_string(c.rddim) +
                                            " sizes; at most 10 can be read."))
                << r.out;
        }
        if (c.rddim == 1 && !c.strings) {
            EXPECT_TRUE(contains(r.out, "RDSZ(2)=2")) << r.out;
        }
    }
}

TEST_F(TextArrayRead, LongestStringsAreAccepted) {
    const int32_t unit = file_with(std::string(4100, 'x') + "\n");
    std::string store(4096, ' ');
    text_array_target target;
    target.readintochararray = true;
    target.chararray = std::span<char>(store.data(), store.size());
    target.lenstringsinmemory = 4096;
    target.lenstringstoread = 4096;
    bool doneok = false;
    rdricvtx(unit, "col", sizes_of({1}), 1, target, doneok, errmes);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(store, std::string(4096, 'x'));
}

}  // namespace
