// Block reads of labelled headers: placement in the caller's block through start
// positions, subset maps and intertemporal offsets; the labelling handed back (also as
// the older arrays); blocks that leave the caller's storage refused before anything is
// written; the echo; one value by argument positions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "har/labelled_reads.h"
#include "har/put_routines.h"
#include "har/putheaders.h"
#include "labelled_files.h"

namespace {

namespace ht = ::har_test;
using labelled_files::arg;
using run_state::contains;

// Writing, rereading and the later tests in this file share this one unit, so a header-array file
// has to be closed on it before the next one is opened.
constexpr int32_t unit = 51;
// The values of VA run from 11 to 34 and those of the older file from 1 to 6, so -1 can't be
// mistaken for a value that was read.
constexpr float none = -1.0f;  // what the caller's array holds before a read

// Dimensions that are not listed get size, start or count 1, which leaves products and positions
// unchanged: sizes({3, 4}) is 3, 4, 1, 1 and so on. The copy has no bound check, so the list must
// not be longer than block_sizes.
block_sizes sizes(std::initializer_list<int64_t> first) {
    block_sizes s;
    s.fill(1);
    std::copy(first.begin(), first.end(), s.begin());
    return s;
}

// The names are stored one after another, COM at places 1 to 3 and REG at 4 to 7. The labelling
// test relies on this order when it expects the addresses 1 and 4 and seven strings in all.
const std::vector<arg> com_reg = {{"COM", 'k', {"food", "mfg", "songs"}}, {"REG", 'k', {"usa", "eu", "row", "jpn"}}};

// What a read hands back besides the values.
struct read_out {
    // The caller chooses the width and the tests trim the result before comparing it, so a name
    // shorter than 40 characters compares without its padding.
    std::string lname = std::string(40, ' ');
    // No header has -1 dimensions, so a read that left this unset would fail the checks for 2 and
    // 7.
    int32_t numdim = -1;
    kvbas1_procedures::tphasetandeltinfo setel;
    kvbas1_procedures::tphabasicinfo basic;
};

// Tests call write_file once per file they need and then read on the unit it leaves open.
// OlderForms derives from this class but opens a file of its own instead of lab.har.
class LabelledReads : public ht::har_test {
protected:
    // VA: 3 x 4 reals 10 i + j over COM and REG; PLAIN: the same values unlabelled, of
    // sizes (3, 1, 4).
    void write_file() {
        // The tens digit is the row and the units digit the column: 11, 21, 31, 12 and so on up to
        // 34. A value in the wrong place therefore shows which element it was.
        std::vector<float> va = labelled_files::matrix_values(3, 4);
        ht::open_har(unit, "lab.har", true);
        labelled_files::put_labelled(unit, "VA", 'r', va, "VA", com_reg, "Value added");
        ht::put(unit, "PLAN", 'r', ht::arrays_of(va), {3, 1, 4});
        // The file is closed and opened again so that the reads start from a finished file and not
        // from the state of the writing.
        ht::close_har(unit);
        ht::open_har(unit, "lab.har", false);
    }

