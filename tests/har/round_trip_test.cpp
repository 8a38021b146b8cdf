// Arrays written through the library and read back through it: conversions between the
// memory and file types, text in both memories, labels rebuilt from the file, copies of
// headers between files, and the pairs that cannot be read.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "base/kvbas1_variables.h"
#include "har/create_header_methods.h"
#include "har/header_index_types.h"
#include "har_test_files.h"

namespace {

using namespace har_test;

constexpr float nan4 = std::numeric_limits<float>::quiet_NaN();

class RoundTrip : public har_test::har_test {
protected:
    // Writes one header to a fresh file, then reopens and indexes it.
    void write_then_reopen(const std::string& name, char type, const data_container_types::data_arrays& a,
                           const std::vector<int32_t>& dims, const labels& l = {}) {
        // Unit 51 stays open for reading on return, so a test that calls this a second time closes
        // the unit first.
        open_har(51, "rt.har", true);
        put(51, name, type, a, dims, l);
        close_har(51);
        open_har(51, "rt.har", false);
    }
};

TEST_F(RoundTrip, ValuesAreConvertedOnTheWayIn) {
    // Reals into integers: nearest, halves away from zero, except from old-style sparse
    // records, whose fraction is dropped; doubles narrowed to reals first.
    const std::vector<float> reals{2.5f, -2.5f, 0.0f, 1.49f, 16777217.0f, -0.0f, 7.0f, 8.5f};
    // The literal 16777217 is 2^24 + 1, which a float cannot hold, so it is already 16777216
    // before anything is written. The two lists differ at 2.5, -2.5 and 8.5: rounding gives 3, -3,
    // 9 and truncation 2, -2, 8. 1.49 gives 1 both ways.
    const std::vector<int32_t> rounded{3, -3, 0, 1, 16777216, 0, 7, 9};
    const std::vector<int32_t> truncated{2, -2, 0, 1, 16777216, 0, 7, 8};
    struct layout {
        std::string name;
        std::vector<int32_t> dims;
        int zeros;  // extra zeros that make the storage sparse
        // A reference to one of the two lists above, which outlive the loop that uses it.
        const std::vector<int32_t>& as_int;
    };
    // The same values go out with sizes {8, 1, 1} and {8}, once dense and once with extra zeros.
    // Truncation is expected just for the sparse case with three sizes.
    for (const layout& l : {layout{"FULR", {8, 1, 1}, 0, rounded}, layout{"SPSR", {8, 1, 1}, 3, truncated},
                            layout{"NEWRL", {8}, 0, rounded}, layout{"NEWSP", {8}, 3, rounded}}) {
        SCOPED_TRACE(l.name);
        std::vector<float> v = reals;
        // With zeros = 3 this clears elements 1, 3 and 5. Element 2 is zero already, so four of
        // the eight values are zero and 2.5, 16777216, 7 and 8.5 remain.
        for (int k = 0; k < l.zeros; ++k) v[static_cast<std::size_t>(k * 2 + 1)] = 0.0f;
        write_then_reopen(l.name, 'r', arrays_of(v), l.dims);
        // Starting from -1 shows whether the reader also stores the zeros; one it passed over
        // would stay -1.
        std::vector<int32_t> as_int(8, -1);
        get(51, l.name, arrays_of(as_int), {8});
        for (std::size_t k = 0; k < 8; ++k) {
            // The expected lists do not know about the cleared elements, so a zero in v overrides
            // them. -0.0f == 0.0f holds, so negative zero also expects 0.
            EXPECT_EQ(as_int[k], v[k] == 0.0f ? 0 : l.as_int[k]) << k;
        }
        std::vector<double> as_double(8, -1.0);
        get(51, l.name, arrays_of(as_double), {8});
        // Equality ignores the sign of zero, so this does not check whether -0.0f kept its sign.
        for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(as_double[k], static_cast<double>(v[k])) << k;
        close_har(51);
    }

    // This setting is shared state, set after the loop, so it is in force for the DBLS and INTS
    // writes but not for the four headers above.
    kvbas1_variables::vars().writehav3char = "a";
    // Floats just below 2.5 are about 2.4e-7 apart, so 2.4999999 narrows to 2.5f. 1e40 is beyond
    // the float maximum of about 3.4e38 and narrows to infinity.
    std::vector<double> doubles{2.4999999, 1e40, -1e40, 0.1, 3.0};
    write_then_reopen("DBLS", 'd', arrays_of(doubles), {5});
    std::vector<float> as_real(5);
    get(51, "DBLS", arrays_of(as_real), {5});
    EXPECT_EQ(as_real[0], 2.5f);
    EXPECT_EQ(as_real[1], std::numeric_limits<float>::infinity());
    EXPECT_EQ(as_real[2], -std::numeric_limits<float>::infinity());
    EXPECT_EQ(as_real[3], static_cast<float>(0.1));
    std::vector<int32_t> as_int(5);
    get(51, "DBLS", arrays_of(as_int), {5});
    // 3 proves the order of the steps: 2.4999999 becomes 2.5f and then rounds up, while rounding
    // the double directly would give 2. Elements 1 and 2 are out of int32 range and are not
    // checked.
    EXPECT_EQ(as_int[0], 3);
    EXPECT_EQ(as_int[4], 3);
    std::vector<double> back(5);
    get(51, "DBLS", arrays_of(back), {5});
    // Exact equality, with 1e40 intact, shows that the file holds the full doubles and that the
    // narrowing above happens on reading.
    EXPECT_EQ(back, doubles);
    close_har(51);

    std::vector<int32_t> ints{16777217, -5, 0, 1};
    write_then_reopen("INTS", 'i', arrays_of(ints), {4});
    std::vector<float> int_as_real(4);
    get(51, "INTS", arrays_of(int_as_real), {4});
    // 16777217 lies halfway between two floats and goes to the even one, 16777216.
    EXPECT_EQ(int_as_real, (std::vector<float>{16777216.0f, -5.0f, 0.0f, 1.0f}));
}

TEST_F(RoundTrip, FullStorageKeepsNegativeZeroAndSparseStorageKeepsNotANumber) {
    std::vector<float> full{-0.0f, nan4, 1.0f, 2.0f, 3.0f};
    write_then_reopen("FULL", 'r', arrays_of(full), {5, 1, 1});
    std::vector<float> back(5, 9.0f);
    get(51, "FULL", arrays_of(back), {5});
    // -0.0f compares equal to 0.0f and a NaN is unequal even to itself, so the sign bit and isnan
    // are tested instead of the values.
    EXPECT_TRUE(std::signbit(back[0]));
    EXPECT_TRUE(std::isnan(back[1]));
    close_har(51);

    // Four of the five values compare equal to zero, against one of five above, which is what
    // moves this header to sparse storage.
    std::vector<float> sparse{-0.0f, nan4, 0.0f, 0.0f, 0.0f};
    write_then_reopen("SPRS", 'r', arrays_of(sparse), {5, 1, 1});
    header_info_types::header_info_ref data;
    har_files::get_subheader_info(51, "SPRS", std::nullopt, data);
    // Without this check the rest of the test could pass or fail on full storage and say nothing
    // about sparse records.
    EXPECT_TRUE(data->issparse);
    // The buffer still holds the first header's values; filling it with 9 means the zeros below
    // must come from the read.
    std::fill(back.begin(), back.end(), 9.0f);
    get(51, "SPRS", arrays_of(back), {5});
    // Negative zero equals zero, so it is not kept as a nonzero entry and returns as plain 0. A
    // NaN is unequal to zero, so it is kept.
    EXPECT_FALSE(std::signbit(back[0]));
    EXPECT_EQ(back[0], 0.0f);
    EXPECT_TRUE(std::isnan(back[1]));
    EXPECT_EQ(back[4], 0.0f);
}

TEST_F(RoundTrip, TextReadsIntoCharacterAndStringMemory) {
    std::vector<m_str::str> strings{m_str::str("one"), m_str::str("  two  "), m_str::str(""), m_str::str("three")};
    struct text_case {
        std::string name;
        std::vector<int32_t> dims;
    };
    for (const text_case& c : {text_case{"OLD", {4}}, text_case{"NEWTEXT", {4}}, text_case{"GRID", {2, 2}}}) {
        SCOPED_TRACE(c.name);
        write_then_reopen(c.name, 'c', arrays_of(strings), c.dims);
        std::vector<m_str::str> back(4, m_str::str("junk"));
        get(51, c.name, arrays_of(back), c.dims);
        // Leading blanks survive in all three layouts.
        EXPECT_EQ(back[1].chars(), c.name == "OLD" ? "  two" : "  two  ");  // 1C keeps no trailing blanks
        EXPECT_EQ(back[2].chars(), "");
        EXPECT_EQ(back[3].chars(), "three");
        // Four strings of 10 characters lie end to end, so string k starts at 10 * k. The '#'
        // filling shows that the reader pads with blanks: the empty third string must turn
        // characters 20 to 29 blank.
        std::string chars(40, '#');  // character memory of string length 10
        get(51, c.name, characters_of(chars), c.dims, 10);
        EXPECT_EQ(chars.substr(0, 10), "one       ");
        EXPECT_EQ(chars.substr(20, 10), std::string(10, ' '));
        close_har(51);
    }
}

TEST_F(RoundTrip, LabelsComeBackFromTheFile) {
    create_header_methods::setel_info sets;
    sets.setnames = {"REG", "COM", "REG"};
    sets.argstatus = "kkk";
    sets.elements = "usa         eu          food        mfg         ";
    // One-based positions in the element list, whose names are 12 characters wide: REG starts at 1
    // (usa, eu) and COM at 3 (food, mfg). The third argument points back to 1 because it is REG
    // again.
    sets.elemaddr = {1, 3, 1};
    sets.arraydims = {2, 2, 2};
    sets.elementnums = {0, 0, 0};
    std::vector<float> v(8, 1.0f);
    write_then_reopen("TRAD", 'r', arrays_of(v), {2, 2, 2}, {"trade flows", std::string("VTRADE"), sets});
    header_index_types::header_index_ref h;
    har_files::get_header_index(51, "trad", h, false);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->headerversion, 1);
    const auto data = header_index_types::subheader(*h, m_str::str("DATA"));
    EXPECT_EQ(data->onfile_dtype, "RE");
    EXPECT_EQ(data->onfile_dim, (std::vector<int32_t>{2, 2, 2}));
    const std::string roles[] = {"LongName", "SymName", "SetElStruc"};
    std::vector<std::vector<std::string>> texts;
    for (const std::string& role : roles) {
        header_info_types::header_info_ref friend_info;
        m_str::str key;
        // The labels are separate subheaders tied to DATA through its friends list; the role picks
        // one out, and its strings are collected in the order of roles.
        header_index_types::get_header_friend_by_role(*h, data->friends_list, role, friend_info, key);
        ASSERT_TRUE(friend_info) << role;
        texts.push_back(create_header_methods::strings_of(*friend_info));
    }
    EXPECT_EQ(texts[0], std::vector<std::string>{"trade flows"});
    EXPECT_EQ(texts[1], std::vector<std::string>{"VTRADE"});
    // Two strings for each of the three dimensions: the set name, then the key of the subheader
    // holding its elements. Dimension d therefore has its key at 2d + 1, which makes 1 and 5 the
    // two REG keys.
    ASSERT_EQ(texts[2].size(), 6u);
    EXPECT_EQ(texts[2][0], "REG");
    EXPECT_EQ(texts[2][1], texts[2][5]);  // both REG arguments share one element set
    const auto reg = header_index_types::subheader(*h, m_str::str(texts[2][1]));
    EXPECT_EQ(create_header_methods::strings_of(*reg), (std::vector<std::string>{"usa", "eu"}));
}

