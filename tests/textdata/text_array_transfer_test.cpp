// Arrays and parts of arrays written as text data arrays and read back: every layout that can
// be read, every kind of value, one to ten dimensions, parts with start positions. Values
// encode their indices, so a value out of place shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/units.h"
#include "startup/input_support.h"
#include "support/run_state.h"
#include "textdata/text_array_transfer.h"
#include "textdata/text_array_transfer_copy.h"

namespace {

using run_state::contains;
using text_array_transfer::sizes15;
using text_array_transfer::transfer_args;

constexpr int32_t unit = 41;

// An empty list gives all ones: as a start position that is the first entry of the array, as sizes
// it is a single entry.
sizes15 sizes_of(std::initializer_list<int64_t> given) {
    sizes15 s = text_array_transfer::ones15();
    std::copy(given.begin(), given.end(), s.begin());
    return s;
}

int64_t count_of(const sizes15& s) {
    int64_t n = 1;
    for (const int64_t e : s) n *= e;
    return n;
}

// Value of the entry at flat position p (from 0): its indices as decimal digits.
int64_t encoded(int64_t p, const sizes15& dims) {
    // The first index gives the units digit. For sizes {3, 4} and p = 9: 9 % 3 + 1 = 1, then p = 3
    // and 3 % 4 + 1 = 4, so the value is 41. With no size above 1 the value is 0. Sizes must stay
    // below 10, or an index would spill into the next digit.
    int64_t v = 0;
    int64_t scale = 1;
    for (const int64_t n : dims) {
        // A dimension of size 1 gets no digit, which keeps the codes short; skipping it loses
        // nothing, since p % 1 is 0 and p / 1 is p.
        if (n == 1) continue;
        v += (p % n + 1) * scale;
        p /= n;
        scale *= 10;
    }
    return v;
}

// Only the vector of the chosen kind is filled by make_arrays; the other three stay empty.
struct arrays {
    std::vector<float> reals;
    std::vector<double> doubles;
    std::vector<int32_t> ints;
    std::vector<char> chars;
};

// Room for the letter and five digits. A longer code would be cut by the resize in make_arrays,
// and different entries could then look alike.
constexpr int32_t string_length = 6;

// Every entry encoded (filled) or zero; strings hold "s" and the code.
arrays make_arrays(char kind, const sizes15& dims, bool filled) {
    arrays a;
    const int64_t n = count_of(dims);
    for (int64_t p = 0; p < n; ++p) {
        // The fraction for doubles is added to the unfilled value as well, so an untouched double
        // holds 0.125. expect_part builds its comparison arrays with this function too, so the two
        // agree.
        const int64_t v = filled ? encoded(p, dims) : 0;
        if (kind == 'r') a.reals.push_back(static_cast<float>(v));
        // A fraction where the 11 digits of the layout leave room for one: not a float.
        if (kind == 'd') a.doubles.push_back(static_cast<double>(v) + (v < 100000 ? 0.125 : 0.0));
        if (kind == 'i') a.ints.push_back(static_cast<int32_t>(v));
        if (kind == 'c') {
            std::string s = filled ? "s" + std::to_string(v) : std::string();
            // Pads with blanks: entry 11 becomes "s11" and three blanks, an unfilled entry six
            // blanks.
            s.resize(string_length, ' ');
            // Strings lie end to end without separators, so entry p starts at character p * 6.
            a.chars.insert(a.chars.end(), s.begin(), s.end());
        }
    }
    return a;
}

// Switches on the one flag that matches kind and hands over all four arrays, empty ones included.
// A read fills the storage of a itself, which is how read_part gets its result, so a must stay
// alive and keep its size until the transfer is over.
void use(transfer_args& t, char kind, arrays& a) {
    auto& v = t.values;
    v.usesinglearray = kind == 'r';
    v.usedoublearray = kind == 'd';
    v.useintarray = kind == 'i';
    v.usechararray = kind == 'c';
    v.singlearray = a.reals;
    v.doublearray = a.doubles;
    v.intarray = a.ints;
    v.chararray = a.chars;
    v.lenstringsinmemory = string_length;
    // Character positions count from 1: with the two lengths equal, whole strings are transferred.
    v.charstpos = 1;
    v.lenstringstoreadorwrite = string_length;
}

class TextArrayTransfer : public run_state::dir_test {
protected:
    std::string errmes = std::string(80, ' ');