    // Wraps the full read for the cases that are expected to return. A call that returns must also
    // leave the 80 blanks of errmes untouched, so each use of this helper checks for a stray
    // message as well. The echo stays off unless report is passed as true.
    void read(std::string_view header, const block_target& t, const block_shape& s, const block_subset_maps& m,
              read_out& out, bool report = false) {
        std::string errmes(80, ' ');
        getv3hacess(unit, header, t, s, m, report, out.lname, out.numdim, true, out.setel, out.basic, errmes);
        EXPECT_TRUE(fixed::is_blank(errmes));
    }
};

// One placement: the block, the maps and where value (i, j) of VA must land (from 1).
struct placement {
    const char* what;
    char memory;
    int64_t array_size;
    // Position in the whole array, from 1, at which the block's element (1, 1, ...) lies. It
    // shifts the entire block and is separate from stposarray, which moves the start within each
    // dimension.
    int64_t start;
    block_sizes dimarray;
    block_sizes stposarray;
    // One entry per dimension: 0 for a plain dimension, n for a chain of n subset maps, -n for n
    // offsets that are added up. So {0, -2} leaves the rows alone and shifts the columns by two
    // offsets.
    std::array<int32_t, 15> nssmap;
    // Subset numbers used by the dimensions, one dimension after another, as many for each as the
    // size of its nssmap entry. With nssmap {-1, 1} and ssdecn {2, 1}, dimension 1 takes subset 2
    // and dimension 2 takes subset 1.
    std::vector<int32_t> ssdecn;
    // ssmp holds the maps end to end, while ssmpst and ssios are indexed by subset number and give
    // the map's first place in ssmp, from 1, and the offset. With ssmpst {1, 4}, subset 1 owns
    // places 1 to 3 and subset 2 starts at place 4.
    std::vector<int64_t> ssmp, ssmpst, ssios;
    // Gives the position in the whole array, counted from 1 and with the array start included. It
    // is worked out by hand for each case and doesn't use the maps passed to the read, so an error
    // in applying them can't cancel out.
    std::function<int64_t(int64_t, int64_t)> at;
};

// In the chain of two maps, row 2 goes to 3 in subset 2 and from there to 4 in the big set. In the
// column offset case, column 1 starts at position 2 and moves by 10 to column 12, so value (1, 1)
// lands at 1 + 11 * 3 = 34. With the map entered at its second position, rows 1 to 3 use entries 2
// to 4, which are 2, 3 and 5.
std::vector<placement> placements() {
    return {
        {"block of a bigger array", 'r', 30, 1, sizes({5, 6}), sizes({2, 1}), {}, {}, {}, {}, {},
         [](int64_t i, int64_t j) { return (i + 1) + (j - 1) * 5; }},
        {"array start 4", 'r', 40, 4, sizes({5, 6}), sizes({2, 1}), {}, {}, {}, {}, {},
         [](int64_t i, int64_t j) { return 3 + (i + 1) + (j - 1) * 5; }},
        {"integers, third dimension 2", 'i', 40, 1, sizes({4, 4, 2}), sizes({1, 1, 2}), {}, {}, {}, {}, {},
         [](int64_t i, int64_t j) { return i + (j - 1) * 4 + 16; }},
        {"doubles", 'd', 12, 1, sizes({3, 4}), sizes({1, 1}), {}, {}, {}, {}, {},
         [](int64_t i, int64_t j) { return i + (j - 1) * 3; }},
        {"subset map of rows", 'r', 20, 1, sizes({5, 4}), sizes({1, 1}), {1}, {1}, {2, 4, 5}, {1}, {0},
         [](int64_t i, int64_t j) { return std::vector<int64_t>{2, 4, 5}[i - 1] + (j - 1) * 5; }},
        // Subset 1 (3 elements) lies in subset 2 at 1, 3, 4; subset 2 in the big set at 2..5.
        {"chain of two maps", 'r', 20, 1, sizes({5, 4}), sizes({1, 1}), {2}, {1, 2}, {1, 3, 4, 2, 3, 4, 5}, {1, 4},
         {0, 0}, [](int64_t i, int64_t j) { return std::vector<int64_t>{2, 4, 5}[i - 1] + (j - 1) * 5; }},
        {"map from the second subset position", 'r', 20, 1, sizes({5, 4}), sizes({2, 1}), {1}, {1},
         {1, 2, 3, 5}, {1}, {0}, [](int64_t i, int64_t j) { return std::vector<int64_t>{2, 3, 5}[i - 1] + (j - 1) * 5; }},
        {"intertemporal offset of columns", 'r', 48, 1, sizes({3, 16}), sizes({1, 2}), {0, -1}, {1}, {}, {}, {10},
         [](int64_t i, int64_t j) { return i + (j + 10) * 3; }},
        {"two offsets add up", 'r', 36, 1, sizes({3, 12}), sizes({1, 1}), {0, -2}, {1, 2}, {}, {}, {3, 4},
         [](int64_t i, int64_t j) { return i + (j + 6) * 3; }},
        // Dimension 1 takes subset 2 (offset 1), dimension 2 subset 1 (map 1, 3, 5, 6).
        {"offset rows and mapped columns", 'r', 24, 1, sizes({4, 6}), sizes({1, 1}), {-1, 1}, {2, 1}, {1, 3, 5, 6},
         {1, 5}, {0, 1}, [](int64_t i, int64_t j) { return (i + 1) + (std::vector<int64_t>{1, 3, 5, 6}[j - 1] - 1) * 4; }},
    };
}

// Each case gets fresh arrays of all three types but sets the flag of just one, and that one is
// compared in full with the expected picture.
TEST_F(LabelledReads, ValuesLandWhereStartsMapsAndOffsetsPlaceThem) {
    write_file();
    for (const placement& p : placements()) {
        SCOPED_TRACE(p.what);
        std::vector<float> r(static_cast<std::size_t>(p.array_size), none);
        std::vector<double> d(r.size(), none);
        std::vector<int32_t> i(r.size(), -1);
        block_target t;
        t.readintosingle = p.memory == 'r';
        t.singlearr = r;
        t.singlearrstpos = p.start;
        t.readintodouble = p.memory == 'd';
        t.doublearr = d;
        t.doublearrstpos = p.start;
        t.readintoint = p.memory == 'i';
        t.intarr = i;
        t.intarrstpos = p.start;
        const block_subset_maps m{p.nssmap, p.ssdecn, p.ssmp, p.ssmpst, p.ssios};
        read_out out;
        // The name is given in lower case although the header was written as VA, so the read has
        // to find it regardless of case. The counts are the full 3 x 4 of the header in each case;
        // the placement alone varies.
        read("va", t, {p.dimarray, p.stposarray, sizes({3, 4})}, m, out);

        // The expected array starts out as filler and is compared over its whole length, so a
        // value written outside the block fails the test just as a missing one does.
        std::vector<double> want(r.size(), none);
        for (int64_t b = 1; b <= 4; ++b) {
            // The position from at counts from 1, hence the subtraction. For the first case value
            // (1, 1) is at position 2 and so at index 1.
            for (int64_t a = 1; a <= 3; ++a) want[static_cast<std::size_t>(p.at(a, b) - 1)] = 10.0 * a + b;
        }
        for (std::size_t k = 0; k < want.size(); ++k) {
            // The three types are compared as double, which is exact here because the values are
            // small whole numbers.
            const double got = p.memory == 'r' ? r[k] : p.memory == 'd' ? d[k] : i[k];
            EXPECT_EQ(got, want[k]) << "element " << k + 1;
        }
    }
}

TEST_F(LabelledReads, LabellingComesBackWithTheValues) {
    // Old-style and new-style layouts of the same header.
    for (const std::string option : {"y", "a"}) {
        SCOPED_TRACE(option);
        // This has to be set before write_file, since it decides the layout in which the header is
        // written: "y" gives data type RE and "a" gives re, as tested below.
        kvbas1_variables::vars().writehav3char = option;
        write_file();
        std::vector<float> r(12, none);
        block_target t;
        t.readintosingle = true;
        t.singlearr = r;
        read_out out;
        read("VA", t, {sizes({3, 4}), sizes({1, 1}), sizes({3, 4})}, {}, out);
        EXPECT_EQ(r, labelled_files::matrix_values(3, 4));
        EXPECT_EQ(out.numdim, 2);
        EXPECT_EQ(fixed::trim(out.lname), "Value added");
        EXPECT_EQ(out.basic.datatype, option == "y" ? "RE" : "re");
        EXPECT_EQ(out.basic.numdims, 2);
        EXPECT_EQ(out.basic.totalarraysizei8, 12);
        const auto& s = out.setel;
        EXPECT_TRUE(s.setinfoknown);
        EXPECT_EQ(s.coeffdim, 2);
        EXPECT_EQ(fixed::trim(s.csname), "VA");
        EXPECT_EQ(fixed::trim(s.setnames[0]), "COM");
        EXPECT_EQ(fixed::trim(s.setnames[1]), "REG");
        EXPECT_EQ(std::string(s.argstatus.begin(), s.argstatus.begin() + 2), "kk");
        // An argument's address is the place of its first element name in the shared store: COM
        // starts at 1, and REG follows its three names at 4.
        EXPECT_EQ(s.argelad[0], 1);
        EXPECT_EQ(s.argelad[1], 4);
        // These two must hold before the store is indexed below, so they end the test instead of
        // letting it read from an absent or short store.
        ASSERT_TRUE(s.stel);
        ASSERT_EQ(s.numstringsinstel, 7);
        const int64_t len = s.lenstringsinstel;
        // Three strings are skipped to reach the fourth, the first name of REG. The string length
        // comes from the labelling because the store is one run of characters without separators.
        EXPECT_EQ(fixed::trim(std::string_view(s.stel->data() + 3 * len, static_cast<std::size_t>(len))), "usa");
        EXPECT_EQ(fixed::trim(s.coeffplusargsasstring), "VA(COM,REG)");
        // The next round writes lab.har again on the same unit, so the unit has to be free by
        // then.
        ht::close_har(unit);
    }
}

TEST_F(LabelledReads, CountsAreTestedAgainstTheHeaderSizes) {
    write_file();
    // Sizes of 1 do not count: (3, 1, 4) reads as a 3 x 4 block.
    std::vector<float> r(12, none);
    // The one target serves both reads below; r is refilled in between so that the second check
    // doesn't see the values of the first read.
    block_target t;
    t.readintosingle = true;
    t.singlearr = r;
    read_out out;
    read("PLAN", t, {sizes({3, 4}), sizes({1, 1}), sizes({3, 4})}, {}, out);
    EXPECT_EQ(r, labelled_files::matrix_values(3, 4));
    EXPECT_EQ(out.numdim, 7);  // an unlabelled old-style real header holds 7 sizes

    std::fill(r.begin(), r.end(), none);
    // A block of 4 x 3 has 12 elements like the header, so an equal total is not enough: the sizes
    // have to agree in order. The refusal has to come before the transfer, which the filler in r
    // shows afterwards.
    const auto o = run_state::must_stop([&] { read("VA", t, {sizes({4, 3}), sizes({1, 1}), sizes({4, 3})}, {}, out); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "Mismatch between Header dimensions on file and coefficient dimensions")) << o.out;
    EXPECT_EQ(r, std::vector<float>(12, none));
}

// A block that leaves the caller's storage, and what the refusal must say.
struct refusal {
    const char* what;
    // Length of the caller's array. Some cases make it too short for the block, while others leave
    // ample room so that the refusal can only come from an extent, a start, a map or an offset.
    int64_t array_size;
    int64_t start;
    block_sizes dimarray;
    block_sizes stposarray;
    std::array<int32_t, 15> nssmap;
    std::vector<int32_t> ssdecn;
    std::vector<int64_t> ssmp, ssmpst, ssios;
    // Part of the message that belongs to this case alone, so that a refusal for another reason
    // doesn't pass for the expected one.
    const char* says;
};

TEST_F(LabelledReads, BlocksOutsideTheStorageAreRefusedBeforeAnyValueIsWritten) {
    // The second case needs places 4 to 15 of an array of 14. Four counts from start 3 reach
    // position 6 of an extent of 5, and an offset of 2 gives the same range from start 1. The last
    // case starts at 1 - 9653 = -9652. In the map case just the final entry, 6, is beyond the
    // extent of 5.
    const std::vector<refusal> cases = {
        {"array shorter than the block", 11, 1, sizes({3, 4}), sizes({1, 1}), {}, {}, {}, {}, {}, "block of 12 elements"},
        {"block beyond the array from its start", 14, 4, sizes({3, 4}), sizes({1, 1}), {}, {}, {}, {}, {},
         "from position 4"},
        {"start 0", 12, 0, sizes({3, 4}), sizes({1, 1}), {}, {}, {}, {}, {}, "from position 0"},
        {"counts beyond the extent", 20, 1, sizes({3, 5}), sizes({1, 3}), {}, {}, {}, {}, {}, "positions 3 to 6"},
        {"negative extent", 20, 1, sizes({3, -4}), sizes({1, 1}), {}, {}, {}, {}, {}, "extent -4"},
        {"subset-map position beyond the extent", 20, 1, sizes({5, 4}), sizes({1, 1}), {1}, {1}, {2, 4, 6}, {1}, {0},
         "subset-map position 6"},
        {"offset beyond the extent", 15, 1, sizes({3, 5}), sizes({1, 1}), {0, -1}, {1}, {}, {}, {2},
         "positions 3 to 6"},
        {"offset not yet set", 15, 1, sizes({3, 5}), sizes({1, 1}), {0, -1}, {1}, {}, {}, {-9653},
         "positions -9652"},
    };
    write_file();
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> r(static_cast<std::size_t>(c.array_size), none);
        block_target t;
        t.readintosingle = true;
        t.singlearr = r;
        t.singlearrstpos = c.start;
        read_out out;
        const block_subset_maps m{c.nssmap, c.ssdecn, c.ssmp, c.ssmpst, c.ssios};
        // The counts passed are the true sizes of VA, so the size comparison is satisfied and the
        // stop comes from the test of the block against the storage.
        const auto o = run_state::fresh_run([&] { read("VA", t, {c.dimarray, c.stposarray, sizes({3, 4})}, m, out); });
        // The block's extents are the coefficient's from the description files: the user's error.
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, " %% The block of header 'VA' of file '")) << o.out;
        EXPECT_TRUE(contains(o.out, "Block of header 'VA' outside the array")) << o.out;
        EXPECT_TRUE(contains(o.out, c.says)) << o.out;
        // Even a block that fits in part must leave nothing behind: the array of 11 has room for
        // all but one value and still has to hold filler throughout.
        EXPECT_EQ(r, std::vector<float>(r.size(), none));
    }
}

