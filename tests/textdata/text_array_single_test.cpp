// The single-precision reader and writer of shock and closure-value files: files written by
// hand from the layout rules read back, round trips through every readable layout, the
// section of an array, the spreadsheet form with its fixed label cells, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/run_state.h"
#include "textdata/text_array_body_fixture.h"
#include "textdata/text_array_single.h"

namespace {

using run_state::contains;
using single_text_array::sizes7;
using text_writer_test::COM;
using text_writer_test::NUM;
using text_writer_test::REG;

constexpr int32_t in_unit = 43;

sizes7 sizes_of(std::initializer_list<int32_t> given) {
    sizes7 s = single_text_array::ones7();
    std::copy(given.begin(), given.end(), s.begin());
    return s;
}

// A size of 0 gives 0, so that encoded returns an empty vector: its loop never starts, and rest %
// n is never reached with n = 0.
int64_t count_of(const sizes7& s) {
    int64_t n = 1;
    for (const int32_t e : s) n *= e;
    return n;
}

// Entry p (from 0) holds its indices as decimal digits, first index the units.
std::vector<float> encoded(const sizes7& s) {
    // Sizes of 1 take no digit. For 2 x 5, p = 3 gives 3 % 2 + 1 = 2 in the units and 1 % 5 + 1 =
    // 2 in the tens, so 22. A size has to stay below 10 for one digit to hold its index; the
    // largest value used here, 2222222, is below 2^24 and so exact in a float.
    std::vector<float> v;
    for (int64_t p = 0; p < count_of(s); ++p) {
        int64_t rest = p, value = 0, scale = 1;
        for (const int32_t n : s) {
            if (n == 1) continue;
            value += (rest % n + 1) * scale;
            rest /= n;
            scale *= 10;
        }
        v.push_back(static_cast<float>(value));
    }
    return v;
}

// A test puts text on in_unit with input and reads it with read, or sends values to text_unit with
// write; both go through rwr7tx and differ in the action set in args.
class SingleTextArray : public text_writer_test::text_file {
protected:
    std::string errmes = std::string(80, ' ');

    // The text as the file on in_unit.
    void input(const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which writes the text
        // out and closes the file before the unit opens it.
        std::ofstream(scratch.file("in.txt")) << text;
        units::open_options o;
        o.status = units::file_status::old_file;
        ASSERT_EQ(units::open(in_unit, scratch.file("in.txt"), o), 0);
    }

    // Reads the vector on in_unit into vect from position vectst; the sizes come from the file.
    bool read(std::vector<float>& vect, single_text_array::args& a, int32_t vectst = 1) {
        // Only the action, unit, vector, start and name are set here, so a test can choose the
        // array form or a section in args beforehand, and find the sizes from the file in a.n
        // afterwards.
        a.acttp = "r";
        a.actun = in_unit;
        a.vect = vect;
        a.vectst = vectst;
        a.dvname = "MAXVAL";
        bool doneok = false;
        rwr7tx(a, doneok, errmes);
        return doneok;
    }

    std::vector<float> read_values(const std::string& text, sizes7& n) {
        input(text);
        // Room for the largest array read through here, 2^7 = 128 values; the surplus is cut off
        // once the sizes are known, and a -1 left inside them shows an entry that was not read.
        std::vector<float> vect(256, -1.0f);
        single_text_array::args a;
        EXPECT_TRUE(read(vect, a));
        units::close(in_unit, units::close_mode::keep);
        n = a.n;
        vect.resize(static_cast<std::size_t>(count_of(n)));
        return vect;
    }

