// Arrays written through the put routines, the file closed with clnwhf and opened again,
// then read back through the get routines and described by the metadata queries: every
// element type and rank, full and sparse storage, in the old-style layout and under the
// new-style option "a". Expected values come from the stated conversions, not from the
// library: a sparse block loses -0.0, NaN stays NaN, 8-byte reals narrow to the nearest
// 4-byte real (infinity beyond), integers stay exact.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/kvbas1_variables.h"
#include "har/get_routines.h"
#include "har/ha_info_records.h"
#include "har/kv_header_interface.h"
#include "har/metadata_queries.h"
#include "har/put_routines.h"
#include "put_fixture.h"

namespace {

// A NaN is unequal even to itself, so values that may hold one are compared through same() and not
// with EXPECT_EQ.
const float nan = std::numeric_limits<float>::quiet_NaN();
// 16777217 is the first integer that a 4-byte real cannot hold: it would round to 16777216. An
// integer that passed through a real on its way to or from the file therefore shows up.
constexpr int32_t big_int = (1 << 24) + 1;

// Equal bit patterns, any NaN matching any NaN.
bool same(float a, float b) {
    // Comparing bits tells -0.0 (80000000) from 0.0 (00000000), which == would treat as equal.
    // NaNs need the extra test because their payload bits may differ.
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// Element (r, c), from 1, of a column-major matrix with `rows` rows.
template <class T>
T at(const std::vector<T>& m, int32_t rows, int32_t r, int32_t c) {
    // With 5 rows, element (2, 3) is at (3 - 1) * 5 + 2 - 1 = 11.
    return m[static_cast<std::size_t>((c - 1) * rows + r - 1)];
}

// What the file must give back for a real written full or sparse.
float after_storage(float v, bool sparse) { return sparse && v == 0.0f ? 0.0f : v; }

// The values stand column by column. The sparse flag only steers what the test expects; it is not
// passed to the writer.
struct real_case {
    std::string header;
    int32_t rows, cols;
    std::vector<float> values;
    bool sparse;  // most values zero: sparse where the layout has sparse storage
};

// RFUL has values at the edges of the format: 16777217.0f is already rounded to 16777216 in the
// literal, and 1e-38f is subnormal. The last name is longer than four characters, so its header is
// new-style under both options.
std::vector<real_case> real_cases() {
    std::vector<float> sparse(20, 0.0f);
    // In the 5 x 4 matrix the positions 1, 6, 10 and 18 are the elements (2,1), (2,2), (1,3) and
    // (4,4). The NaN must count as a value to be stored, not as a zero.
    sparse[1] = nan;
    sparse[6] = 2.5f;
    // Equal to zero in a comparison, so sparse storage drops it and the reader gives back +0.0;
    // full storage must keep the sign.
    sparse[10] = -0.0f;
    sparse[18] = -1.0f;
    return {
        {"RFUL", 3, 4, {1.5f, -0.0f, nan, 16777217.0f, 1e-38f, -3.25f, 7, 8, 9, 10, 11, 1e30f}, false},
        {"RSPS", 5, 4, sparse, true},
        {"RONE", 1, 1, {42.0f}, false},
        {"RCOL", 6, 1, {0, 0, 0, 0, 0, 3.0f}, true},
        {"LongRealHeaderName", 2, 2, {1, 2, 3, 4}, false},
    };
}

// Each test runs once per layout option: the parameter is the text stored in writehav3char, and
// expectations that depend on the layout ask new_style().
class PutGetRoundTrip : public put_test::put_test, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        // The base set-up puts all module state back to its start, so the option has to be stored
        // after it or it would be lost.
        put_test::SetUp();
        kvbas1_variables::vars().writehav3char = GetParam();
    }
    bool new_style() const { return GetParam() == "a"; }
    // The file closed as every new file is, then opened again (a fresh index).
    void reopen(const std::string& file) {
        // The file must be closed before it can be opened as an old one. The unit member then
        // takes a new number from the pool, so the reads after reopen() go to the reopened file.
        close_new();
        kvunit("new", unit, errmes);
        open_old(file);
    }
    std::string lname = std::string(30, ' ');
};