TEST_F(LabelledReads, WrongCallsAndMissingHeadersStop) {
    write_file();
    std::vector<float> r(12, none);
    std::vector<int32_t> i(12, -1);
    // This shape fits VA exactly, so each case stops for the reason it names and not for a size
    // mismatch.
    const block_shape shape{sizes({3, 4}), sizes({1, 1}), sizes({3, 4})};
    struct stop_case {
        const char* what;
        bool single, integer, dump;
        const char* header;
        int status;
        const char* says;
    };
    // The first three name a header that exists, so their stop can't come from the lookup. Wrong
    // calls end with status 4, whereas a header that is not on the file ends with status 1.
    const std::vector<stop_case> cases = {
        {"two targets", true, true, false, "VA", 4, "E-Problem with ReadInto logicals"},
        {"no target", false, false, false, "VA", 4, "E-Problem with ReadInto logicals"},
        {"dump asked for", true, false, true, "VA", 4, "E-Depracted call with dumpv3"},
        {"missing header", true, false, false, "NONE", 1, "There is no header \"NONE\" on the file."},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.what);
        block_target t;
        t.readintosingle = c.single;
        t.singlearr = r;
        t.readintoint = c.integer;
        t.intarr = i;
        read_out out;
        std::string errmes(80, ' ');
        const auto o = run_state::fresh_run([&] {
            // Called directly because the read helper has no argument for the dump.
            getv3hacessd(unit, c.header, t, shape, c.dump, 0, {}, false, out.lname, out.numdim, true, out.setel,
                         out.basic, errmes);
        });
        EXPECT_EQ(o.status, c.status);
        EXPECT_TRUE(contains(o.out, c.says)) << o.out;
    }
    // The cases share one array and it is checked after the loop, so a value written by any of
    // them would show here.
    EXPECT_EQ(r, std::vector<float>(12, none));
}