    // csdim 7 by default: the matrix comment lines name every dimension.
    void write(std::vector<float>& values, const sizes7& n, std::string_view layout, int32_t csdim = 7) {
        // Nothing is opened or rewound here, so successive writes follow each other on text_unit;
        // the section and shape comment tests rely on that.
        single_text_array::args a;
        a.acttp = "w";
        a.actun = text_writer_test::text_unit;
        a.vect = values;
        a.n = n;
        a.dftopt = std::string(layout);
        a.csdim = csdim;
        bool doneok = false;
        rwr7tx(a, doneok, errmes);
        EXPECT_TRUE(doneok);
    }
};

TEST_F(SingleTextArray, FilesWrittenByHandAreRead) {
    struct read_case {
        const char* text;
        sizes7 n;
        std::vector<float> values;
    };
    const std::vector<read_case> cases{
        {"5 ;\n1 2 3\n! more of it\n4 5\n", sizes_of({5}), {1, 2, 3, 4, 5}},
        {"2 3 real row_order ;\n11 12 13\n21 22 23\n", sizes_of({2, 3}), {11, 21, 12, 22, 13, 23}},
        {"2 3 col_order ;\n11 21\n\n12 22\n13 23\n", sizes_of({2, 3}), {11, 21, 12, 22, 13, 23}},
        // A spreadsheet row skips what follows its values, a comment included.
        {"2 3 spreadsheet ;\n1, 2, 3 ! note\n4 5 6 7\n", sizes_of({2, 3}), {1, 4, 2, 5, 3, 6}},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        sizes7 n{};
        EXPECT_EQ(read_values(cases[k].text, n), cases[k].values) << cases[k].text;
        EXPECT_EQ(n, cases[k].n) << cases[k].text;
    }
    // Three dimensions: the matrices in turn, rows of the second index.
    sizes7 n{};
    EXPECT_EQ(read_values("2 2 2 ;\n1 2\n3 4\n5 6\n7 8\n", n), (std::vector<float>{1, 3, 2, 4, 5, 7, 6, 8}));
    EXPECT_EQ(n, sizes_of({2, 2, 2}));
}

TEST_F(SingleTextArray, AnEmptyArrayReadsNoValuesAndGivesItsSizes) {
    input("3 0 ;\n");
    std::vector<float> vect(4, -1.0f);
    single_text_array::args a;
    EXPECT_TRUE(read(vect, a));
    EXPECT_EQ(a.n, sizes_of({3, 0}));
    EXPECT_EQ(vect, std::vector<float>(4, -1.0f));
}

TEST_F(SingleTextArray, BadFilesGiveDoneokFalseAndTheRunGoesOn) {
    // In a spreadsheet a comment line is not skipped but fails as data, the second file lacks its
    // second row, and the third gives eight sizes. Its two values would fit the vector, so it is
    // the number of sizes that is refused.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"2 3 spreadsheet ;\n! a comment\n1 2 3\n4 5 6\n", "error reading data from a text file"},
        {"2 3 spreadsheet ;\n1 2 3\n", "End of file reached unexpectedly"},
        {"1 1 1 1 1 1 1 2 ;\n1 2\n", "more than 7 dimensions"},
    };
    for (const auto& [text, message] : cases) {
        input(text);
        std::vector<float> vect(8, 0.0f);
        single_text_array::args a;
        bool ok = true;
        const auto r = run_state::run([&] { ok = read(vect, a); });
        EXPECT_EQ(r.status, -1) << text;
        EXPECT_FALSE(ok) << text;
        EXPECT_TRUE(contains(r.out, message)) << r.out;
        units::close(in_unit, units::close_mode::keep);
    }
}