    // The failed assertion ends this helper but not its caller, so a transfer after a failed open
    // still runs.
    static void open_unit(units::file_status status) {
        units::open_options o;
        o.status = status;
        ASSERT_EQ(units::open(unit, "t.txt", o), 0);
    }

    // Writes the part (start, size) of an array of sizes dims, every entry encoded.
    void write_part(char kind, std::string_view layout, const sizes15& dims, const sizes15& start,
                    const sizes15& size, bool direct = false) {
        arrays source = make_arrays(kind, dims, true);
        transfer_args t;
        t.acttp = "w";
        t.actun = unit;
        // Ten dimensions are declared for arrays of every rank used here; the unused ones have
        // size 1 and add no entries.
        t.csdim = 10;
        t.dimarray = dims;
        t.stposarray = start;
        t.hmtoreadorwritearray = size;
        t.readwritedirectly = direct;
        t.dftopt = std::string(layout);
        // Comes after the sizes but before the transfer; source has to outlive the rwrictx call,
        // as t works on its storage.
        use(t, kind, source);
        bool doneok = false;
        // Opened as a new file. Tests that write in a loop therefore remove t.txt at the end of
        // each case.
        open_unit(units::file_status::new_file);
        rwrictx(t, doneok, errmes);
        EXPECT_TRUE(doneok);
        // Closing frees the unit and finishes the file before read_part or file_text opens it.
        units::close(unit, units::close_mode::keep);
    }

    // Reads the file into the same part of a zero array; knosz false takes the sizes from the file.
    arrays read_part(char kind, const sizes15& dims, const sizes15& start, sizes15 size, bool knosz = true) {
        arrays target = make_arrays(kind, dims, false);
        transfer_args t;
        t.acttp = "r";
        t.actun = unit;
        t.knosz = knosz;
        t.csdim = 10;
        t.dimarray = dims;
        t.stposarray = start;
        // With knosz false the sizes go in as ones, so the comparison with size after the call can
        // hold for a larger part only if rwrictx took the sizes from the file.
        t.hmtoreadorwritearray = knosz ? size : text_array_transfer::ones15();
        use(t, kind, target);
        bool doneok = false;
        open_unit(units::file_status::old_file);
        rwrictx(t, doneok, errmes);
        EXPECT_TRUE(doneok);
        EXPECT_EQ(t.hmtoreadorwritearray, size);
        // The unit is freed and the file kept, so the same file can be read a second time with
        // other settings.
        units::close(unit, units::close_mode::keep);
        return target;
    }