TEST_F(LabelledReads, StringsGoIntoTheirBlockOfLongerStrings) {
    ht::open_har(unit, "chr.har", true);
    const std::vector<std::string> names = {"alpha       ", "beta        ", "gamma       ", "delta       "};
    std::string errmes(80, ' ');
    putcv(unit, "NAMS", names, 4, 1, 4, 12, "names", errmes);
    ht::close_har(unit);
    ht::open_har(unit, "chr.har", false);

    // Six strings of 20 characters; the header's four go to the first 12 characters of strings
    // 2 to 5, whose characters 13 to 20 keep what they held.
    std::string chars(120, '#');
    std::string lname(20, ' ');
    getv3cvc(unit, "NAMS", sizes({6}), 6, 1, 20, 1, 12, sizes({2}), sizes({4}), false, lname, errmes, chars);
    EXPECT_EQ(chars.substr(0, 20), std::string(20, '#'));
    // String k + 2 of the block begins at character 20 * (k + 1), counted from 0. For k = 1 that
    // is 40, so "beta" takes 40 to 51 and the filler must remain in 52 to 59.
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(chars.substr(20 * (k + 1), 12), names[k]);
        EXPECT_EQ(chars.substr(20 * (k + 1) + 12, 8), std::string(8, '#'));
    }
    EXPECT_EQ(chars.substr(100), std::string(20, '#'));
    EXPECT_EQ(fixed::trim(lname), "names");
}