TEST_F(SingleTextArray, AVectorTooShortForTheFileIsReported) {
    input("6 ;\n1 2 3 4 5 6\n");
    std::vector<float> vect(9, 0.0f);
    single_text_array::args a;
    bool ok = true;
    // Six values from position 5 end at 5 + 6 - 1 = 10, one past the nine there are.
    const auto r = run_state::run([&] { ok = read(vect, a, 5); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(contains(r.out, "The vector array in subroutine 'RWR7TX' is not large")) << r.out;
    EXPECT_TRUE(contains(r.out, "parameter 'MAXVAL' would need to")) << r.out;
    EXPECT_TRUE(contains(r.out, "be increased from its present value of 9 to at least 10.")) << r.out;
}

TEST_F(SingleTextArray, WrittenArraysComeBackInEveryReadableLayout) {
    const std::vector<sizes7> shapes{sizes_of({5}), sizes_of({2, 3}), sizes_of({2, 3, 2, 2}),
                                     sizes_of({2, 2, 2, 2, 2, 2, 2})};
    // The other tests write to this unit without opening it, so it comes open from the fixture and
    // is closed here to take a fresh file in each pass.
    units::close(text_writer_test::text_unit, units::close_mode::keep);
    for (const char* layout : {"row", "col", "sso"}) {
        for (const sizes7& n : shapes) {
            std::vector<float> values = encoded(n);
            // The open below asks for a new file, so the one from the pass before has to go first.
            std::filesystem::remove(scratch.file("out.txt"));
            units::open_options o;
            o.status = units::file_status::new_file;
            ASSERT_EQ(units::open(text_writer_test::text_unit, scratch.file("out.txt"), o), 0);
            write(values, n, layout);
            units::close(text_writer_test::text_unit, units::close_mode::keep);
            std::ifstream in(scratch.file("out.txt"));
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            sizes7 got{};
            EXPECT_EQ(read_values(text, got), values) << layout << " of " << values.size() << "\n" << text;
            EXPECT_EQ(got, n) << layout;
        }
    }
}

TEST_F(SingleTextArray, TheSectionOfAnArrayPassesThroughTheVector) {
    // A 2 x 3 file into rows 2..3, columns 3..5 of a 4 x 5 array; the rest stays zero.
    input("2 3 ;\n1 2 3\n4 5 6\n");
    std::vector<float> arr(20, 0.0f);
    std::vector<float> vect(6, 0.0f);
    single_text_array::args a;
    a.avch = "a";
    // Here the sizes are given before the read, and they match those on the file's line. vect
    // holds just the six values on their way to arr.
    a.knosz = true;
    a.n = sizes_of({2, 3});
    a.d = sizes_of({4, 5});
    a.s = sizes_of({2, 3});
    a.csdim = 2;
    a.arr = arr;
    EXPECT_TRUE(read(vect, a));
    std::vector<float> want(20, 0.0f);
    // Row i + 2 and column j + 3, counted from 1, lie at offset (i + 1) + 4 * (j + 2): the last
    // value, 6, with i = 1 and j = 2, goes to offset 18.
    for (int32_t i = 0; i < 2; ++i)
        for (int32_t j = 0; j < 3; ++j) want[static_cast<std::size_t>((i + 1) + 4 * (j + 2))] = float(3 * i + j + 1);
    EXPECT_EQ(arr, want);

    // Written back from the array, the section gives the same lines as its values from a vector.
    a.acttp = "w";
    a.actun = text_writer_test::text_unit;
    a.dftopt = "row";
    bool doneok = false;
    rwr7tx(a, doneok, errmes);
    EXPECT_TRUE(doneok);
    std::vector<float> plain{1, 4, 2, 5, 3, 6};
    // csdim is 2 as in a, so that any comment lines agree too.
    write(plain, sizes_of({2, 3}), "row", 2);
    const auto got = lines();
    // Both writes are on the same file, one after the other, so the lines have to fall into two
    // equal halves.
    ASSERT_EQ(got.size() % 2, 0u);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(got.size() / 2)),
              std::vector<std::string>(got.begin() + static_cast<std::ptrdiff_t>(got.size() / 2), got.end()));

    // A section that runs past the array is refused before anything moves.
    a.acttp = "r";
    // Two rows from row 4 would need a row 5, and the array has four.
    a.s = sizes_of({4, 3});
    units::close(in_unit, units::close_mode::keep);
    input("2 3 ;\n1 2 3\n4 5 6\n");
    bool ok = true;
    const auto r = run_state::run([&] { ok = read(vect, a); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(contains(r.out, "at least one of its dimensions would need to be increased")) << r.out;
    EXPECT_EQ(arr, want);
}

TEST_F(SingleTextArray, SpreadsheetCellsKeepTheirWidths) {
    // 2 x 5 over REG and COM with labels, three values a line ((100 - 52) / 16); then the
    // same over NUM, whose names are unknown. A line's trailing blanks are not kept.
    std::vector<float> values = encoded(sizes_of({2, 5}));
    single_text_array::args a;
    a.acttp = "w";
    a.actun = text_writer_test::text_unit;
    a.vect = values;
    a.n = sizes_of({2, 5});
    a.dftopt = "sse";
    a.mcprow = 100;
    a.usesei = true;
    a.csdim = 2;
    a.csname = "C";
    a.stn = sizes_of({REG, COM});
    // Zeros fix no element, so both dimensions are shown in full; the bad-call test sets a 3 here
    // to fix one.
    a.eln = sizes7{};
    bool doneok = false;
    rwr7tx(a, doneok, errmes);
    a.stn = sizes_of({NUM, COM});
    // With 0 the five values stay on one line, where the limit of 100 broke them into three and
    // two.
    a.mcprow = 0;
    rwr7tx(a, doneok, errmes);
    const std::string b12(12, ' ');
    const std::vector<std::string> expected{
        "C(REG:COM),food        ,mfg         ,svc",
        "C(REG:COM),fish        ,wood",
        "usa         ,11.000000,21.000000,31.000000",
        b12 + ",41.000000,51.000000",
        "eu          ,12.000000,22.000000,32.000000",
        b12 + ",42.000000,52.000000",
        "",
        "C(NUM:COM),food        ,mfg         ,svc         ,fish        ,wood",
        "#1          ,11.000000,21.000000,31.000000,41.000000,51.000000",
        "#2          ,12.000000,22.000000,32.000000,42.000000,52.000000",
        "",
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(SingleTextArray, ShapeCommentAndNoValues) {
    std::vector<float> values = encoded(sizes_of({2, 3, 2, 2}));
    write(values, sizes_of({2, 3, 2, 2}), "row");
    std::vector<float> none;
    write(none, sizes_of({2, 0}), "row");
    const auto got = lines();
    EXPECT_EQ(std::count(got.begin(), got.end(), " ! (This array is shown as 4 matrices - each of size 2x3.)"), 1)
        << got.size();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(got.end() - 2, got.end()),
              (std::vector<std::string>{" ! (Is no data to show.)", " "}));
}

TEST_F(SingleTextArray, BadCallsEndTheRunAsInternalErrors) {
    struct stop_case {
        const char* what;
        std::function<void(single_text_array::args&)> change;
        std::vector<std::string> messages;
    };
    // In the last case the element 3 fixes the second dimension, whose size would then have to be
    // 1, but n gives 3.
    const std::vector<stop_case> cases{
        {"spreadsheet at the terminal", [](auto& a) { a.actun = 0; a.dftopt = "sso"; },
         {" Terminal writes (unit 0) are not allowed for DFTOPT = 'sso'", "E - bad call to RWR7TX"}},
        {"unknown layout", [](auto& a) { a.dftopt = "abc"; },
         {" Allowed values of DFTOPT are row, col, sse or sso", "E - bad call to RWR7TX"}},
        {"start position", [](auto& a) { a.avch = "a"; a.s = sizes_of({0}); }, {"E-Start pos error"}},
        {"form", [](auto& a) { a.avch = "x"; }, {"E-Unexpected AVCH"}},
        {"action", [](auto& a) { a.acttp = "q"; }, {"E-Unexpected ACTTP"}},
        {"fixed element", [](auto& a) { a.usesei = true; a.csdim = 2; a.stn = sizes_of({REG, COM}); a.eln = sizes_of({0, 3}); },
         {"E-Expect ORSZ=1"}},
    };
    // Every case starts from the same row write of a 2 x 3 array, and change is applied last, so
    // the stop is due to it alone.
    for (const stop_case& c : cases) {
        std::vector<float> values(6, 1.0f);
        std::vector<float> arr(6, 1.0f);
        single_text_array::args a;
        a.acttp = "w";
        a.actun = text_writer_test::text_unit;
        a.vect = values;
        a.arr = arr;
        a.d = sizes_of({2, 3});
        a.n = sizes_of({2, 3});
        a.dftopt = "row";
        c.change(a);
        const auto r = run_state::must_stop([&] {
            bool doneok = false;
            rwr7tx(a, doneok, errmes);
        });
        EXPECT_EQ(r.status, 4) << c.what;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << c.what << "\n" << r.out;
    }
}

}  // namespace