TEST_P(PutGetRoundTrip, RealMatricesAndVectors) {
    const std::vector<real_case> cases = real_cases();
    open_new("reals.har");
    for (const real_case& c : cases) {
        // The sizes are given twice: first those of the matrix in memory, then those of the block
        // to write. Here they are equal, so the whole matrix goes out.
        putrm(unit, c.header, c.values, c.rows, c.cols, c.rows, c.cols, "reals " + c.header, errmes);
    }
    std::vector<float> vec{9, 8, 7, 6, 5};
    // Three elements from position 2 of the five: 8, 7, 6.
    putrv(unit, "RVEC", vec, 5, 2, 3, 1, "a vector", errmes);
    reopen("reals.har");

    for (const real_case& c : cases) {
        SCOPED_TRACE(c.header);
        // An old-style real matrix is always stored full.
        const bool sparse = c.sparse && new_style();
        // Read into a larger matrix from row 2, column 2: the frame keeps its values.
        const int32_t rows = c.rows + 2;
        // Two more rows but one more column: the block has a frame row above and below it and a
        // frame column on its left, and it ends exactly in the last column.
        const int32_t cols = c.cols + 1;
        std::vector<float> m(static_cast<std::size_t>(rows * cols), -7.0f);
        getrsc(unit, c.header, m, rows, cols, 2, 2, c.rows, c.cols, lname, errmes);
        EXPECT_EQ(fixed::trim(lname), "reals " + c.header);
        for (int32_t j = 1; j <= cols; ++j) {
            for (int32_t i = 1; i <= rows; ++i) {
                // For RSPS the target is 7 x 5 and the block covers rows 2 to 6 and columns 2 to
                // 5, so target element (3, 2) must hold the NaN of source element (2, 1).
                const bool inside = i >= 2 && i <= c.rows + 1 && j >= 2 && j <= c.cols + 1;
                const float want = inside ? after_storage(at(c.values, c.rows, i - 1, j - 1), sparse) : -7.0f;
                EXPECT_TRUE(same(at(m, rows, i, j), want)) << i << "," << j << ": " << at(m, rows, i, j);
            }
        }
        char letter = ' ';
        int32_t numdim = 0;
        size_array8 dimsz{};
        int64_t total = 0;
        kvbas1_procedures::tphabasicinfo basic;
        int32_t lenstrings = 0;
        hahmdv3(unit, c.header, false, false, true, 'r', letter, numdim, dimsz, total, basic, lenstrings, errmes);
        EXPECT_EQ(letter, 'r');
        EXPECT_EQ(total, c.rows * c.cols);
        // Only the product of the two sizes is compared, 12 for RFUL.
        EXPECT_EQ(dimsz[0] * dimsz[1], c.rows * c.cols);
        // A name of more than four characters forces version 3 even when the old-style option is
        // set.
        EXPECT_EQ(basic.haversioninteger, new_style() || c.header.size() > 4 ? 3 : 1);
    }
    std::vector<float> v(6, -7.0f);
    int32_t nr = 0;
    int32_t nc = 0;
    getrvn(unit, "RVEC", v, 6, 3, nr, nc, lname, errmes);
    EXPECT_EQ(nr, 3);
    EXPECT_EQ(nc, 1);
    // Reading starts at position 3 of the target, so 8, 7, 6 land in positions 3 to 5 and the
    // others keep their -7.
    EXPECT_EQ(v, (std::vector<float>{-7, -7, 8, 7, 6, -7}));
}