TEST_F(LabelledReads, DoublesThroughTheShortForm) {
    kvbas1_variables::vars().writehav3char = "a";  // 8-byte reals on the file
    ht::open_har(unit, "dbl.har", true);
    // 1.0e300 is far beyond the range of a 4-byte real, so a step through single precision
    // anywhere between writing and reading would show.
    std::vector<double> v = {1.5, -2.25, 1.0e300, 4.0};
    ht::put(unit, "DBL", 'd', ht::arrays_of(v), {2, 2});
    ht::close_har(unit);
    ht::open_har(unit, "dbl.har", false);
    std::vector<double> d(9, -1.0);
    std::string lname(10, ' ');
    std::string errmes(80, ' ');
    getv3dvc(unit, "DBL", sizes({3, 3}), d, 1, sizes({2, 2}), sizes({2, 2}), false, lname, errmes);
    // A 2 x 2 block from (2, 2) in a 3 x 3 array fills positions 5, 6, 8 and 9. Position 7 is row
    // 1 of the last column and keeps its filler.
    EXPECT_EQ(d, (std::vector<double>{-1, -1, -1, -1, 1.5, -2.25, -1, 1.0e300, 4.0}));
}

TEST_F(LabelledReads, EchoNamesTheTypeOfTheTarget) {
    write_file();
    std::vector<float> r(12);
    std::vector<double> d(12);
    std::vector<int32_t> i(12);
    const block_shape shape{sizes({3, 4}), sizes({1, 1}), sizes({3, 4})};
    struct echo_case {
        char memory;
        const char* setting;
        const char* line;
    };
    // Integers are named as such in the echo, while doubles appear as a real array. With "off" the
    // read must stay silent even though the call itself asks for a report.
    const std::vector<echo_case> cases = {
        {'i', "on", "(Read integer array, size 3x4, header \"VA\".)"},
        {'d', "local", "(Read real array, size 3x4, header \"VA\".)"},
        {'r', "off", ""},
    };
    for (const echo_case& c : cases) {
        SCOPED_TRACE(c.setting);
        std::string errmes(80, ' ');
        // The setting outlasts the call and governs the reads that follow, so each case sets its
        // own instead of relying on the one before.
        kvseha(c.setting, errmes);
        block_target t;
        t.readintosingle = c.memory == 'r';
        t.singlearr = r;
        t.readintodouble = c.memory == 'd';
        t.doublearr = d;
        t.readintoint = c.memory == 'i';
        t.intarr = i;
        read_out out;
        const auto o = run_state::run([&] { read("VA", t, shape, {}, out, true); });
        if (*c.line == '\0') {
            EXPECT_FALSE(contains(o.out, "(Read")) << o.out;
        } else {
            EXPECT_TRUE(contains(o.out, c.line)) << o.out;
        }
    }
}