TEST_F(RoundTrip, HeadersAreCopiedBetweenFilesRecordForRecord) {
    std::vector<float> a{1.0f, 2.0f, 3.0f};
    std::vector<int32_t> b{4, 0, 0, 0, 0, 5};
    open_har(51, "in.har", true);
    put(51, "AAAA", 'r', arrays_of(a), {3});
    put(51, "LONGINTS", 'i', arrays_of(b), {6, 1, 1, 1, 1, 1, 1, 1});
    put(51, "CCCC", 'r', arrays_of(a), {3});
    open_har(52, "out.har", true);
    read_header_methods::transfer_header("longints", 51, 52);
    // AAAA is left behind on purpose of the checks below: two names are expected, with LONGINTS
    // first.
    read_header_methods::transfer_header("CCCC", 51, 52);
    std::vector<int32_t> back(6);
    get(52, "LONGINTS", arrays_of(back), {6});
    EXPECT_EQ(back, b);
    // The first read used unit 52 while it was still being written; closing and reopening makes
    // the names below come from the finished file.
    close_har(52);
    open_har(52, "out.har", false);
    std::vector<m_str::str> names;
    har_files::get_headers_on_file(52, names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].chars(), "LONGINTS");
    std::vector<float> c(3);
    get(52, "CCCC", arrays_of(c), {3});
    EXPECT_EQ(c, a);

    // CCCC is on unit 52 from the transfer above, so a second copy must end the run with status 1.
    auto o = run_state::run([] { read_header_methods::transfer_header("CCCC", 51, 52); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(run_state::contains(o.out, "Header already on Outfile upon transfer"));
    o = run_state::fresh_run([] { read_header_methods::transfer_header("NONE", 51, 52); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(run_state::contains(o.out, "Header Not on Infile upon transfer"));
}

TEST_F(RoundTrip, PairsWithoutAReaderEndTheRunNamingBothTypes) {
    std::vector<int32_t> ints{1, 2};
    std::vector<float> reals{1.0f, 2.0f};
    std::vector<int32_t> logicals{1, 0};
    open_har(51, "pairs.har", true);
    put(51, "INTS", 'i', arrays_of(ints), {2});
    put(51, "LONGREALS", 'r', arrays_of(reals), {2});
    put(51, "LOGIC", 'l', logicals_of(logicals), {2});
    struct pair_case {
        std::string header;
        data_container_types::data_arrays target;
        std::string line;
    };
    // Room for two strings of length 2, matching the sizes {2} and the string length 2 passed in
    // the loop.
    std::string chars(4, ' ');
    const std::vector<pair_case> cases = {
        {"INTS", arrays_of(reals), "Can not read 4byte Integer into array of type 4byte Real"},
        {"LONGREALS", characters_of(chars), "Can not read 4byte Real into array of type Character"},
        {"LOGIC", arrays_of(ints), "Can not read Logical into array of type 4byte Integer"},
    };
    for (const pair_case& c : cases) {
        const auto o = run_state::fresh_run([&] { get(51, c.header, c.target, {2}, 2); });
        EXPECT_EQ(o.status, 1) << c.header;
        EXPECT_TRUE(run_state::contains(o.out, c.line)) << o.out;
        EXPECT_TRUE(run_state::contains(o.out, "incompatible data types on file and demanded by user"));
    }
    // Logical into logical is a pair that does have a reader, and the unit still serves it after
    // the three runs that ended in errors.
    std::vector<int32_t> back(2, 7);
    get(51, "LOGIC", logicals_of(back), {2});
    EXPECT_EQ(back, logicals);
}

TEST_F(RoundTrip, AHeaderIsReadBackWhileItsFileIsStillOpen) {
    std::vector<float> v{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f};
    open_har(51, "open.har", true);
    put(51, "FRST", 'r', arrays_of(v), {2, 3});
    put(51, "SCND", 'r', arrays_of(v), {6, 1, 1});
    std::vector<float> back(6);
    get(51, "FRST", arrays_of(back), {2, 1, 3});  // sizes of 1 aside, the dimensions agree
    EXPECT_EQ(back, v);
    std::vector<float> more(6);
    get(51, "SCND", arrays_of(more), {6});
    EXPECT_EQ(more, v);
    put(51, "THRD", 'r', arrays_of(v), {6});  // appended after the reads
    close_har(51);
    open_har(51, "open.har", false);
    std::vector<m_str::str> names;
    har_files::get_headers_on_file(51, names);
    EXPECT_EQ(names.size(), 3u);
    // {2, 2} asks for 4 values where the file has 2 x 3 = 6, and no size of 1 can explain the
    // difference.
    const auto o = run_state::run([&] { get(51, "FRST", arrays_of(back), {2, 2}); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(run_state::contains(o.out, "   Dimensions on file       : 2 x 3"));
    EXPECT_TRUE(run_state::contains(o.out, "Mismatch between on file dimensions and coefficient dimensions"));
}

}  // namespace