TEST_P(PutGetRoundTrip, IntegersStayExact) {
    // The extremes of the 4-byte range and both signs of big_int: a conversion to real anywhere
    // would change at least one of them.
    const std::vector<int32_t> matrix{big_int, -big_int, 0, 1, std::numeric_limits<int32_t>::max(),
                                      std::numeric_limits<int32_t>::min()};
    std::vector<int32_t> mostly_zero(30, 0);
    mostly_zero[4] = big_int;
    mostly_zero[29] = -5;
    // Three dimensions (4, 3, 1) through the labelled writer.
    std::vector<int32_t> three(12);
    // The values run from 16777217 to 16777228, so each odd one changes if the array is stored as
    // reals.
    for (int32_t k = 0; k < 12; ++k) three[static_cast<std::size_t>(k)] = big_int + k;
    const std::vector<int64_t> dims3{4, 3, 1};
    const std::vector<int64_t> first3{1, 1, 1};

    open_new("ints.har");
    putim(unit, "IMAT", matrix, 2, 3, 2, 3, "integers", errmes);
    putim(unit, "IZER", mostly_zero, 5, 6, 5, 6, "mostly zero", errmes);
    // Four elements from position 3: 0, 1, and the largest and smallest integer.
    putiv(unit, "IVEC", matrix, 6, 3, 4, 1, "part of a vector", errmes);
    putheaders::putv3haess_args a;
    a.unitnr = unit;
    a.header = "I3DM";
    a.numdims = 3;
    a.dimarray = dims3;
    a.writefromint = true;
    a.intarr = three;
    a.stposarray = first3;
    a.hmtowritearray = dims3;
    a.lname = "three dimensions";
    putv3haenossnc(a, errmes);
    // Only the name changes between the two calls, so any difference in the stored type comes from
    // its length.
    a.header = "LongNamed3DInts";
    putv3haenossnc(a, errmes);
    reopen("ints.har");

    std::vector<int32_t> m(6, -1);
    getimc(unit, "IMAT", m, 2, 3, 2, 3, lname, errmes);
    EXPECT_EQ(m, matrix);
    std::vector<int32_t> z(30, -1);
    getimc(unit, "IZER", z, 5, 6, 5, 6, lname, errmes);
    EXPECT_EQ(z, mostly_zero);
    std::vector<int32_t> v(6, -1);
    int32_t nr = 0;
    int32_t nc = 0;
    getivn(unit, "IVEC", v, 6, 1, nr, nc, lname, errmes);
    // The header holds four values; the last two places of the target must stay -1.
    EXPECT_EQ(v, (std::vector<int32_t>{0, 1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                                       -1, -1}));
    EXPECT_EQ(nr, 4);
    // Integers of three or more dimensions are stored as 4-byte reals (exact up to 2^24)
    // in the old-style layout, and as integers when the header is new-style for its name.
    for (const std::string header : {"I3DM", "LongNamed3DInts"}) {
        SCOPED_TRACE(header);
        char letter = ' ';
        int32_t numdim = 0;
        size_array4 dimsz{};
        int32_t total = 0;
        hahmd7(unit, header, false, false, false, '?', letter, numdim, dimsz, total, errmes);
        // An old-style array can be stored with its sizes padded by ones, so only a lower bound is
        // tested.
        EXPECT_GE(numdim, 3);
        // The expectation depends on the name alone: I3DM must be found as reals even under option
        // "a".
        EXPECT_EQ(letter, header == "I3DM" ? 'r' : 'i');
        std::vector<int32_t> want;
        // The round trip through float gives the rounded value, for instance 16777220 for
        // 16777219.
        for (const int32_t x : three) want.push_back(letter == 'i' ? x : static_cast<int32_t>(static_cast<float>(x)));
        std::vector<int32_t> t(12, -1);
        // The third size is 1, so a 4 x 3 matrix takes all twelve values.
        getimc(unit, header, t, 4, 3, 4, 3, lname, errmes);
        EXPECT_EQ(t, want);
        EXPECT_EQ(fixed::trim(lname), "three dimensions");
    }
}