TEST_F(LabelledReads, BlockWrittenThroughMapsComesBackToTheSamePlaces) {
    write_file();
    // This first read is made for its labelling. The block written below takes it over through a
    // pointer, so va has to live until that write is done.
    read_out va;
    std::vector<float> scratch_values(12);
    block_target first;
    first.readintosingle = true;
    first.singlearr = scratch_values;
    read("VA", first, {sizes({3, 4}), sizes({1, 1}), sizes({3, 4})}, {}, va);

    // Rows through the map (2, 4, 5) of subset 1, columns shifted by the offset 1 of subset 2.
    std::vector<float> source(30);
    // The 30 values are all different, so a value that returns to the wrong place can't match by
    // chance.
    for (std::size_t k = 0; k < source.size(); ++k) source[k] = static_cast<float>(k + 1);
    const block_sizes dims = sizes({5, 6});
    const block_sizes stpos = sizes({1, 1});
    const block_sizes counts = sizes({3, 4});
    const std::array<int32_t, 15> nssmap{1, -1};
    const std::vector<int32_t> ssdecn = {1, 2};
    // Subset 1 owns places 1 to 3 of the map. Subset 2 starts at 4, just past the end, because it
    // has no map and contributes only its offset of 1.
    const std::vector<int64_t> ssmp = {2, 4, 5}, ssmpst = {1, 4}, ssios = {0, 1};
    putheaders::putv3haess_args w;
    w.unitnr = unit;
    w.header = "BLK";
    w.numdims = 2;
    w.dimarray = dims;
    w.writefromsingle = true;
    w.singlearr = source;
    w.stposarray = stpos;
    w.hmtowritearray = counts;
    w.nssmap = nssmap;
    w.ssdecn = ssdecn;
    w.ssmp = ssmp;
    w.ssmpst = ssmpst;
    w.ssios = ssios;
    w.writse = true;
    w.hsei = &va.setel;
    w.lname = "a block";
    std::string errmes(80, ' ');
    // The new header goes into lab.har on the unit that write_file left open, and the read below
    // finds it there without reopening.
    putheaders::putv3haess(w, errmes);

    std::vector<float> back(30, none);
    block_target t;
    t.readintosingle = true;
    t.singlearr = back;
    read_out out;
    // The same maps serve the write and the read. Block element (2, 2) is taken from row 4, column
    // 3, which is source[13] = 14, and has to come back to that place.
    read("BLK", t, {dims, stpos, counts}, {nssmap, ssdecn, ssmp, ssmpst, ssios}, out);
    for (int64_t j = 1; j <= 6; ++j) {
        for (int64_t i = 1; i <= 5; ++i) {
            // The rows are those of the map and the columns 1 to 4 are moved by one to 2 to 5. The
            // other 18 of the 30 places must still hold the filler.
            const bool in_block = (i == 2 || i == 4 || i == 5) && j >= 2 && j <= 5;
            const std::size_t k = static_cast<std::size_t>(i - 1 + (j - 1) * 5);
            EXPECT_EQ(back[k], in_block ? source[k] : none) << i << "," << j;
        }
    }
    // The header is BLK but the labelling names VA, since it was carried over from the first read.
    EXPECT_EQ(fixed::trim(out.setel.coeffplusargsasstring), "VA(COM,REG)");
}