    // Reads t.txt by its name and not through the unit, so write_part must have closed it first.
    static std::string file_text() {
        std::ifstream in("t.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Whether entry p lies in the part.
bool in_part(int64_t p, const sizes15& dims, const sizes15& start, const sizes15& size) {
    // Peels the indices off p, first index fastest, and tests each against start up to but not
    // including start + size. With sizes {4, 3, 5}, p = 29 gives the indices 2, 2, 3, the first
    // entry of a part that starts at {2, 2, 3}. Dimensions not listed give 1 and pass when start
    // and size are 1.
    for (std::size_t k = 0; k < 15; ++k) {
        const int64_t i = p % dims[k] + 1;
        p /= dims[k];
        if (i < start[k] || i >= start[k] + size[k]) return false;
    }
    return true;
}

// The part holds the encoded values, everything else is still zero.
void expect_part(char kind, const arrays& got, const sizes15& dims, const sizes15& start, const sizes15& size,
                 const std::string& what) {
    const arrays full = make_arrays(kind, dims, true);
    const arrays zero = make_arrays(kind, dims, false);
    int64_t wrong = 0;
    for (int64_t p = 0; p < count_of(dims); ++p) {
        // Entries outside the part are compared too, so a read that spills over its part fails as
        // surely as one that puts values in the wrong place.
        const arrays& want = in_part(p, dims, start, size) ? full : zero;
        const auto at = static_cast<std::size_t>(p);
        bool same = true;
        // Exact comparison is fair for floats here: the codes are small whole numbers, which a
        // float holds without rounding.
        if (kind == 'r') same = got.reals[at] == want.reals[at];
        if (kind == 'd') same = got.doubles[at] == want.doubles[at];
        if (kind == 'i') same = got.ints[at] == want.ints[at];
        if (kind == 'c')
            same = std::equal(want.chars.begin() + static_cast<std::ptrdiff_t>(at * string_length),
                              want.chars.begin() + static_cast<std::ptrdiff_t>((at + 1) * string_length),
                              got.chars.begin() + static_cast<std::ptrdiff_t>(at * string_length));
        // Mismatches after the third are counted but not reported, so one shifted array does not
        // flood the log. The position shown counts from 1.
        if (!same && ++wrong < 4) ADD_FAILURE() << what << ": entry " << p + 1 << " wrong";
    }
}

// dims are the sizes of the whole array, start and size the part of it. For a whole array start is
// all ones and size equals dims.
struct round_trip {
    char kind;
    const char* layout;
    sizes15 dims, start, size;
};

TEST_F(TextArrayTransfer, WholeArraysComeBackInEveryLayoutAndKind) {
    std::vector<round_trip> cases;
    for (const char* layout : {"row", "col", "sso"}) {
        for (const char kind : {'r', 'd', 'i'}) {
            cases.push_back({kind, layout, sizes_of({4}), sizes_of({}), sizes_of({4})});
            cases.push_back({kind, layout, sizes_of({3, 4}), sizes_of({}), sizes_of({3, 4})});
            cases.push_back({kind, layout, sizes_of({2, 3, 2, 2}), sizes_of({}), sizes_of({2, 3, 2, 2})});
        }
        // Ten dimensions are tried with doubles only. The last code is 2222222222, above the
        // int32_t limit of 2147483647 and too long for a float to hold exactly.
        cases.push_back({'d', layout, sizes_of({2, 2, 2, 2, 2, 2, 2, 2, 2, 2}), sizes_of({}),
                         sizes_of({2, 2, 2, 2, 2, 2, 2, 2, 2, 2})});
        // The third and sixth dimensions have size 1 and lie between larger ones. They give no
        // digit, so the largest code is 22232.
        cases.push_back({'i', layout, sizes_of({2, 3, 1, 2, 2, 1, 2}), sizes_of({}), sizes_of({2, 3, 1, 2, 2, 1, 2})});
    }
    cases.push_back({'c', "row", sizes_of({3, 2}), sizes_of({}), sizes_of({3, 2})});
    cases.push_back({'c', "col", sizes_of({5}), sizes_of({}), sizes_of({5})});
    cases.push_back({'r', "row", sizes_of({}), sizes_of({}), sizes_of({})});
    for (const round_trip& c : cases) {
        const std::string what = std::string(c.layout) + " " + c.kind + " of " + std::to_string(count_of(c.dims));
        // The order matters: write_part leaves t.txt closed and complete, and the reads that
        // follow depend on it.
        write_part(c.kind, c.layout, c.dims, c.start, c.size);
        expect_part(c.kind, read_part(c.kind, c.dims, c.start, c.size), c.dims, c.start, c.size, what);
        // A dimension of size 1 before others is left out on the file, so its sizes differ.
        const bool inner_one = std::find(c.size.begin(), c.size.begin() + 6, 1) != c.size.begin() + 6;
        if (!inner_one)
            expect_part(c.kind, read_part(c.kind, c.dims, c.start, c.size, false), c.dims, c.start, c.size,
                        what + " sizes from the file");
        std::filesystem::remove("t.txt");
    }
}

TEST_F(TextArrayTransfer, PartsWithStartPositionsComeBackInPlace) {
    // 60 entries with three-digit codes. Each part below ends inside these sizes; the first runs
    // over 2..3, 2..3 and 3..5.
    const sizes15 dims = sizes_of({4, 3, 5});
    const std::vector<round_trip> cases = {
        {'r', "row", dims, sizes_of({2, 2, 3}), sizes_of({2, 2, 3})},
        {'i', "col", dims, sizes_of({1, 3, 2}), sizes_of({4, 1, 4})},
        {'d', "sso", dims, sizes_of({3, 1, 5}), sizes_of({2, 3, 1})},
        {'c', "row", dims, sizes_of({2, 2, 1}), sizes_of({3, 1, 2})},
        {'i', "row", dims, sizes_of({1, 1, 4}), sizes_of({4, 3, 1})},  // one contiguous run
    };
    for (const round_trip& c : cases) {
        const std::string what = std::string(c.layout) + " " + c.kind;
        write_part(c.kind, c.layout, c.dims, c.start, c.size);
        expect_part(c.kind, read_part(c.kind, c.dims, c.start, c.size), c.dims, c.start, c.size, what);
        std::filesystem::remove("t.txt");
    }
}

TEST_F(TextArrayTransfer, AContiguousPartIsWrittenInPlaceFromItsStart) {
    const sizes15 dims = sizes_of({3, 4});
    // Column 4 occupies flat positions 10 to 12 without a gap, as a direct write needs; the last
    // argument asks for that.
    write_part('i', "row", dims, sizes_of({1, 4}), sizes_of({3, 1}), true);
    const std::string text = file_text();
    // The newlines on both sides make this a whole line: the column of three entries is written
    // across.
    EXPECT_TRUE(contains(text, "\n  41  42  43\n")) << text;
    expect_part('i', read_part('i', dims, sizes_of({1, 4}), sizes_of({3, 1})), dims, sizes_of({1, 4}),
                sizes_of({3, 1}), "column 4");
}

TEST_F(TextArrayTransfer, AFileThatMatchesReadsIntoTheLeadingEntriesOnlyWhenTheyAreThePart) {
    // Rows 1..2 of a 3 x 2 array are not its first four entries: the values go through the
    // work vector to their own places.
    const sizes15 dims = sizes_of({3, 2});
    // The file holds a complete 2 x 2 array with the values 11, 12, 21, 22, so its sizes match the
    // part asked for below, though not the array read into.
    write_part('i', "row", sizes_of({2, 2}), sizes_of({}), sizes_of({2, 2}));
    const arrays got = read_part('i', dims, sizes_of({}), sizes_of({2, 2}));
    // The part takes flat positions 1, 2, 4 and 5. Filling the first four entries in a row would
    // have given 11, 12, 21, 22, 0, 0.
    EXPECT_EQ(got.ints, (std::vector<int32_t>{11, 12, 0, 21, 22, 0}));
}

TEST_F(TextArrayTransfer, APartTooBigForTheArrayIsRefusedAndTheRunGoesOn) {
    arrays a = make_arrays('r', sizes_of({5, 5}), true);
    transfer_args t;
    t.acttp = "w";
    t.actun = 0;
    t.csdim = 2;
    t.dimarray = sizes_of({5, 5});
    // Columns 3 to 3 + 4 - 1 = 6 are asked of an array with 5, hence the EndPosArray value in the
    // expected message.
    t.stposarray = sizes_of({1, 3});
    t.hmtoreadorwritearray = sizes_of({5, 4});
    use(t, 'r', a);
    // Starts as true, so the false expected below must come from the call.
    bool doneok = true;
    const auto r = run_state::run([&] { rwrictx(t, doneok, errmes); });
    // -1 means the run was not ended: this refusal is reported through doneok, unlike the bad
    // calls in the next test, which stop with status 4.
    EXPECT_EQ(r.status, -1);
    EXPECT_FALSE(doneok);
    EXPECT_TRUE(contains(r.out, "I=2\n EndPosArray(i)=6, DimArray(i)=5\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "[Is the amount of data on the file as expected?]")) << r.out;
}

TEST_F(TextArrayTransfer, BadCallsEndTheRun) {
    arrays a = make_arrays('r', sizes_of({2}), true);
    // Gives the row with two kinds a real integer array of matching size, so that the two flags
    // are the only thing wrong with it.
    a.ints.assign(2, 0);
    // One bad call and what it must print: lines is the detail expected in the output and message
    // the error text; start goes into the first start position.
    struct row {
        const char* acttp;
        const char* layout;
        bool two_kinds;
        int64_t start;
        const char* lines;
        const char* message;
    };
    const std::vector<row> cases = {
        {"w", "row", true, 1, "NHERE=2", "E-Problem with logicals"},
        {"w", "sse", false, 1, "DFTOPT=\"sse\"\n  Terminal writes (unit 0) are not allowed for DFTOPT=\"sse\"",
         "E - bad call to RWRICTX"},
        {"w", "abc", false, 1, "DFTOPT=\"abc\"\n  Allowed values of DFTOPT are row, col, sse or sso",
         "E - bad call to RWRICTX"},
        {"x", "row", false, 1, "", "E-Unexpected ACTTP"},
        {"w", "row", false, 0, "StposArray(1)=0", "E-Start pos error"},
    };
    for (const row& c : cases) {
        // Built anew for each row, so no setting carries over. The unit is not set, and the sse
        // row relies on that: its message speaks of terminal writes on unit 0.
        transfer_args t;
        t.acttp = c.acttp;
        t.csdim = 1;
        t.dimarray = sizes_of({2});
        t.stposarray = sizes_of({c.start});
        t.hmtoreadorwritearray = sizes_of({1});
        t.dftopt = c.layout;
        use(t, 'r', a);
        // Must follow use, which sets this flag from the kind and would switch it off again.
        t.values.useintarray = c.two_kinds;
        bool doneok = true;
        const auto r = run_state::fresh_run([&] { rwrictx(t, doneok, errmes); });
        EXPECT_EQ(r.status, 4) << c.message;
        EXPECT_TRUE(contains(r.out, c.lines)) << r.out;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
    }
}

TEST_F(TextArrayTransfer, ElevenDimensionsThroughTheWorkVectorAreRefused) {
    arrays a = make_arrays('i', sizes_of({2, 2}), true);
    transfer_args t;
    t.acttp = "w";
    // The declared number of dimensions is what gets refused; the array itself is only 2 x 2.
    t.csdim = 11;
    t.dimarray = sizes_of({2, 2});
    // Row 1 of a 2 x 2 array is flat positions 1 and 3. That is not one run, so the values have to
    // pass through the work vector.
    t.hmtoreadorwritearray = sizes_of({1, 2});
    use(t, 'i', a);
    bool doneok = true;
    const auto r = run_state::fresh_run([&] { rwrictx(t, doneok, errmes); });
    EXPECT_EQ(r.status, 4) << r.out;
    EXPECT_TRUE(contains(r.out, "E-Not implemented for CSDIM>10 [1]")) << r.out;
}

TEST_F(TextArrayTransfer, RowLayoutToTheTerminal) {
    arrays a = make_arrays('i', sizes_of({2, 3}), true);
    transfer_args t;
    // No layout is set, so the row_order header expected below also shows which layout a fresh
    // transfer_args writes.
    t.acttp = "w";
    t.csdim = 2;
    t.dimarray = sizes_of({2, 3});
    t.hmtoreadorwritearray = sizes_of({2, 3});
    use(t, 'i', a);
    bool doneok = false;
    const auto r = run_state::run([&] { rwrictx(t, doneok, errmes); });
    EXPECT_TRUE(doneok);
    EXPECT_TRUE(contains(r.out, "2 3  integer row_order;")) << r.out;
    // Row 1 has units digit 1, so its line runs 11, 21, 31 as the column changes.
    EXPECT_TRUE(contains(r.out, "   11  21  31\n   12  22  32\n")) << r.out;
}

TEST_F(TextArrayTransfer, IndexTables) {
    sizes15 mult{};
    // Each multiplier is the product of the sizes before it: 1, then 2, then 2 * 3 = 6. The last
    // size, 4, is not used.
    kvcmultarr(3, sizes_of({2, 3, 4}), mult, errmes);
    EXPECT_EQ(mult, sizes_of({1, 2, 6}));
    // The 2 and 6 left by the call before must be set back to 1, not just left over.
    kvcmultarr(1, sizes_of({2, 3, 4}), mult, errmes);
    EXPECT_EQ(mult, text_array_transfer::ones15());
    std::array<int64_t, 16> base{};
    base[2] = 7;
    // The base one level down is the base above plus the steps for index 2: 7 + (3 - 1) * 2 = 11.
    kvcbpbase(2, 3, sizes_of({1, 3, 2}), sizes_of({1, 2, 6}), base, errmes);
    EXPECT_EQ(base[1], 11);
    // Level 4 lies beyond the 3 dimensions in use, so it adds nothing and the base is 0.
    kvcbpbase(4, 3, sizes_of({1, 3, 2, 5}), sizes_of({1, 2, 6}), base, errmes);
    EXPECT_EQ(base[3], 0);
}

TEST_F(TextArrayTransfer, GatherTakesThePartFirstIndexFastest) {
    std::vector<float> values(12);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i + 1);
    transfer_args t;
    t.csdim = 2;
    t.dimarray = sizes_of({3, 4});
    t.stposarray = sizes_of({1, 2});
    // Rows 1..2 of columns 2..3. Column 2 starts at flat position 4 and column 3 at 7, so the part
    // is 4, 5, 7, 8 with 6 left out.
    t.hmtoreadorwritearray = sizes_of({2, 2});
    t.values.usesinglearray = true;
    t.values.singlearray = values;
    sizes15 mult{};
    kvcmultarr(2, t.dimarray, mult, errmes);
    text_array_transfer::work_vectors work;
    // copy_part is called directly here, so the test itself makes room for the 2 x 2 entries.
    work.reals.resize(4);
    text_array_transfer::copy_part(text_array_transfer::copy_direction::gather, t, mult, false, work, errmes);
    EXPECT_EQ(work.reals, (std::vector<float>{4.0f, 5.0f, 7.0f, 8.0f}));
}

class TerminalTransfer : public input_support::prompted_test {};

TEST_F(TerminalTransfer, ValuesTypedRowByRowWithoutAnEcho) {
    // The first line answers the question about the order, the other two are the rows. Without the
    // "r" the values would be taken as the answer.
    answers("r\n1 2 3\n4 5 6\n");
    std::vector<int32_t> values(6, 0);
    transfer_args t;
    t.acttp = "r";
    t.csdim = 2;
    t.dimarray = sizes_of({2, 3});
    t.hmtoreadorwritearray = sizes_of({2, 3});
    t.values.useintarray = true;
    t.values.intarray = values;
    // Reporting is switched on, yet no "(Read" line may appear for values that were typed in.
    t.report = true;
    bool doneok = false;
    const auto r = run_state::run([&] { rwrictx(t, doneok, errmes); });
    EXPECT_EQ(r.status, -1) << r.out;
    EXPECT_TRUE(doneok);
    EXPECT_EQ(t.dftopt, "row");
    // Typed by rows but stored with the first index fastest, so 1 and 4, the first column, come
    // first.
    EXPECT_EQ(values, (std::vector<int32_t>{1, 4, 2, 5, 3, 6}));
    EXPECT_TRUE(contains(r.out, "Expecting input of an array of size 2x3")) << r.out;
    EXPECT_FALSE(contains(r.out, "(Read")) << r.out;
}

}  // namespace