TEST_P(PutGetRoundTrip, DoublesNarrowToReals) {
    // 1e39 is beyond the largest 4-byte real (about 3.4e38) and becomes infinity; 1e-50 is below
    // the smallest subnormal and becomes 0.
    const std::vector<double> values{1.0 / 3.0, 1e39, -1e39, 1e-50, -0.0, 2.5};
    // The size lists have fifteen entries whatever the rank, with 1 in the unused ones.
    const sizes15 dims{3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const sizes15 first{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    open_new("doubles.har");
    putv3dv(unit, "DBLS", 2, dims, 6, values, first, dims, "doubles", false, errmes);
    reopen("doubles.har");
    std::vector<float> m(6, -7.0f);
    getrmc(unit, "DBLS", m, 3, 2, 3, 2, lname, errmes);
    for (std::size_t k = 0; k < values.size(); ++k) {
        EXPECT_TRUE(same(m[k], static_cast<float>(values[k]))) << k << ": " << m[k];
    }
    char letter = ' ';
    int32_t numdim = 0;
    size_array4 dimsz{};
    int32_t total = 0;
    hahmd7(unit, "DBLS", false, false, true, 'r', letter, numdim, dimsz, total, errmes);
    EXPECT_EQ(letter, 'r');
    EXPECT_EQ(total, 6);
}

TEST_P(PutGetRoundTrip, StringsAndTheirLength) {
    const std::vector<std::string> names{"food      ", "mfg       ", "services  ", "x         ", "last one  "};
    open_new("strings.har");
    putcv(unit, "NAMS", names, 5, 1, 5, 6, "six characters", errmes);
    reopen("strings.har");
    // Both the list and the strings are larger than what is read, and the '#' marks show each
    // character that the routine leaves alone.
    std::vector<std::string> got(7, std::string(8, '#'));
    int32_t nsread = 0;
    int32_t chl = 0;
    getcvn(unit, "NAMS", got, 7, 2, nsread, chl, lname, errmes);
    EXPECT_EQ(nsread, 5);
    EXPECT_EQ(chl, 6);
    // Reading starts at the second string and replaces six characters: "services" comes back as
    // "servic" with its two marks still behind it.
    EXPECT_EQ(got, (std::vector<std::string>{"########", "food  ##", "mfg   ##", "servic##", "x     ##", "last o##",
                                             "########"}));
    int32_t n = 0;
    hahmd1(unit, "NAMS", n, errmes);
    EXPECT_EQ(n, 5);
}

TEST_P(PutGetRoundTrip, LabelledArrayKeepsItsSets) {
    std::vector<float> values(12);
    for (int32_t k = 0; k < 12; ++k) values[static_cast<std::size_t>(k)] = static_cast<float>(k) - 5.5f;
    kvbas1_procedures::tphasetandeltinfo sets;
    std::string e(80, ' ');
    kvbas1_procedures::inithasetandeltinfo(sets, e);
    sets.coeffdimknown = sets.setinfoknown = true;
    sets.coeffdim = 2;
    fixed::assign(sets.csname, "VA");
    fixed::assign(sets.setnames[0], "COM");
    fixed::assign(sets.setnames[1], "REG");
    sets.argstatus[0] = sets.argstatus[1] = 'k';
    sets.argelad[0] = 1;
    // Positions count from 1 and in strings, not characters: COM has elements 1 to 4 and REG
    // begins at element 5.
    sets.argelad[1] = 5;
    sets.numsetargwitheltshere = 2;
    sets.numargwhichareelements = 0;
    // Seven names of width 4 in one run of 28 characters; the three counts below must agree with
    // this text.
    const std::string store = "c1  c2  c3  c4  r1  r2  r3  ";
    sets.stel.emplace(store.begin(), store.end());
    sets.numstringsinstel = 7;
    sets.lenstringsinstel = 4;
    sets.totalsizestel = 28;
    const std::vector<int64_t> dims{4, 3};
    const std::vector<int64_t> first{1, 1};

    open_new("labelled.har");
    putheaders::putv3haess_args a;
    a.unitnr = unit;
    a.header = "VA";
    a.numdims = 2;
    a.dimarray = dims;
    a.writefromsingle = true;
    a.singlearr = values;
    a.stposarray = first;
    a.hmtowritearray = dims;
    a.writse = true;
    a.hsei = &sets;
    a.lname = "labelled values";
    putv3haenossnc(a, errmes);
    reopen("labelled.har");

    std::vector<float> m(12, 0.0f);
    getrmc(unit, "VA", m, 4, 3, 4, 3, lname, errmes);
    EXPECT_EQ(m, values);
    kvbas1_procedures::tphabasicinfo basic;
    kvbas1_procedures::tphasetandeltinfo back;
    kv_header_interface::translate_header_info(unit, "VA", std::nullopt, &basic, &back);
    // The case of the type code tells the two layouts apart.
    EXPECT_EQ(basic.datatype, new_style() ? "re" : "RE");
    EXPECT_TRUE(basic.knownumsetandelt);
    EXPECT_EQ(basic.numseteltherei8, 7);
    EXPECT_EQ(back.coeffdim, 2);
    EXPECT_EQ(back.argelad[1], 5);
    EXPECT_EQ(fixed::trim(back.coeffplusargsasstring), "VA(COM,REG)");
    ASSERT_TRUE(back.stel);
    // The names come back packed to the longest one, two characters, so the text has 14 characters
    // and not 28. The start positions above stay valid because they count strings.
    EXPECT_EQ(std::string(back.stel->begin(), back.stel->end()), "c1c2c3c4r1r2r3");
}

// The generator gives the runs readable names; gtest accepts only letters, digits and underscores
// there.
INSTANTIATE_TEST_SUITE_P(Layouts, PutGetRoundTrip, ::testing::Values("y", "a"),
                         [](const auto& info) { return info.param == "a" ? "NewStyle" : "OldStyle"; });

}  // namespace