// An old-style file of the independent writer with a set, one element and a set without
// element names: the vector read and the older arrays.
class OlderForms : public LabelledReads {
protected:
    // The base class is set up first because the file goes into the scratch directory. The
    // arguments have sizes 3, 1 and 2, matching the six values: a single element counts as size 1,
    // and TIME states its size because it has no names.
    void SetUp() override {
        LabelledReads::SetUp();
        const std::vector<arg> args = {{"COM", 'k', {"food", "mfg", "songs"}}, {"REG", 'e', {"eu"}, 2},
                                       {"TIME", 'u', {}, 0, 2}};
        labelled_files::oracle_write(scratch.str(), "old.har",
                                     "[" + labelled_files::oracle_re("TAXR", "TAX", args, values) + "]");
        ht::open_har(unit, "old.har", false);
    }
    const std::vector<float> values = {1, 2, 3, 4, 5, 6};
};

TEST_F(OlderForms, VectorReadFillsTheOlderArrays) {
    std::vector<float> v(8, none);
    vector_targets targets;
    targets.readintosinglevector = true;
    targets.singlevector = v;
    // With start 2 the six values fill places 2 to 7 of the eight, so the first and last show
    // whether the read kept to its range.
    targets.singlevectorstartpos = 2;
    // There are ten slots for four names, and the question marks show which slots were left alone.
    std::vector<std::string> stel(10, std::string(12, '?'));
    old_labelling old;
    old.stel = stel;
    read_out out;
    std::string errmes(80, ' ');
    const std::vector<int32_t> expected = {3, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    grdivce(unit, "TAXR", targets, expected, false, out.lname, out.basic, out.setel, true, old, "MMEL", errmes);
    EXPECT_EQ(v, (std::vector<float>{none, 1, 2, 3, 4, 5, 6, none}));
    EXPECT_EQ(fixed::trim(out.lname), "written elsewhere");
    EXPECT_TRUE(old.acdmkn);
    EXPECT_TRUE(old.stknow);
    EXPECT_EQ(old.acdim, 3);
    EXPECT_EQ(old.csname, "TAX         ");
    const std::vector<std::string> sets = {old.rdstnm[0], old.rdstnm[1], old.rdstnm[2]};
    EXPECT_EQ(sets, (std::vector<std::string>{"COM         ", "REG         ", "TIME        "}));
    EXPECT_EQ(old.rdelst[0] + old.rdelst[1] + old.rdelst[2], "keu");
    // Only the single element has a number: "eu" is element 2 of REG. The arguments that stand for
    // whole sets get 0.
    EXPECT_EQ((std::vector<int32_t>{old.elno[0], old.elno[1], old.elno[2]}), (std::vector<int32_t>{0, 2, 0}));
    // "eu" follows the three names of COM and so has address 4. TIME has no names and gets 0,
    // which is no valid place in the store.
    EXPECT_EQ((std::vector<int32_t>{old.rdelad[0], old.rdelad[1], old.rdelad[2]}), (std::vector<int32_t>{1, 4, 0}));
    EXPECT_EQ((std::vector<int32_t>{old.stno[0], old.stno[14]}), (std::vector<int32_t>{1, 15}));
    EXPECT_EQ(stel[0], "food        ");
    EXPECT_EQ(stel[3], "eu          ");
    EXPECT_EQ(stel[4], std::string(12, '?'));
    // An element's name appears here only for the argument that is a single element; COM, though
    // it has names, leaves its entry blank.
    EXPECT_EQ(old.argeltnamearray[1], "eu          ");
    EXPECT_EQ(old.argeltnamearray[0], std::string(12, ' '));
}

TEST_F(OlderForms, TooFewElementSlotsStop) {
    std::vector<float> v(6);
    vector_targets targets;
    targets.readintosinglevector = true;
    targets.singlevector = v;
    // The labelling holds four names, three of COM and one of REG, so three slots are one too few.
    std::vector<std::string> stel(3, std::string(12, ' '));
    old_labelling old;
    old.stel = stel;
    read_out out;
    std::string errmes(80, ' ');
    const std::vector<int32_t> expected = {3, 1, 2};
    const auto o = run_state::must_stop(
        [&] { grdivce(unit, "TAXR", targets, expected, false, out.lname, out.basic, out.setel, true, old, "", errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "BadSizeConvToOld")) << o.out;

    // The single-precision flag is still set from above, so two targets are now chosen at once.
    targets.readintodoublevector = true;
    const auto two = run_state::fresh_run([&] { grdvc(unit, "TAXR", targets, expected, false, out.lname, errmes); });
    EXPECT_EQ(two.status, 4);
    EXPECT_TRUE(contains(two.out, "E-Expect exactly one of ReadIntoSingle/Double/IntVec to be true")) << two.out;
}

TEST_F(OlderForms, RealVectorWithoutLabelling) {
    std::vector<double> d(6, -1.0);
    vector_targets targets;
    targets.readintodoublevector = true;
    targets.doublevector = d;
    std::string lname(8, ' ');
    std::string errmes(80, ' ');
    // The file holds 4-byte reals and the target is double. The six small whole numbers convert
    // exactly, so they can be compared for equality.
    grdvc(unit, "TAXR", targets, std::vector<int32_t>{3, 1, 2}, false, lname, errmes);
    EXPECT_EQ(d, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    // The long name on the file is "written elsewhere"; the caller's eight characters receive its
    // beginning, without any message being tested here.
    EXPECT_EQ(lname, "written ");
}

TEST(ElementStoreRoom, LargeEnoughStoreStaysSmallerOneIsReplaced) {
    kvbas1_procedures::tphabasicinfo basic;
    basic.maxlenseteltname = 4;
    basic.numseteltherei8 = 3;
    kvbas1_procedures::tphasetandeltinfo setel;
    // The first request needs 4 * 3 = 12 characters and fits in 20, so neither contents nor size
    // may change. The second needs 4 * 6 = 24, and the new store is blank: the old contents are
    // not carried over.
    setel.stel.emplace(std::vector<char>(20, 'x'));
    setel.totalsizestel = 20;
    std::string errmes(80, ' ');
    allocstelv3(basic, setel, errmes);
    EXPECT_EQ(*setel.stel, std::vector<char>(20, 'x'));
    EXPECT_EQ(setel.totalsizestel, 20);

    basic.numseteltherei8 = 6;
    allocstelv3(basic, setel, errmes);
    EXPECT_EQ(*setel.stel, std::vector<char>(24, ' '));
    EXPECT_EQ(setel.totalsizestel, 24);
}

class OneValue : public run_state::test {};

TEST_F(OneValue, ArgumentPositionsPickTheElement) {
    std::vector<float> r(12);
    std::vector<double> d(12);
    std::vector<int32_t> i(12);
    // The arrays differ at each index, so the value returned also shows which array it was taken
    // from.
    for (int k = 0; k < 12; ++k) {
        r[k] = static_cast<float>(k + 1);
        d[k] = k + 1.5;
        i[k] = 100 + k + 1;
    }
    const std::vector<int32_t> dims = {3, 4};
    std::string errmes(80, ' ');
    for (const char memory : {'r', 'd', 'i'}) {
        const value_arrays a{memory == 'r', r, memory == 'd', d, memory == 'i', i};
        float s = -1.0f;
        double v = -1.0;
        int32_t n = -1;
        // Position (2, 3) in a 3 x 4 array is 2 + (3 - 1) * 3 = 8, which holds 8, 8.5 or 108. The
        // results start at -1 so that the zeros expected for the other two types must have been
        // set by the call.
        get1vria(a, 2, dims, std::vector<int32_t>{2, 3}, s, v, n, errmes);
        EXPECT_EQ(s, memory == 'r' ? 8.0f : 0.0f);
        EXPECT_EQ(v, memory == 'd' ? 8.5 : 0.0);
        EXPECT_EQ(n, memory == 'i' ? 108 : 0);
    }

    struct stop_case {
        const char* what;
        bool two_arrays;
        int32_t sizearrays;
        std::vector<int32_t> positions;
        const char* says;
    };
    // The positions are tested per dimension: (4, 1) would be place 4 of 12 if merely added up,
    // but row 4 is beyond the 3 rows. In the last case the position is valid and the second array
    // flag alone is wrong.
    const std::vector<stop_case> cases = {
        {"row beyond its dimension", false, 2, {4, 1}, "E-ArrPosition error"},
        {"position 0", false, 2, {0, 2}, "E-ArrPosition error"},
        {"more than 15 dimensions", false, 16, {1, 1}, "E-SizeArrays problem"},
        {"two arrays", true, 2, {1, 1}, "NHERE=2"},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.what);
        const value_arrays a{true, r, c.two_arrays, d, false, i};
        float s = 0.0f;
        double v = 0.0;
        int32_t n = 0;
        const auto o = run_state::fresh_run([&] { get1vria(a, c.sizearrays, dims, c.positions, s, v, n, errmes); });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(o.out, c.says)) << o.out;
    }
    const auto o = run_state::fresh_run([&] {
        float s = 0.0f;
        double v = 0.0;
        int32_t n = 0;
        // This form takes one position instead of one per dimension, and 13 is one past the 12
        // elements of r.
        get1vriap(value_arrays{true, r, false, d, false, i}, std::vector<int64_t>(15, 1), 13, s, v, n, errmes);
    });
    EXPECT_TRUE(contains(o.out, "E-ArrPosition error")) << o.out;
}

}  // namespace
