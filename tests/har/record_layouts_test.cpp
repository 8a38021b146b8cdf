// The bytes the library writes, checked against the layouts of the format: record lengths,
// records-to-come counters, slices, sparse entries, text entries and generated names.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/kvbas1_variables.h"
#include "har_test_files.h"

namespace {

using namespace har_test;

// The record bodies of a file, in order.
std::vector<std::string> bodies(const std::string& bytes) {
    // Each body lies between two 4-byte length fields, which is why it starts 4 bytes in and the
    // next record is 8 bytes plus the length further on. A body of 84 bytes moves `at` by 92.
    std::vector<std::string> out;
    std::size_t at = 0;
    for (const int32_t n : record_lengths(bytes)) {
        out.push_back(bytes.substr(at + 4, static_cast<std::size_t>(n)));
        at += 8 + static_cast<std::size_t>(n);
    }
    return out;
}

// `at` is a byte offset from 0 within the body. Bodies of the old layouts open with four blanks,
// so their first integer is at 4.
int32_t i4(const std::string& body, std::size_t at) { return field<int32_t>(body, at); }
int64_t i8(const std::string& body, std::size_t at) { return field<int64_t>(body, at); }

// The data blocks of a new-style subheader: the records after its key, meta and friends.
std::vector<std::string> blocks_of(const std::vector<std::string>& b, const std::string& key) {
    // The key is the last four characters of an 8-byte record. Blocks are taken from three records
    // later until the records-to-come counter at offset 8 has fallen to 1, its value in the last
    // block. An unknown key gives an empty list, so callers assert the size before indexing.
    std::vector<std::string> out;
    for (std::size_t k = 0; k + 3 < b.size(); ++k) {
        if (b[k].size() != 8 || b[k].substr(4) != key) continue;
        for (std::size_t j = k + 3; j < b.size(); ++j) {
            out.push_back(b[j]);
            if (i8(b[j], 8) == 1) break;
        }
        break;
    }
    return out;
}

class RecordLayouts : public har_test::har_test {
protected:
    // Writes one header to a new file and returns the file's record bodies.
    std::vector<std::string> one_header(const std::string& name, char type, const data_container_types::data_arrays& a,
                                        const std::vector<int32_t>& dims, std::optional<int32_t> c_len = std::nullopt) {
        // Each call creates the file anew, so a test can call this repeatedly. With one header in
        // the file, body 0 is the name, body 1 the description, and the records of the layout
        // follow from body 2.
        open_har(51, "one.har", true);
        put(51, name, type, a, dims, {"layout"}, c_len);
        close_har(51);
        return bodies(bytes_of("one.har"));
    }
};

TEST_F(RecordLayouts, MatrixSlicesOf2RAnd2IRecords) {
    struct slice {
        // Records to come, counting this one, then the first and last row and the first and last
        // column of the slice, all from 1 and inclusive.
        int32_t rtc, s1, e1, s2, e2;
    };
    struct matrix_case {
        char type;
        std::vector<int32_t> dims;
        std::vector<slice> slices;
    };
    // Whole columns share a record while they fit in 3996 values: with 100 rows that is 39
    // columns, as 40 would need 4000. A longer column is split, so 5000 rows give slices of 3996
    // and 1004 in each column. A matrix without rows still has one record, whose last row is 0.
    const std::vector<matrix_case> cases = {
        {'r', {10000}, {{3, 1, 3996, 1, 1}, {2, 3997, 7992, 1, 1}, {1, 7993, 10000, 1, 1}}},
        {'r', {100, 100}, {{3, 1, 100, 1, 39}, {2, 1, 100, 40, 78}, {1, 1, 100, 79, 100}}},
        {'i', {5000, 3},
         {{6, 1, 3996, 1, 1}, {5, 3997, 5000, 1, 1}, {4, 1, 3996, 2, 2}, {3, 3997, 5000, 2, 2},
          {2, 1, 3996, 3, 3}, {1, 3997, 5000, 3, 3}}},
        {'i', {2, 3}, {{1, 1, 2, 1, 3}}},
        {'r', {0, 5}, {{1, 1, 0, 1, 5}}},
    };
    for (const matrix_case& c : cases) {
        std::vector<float> r(static_cast<std::size_t>(c.dims[0] * (c.dims.size() > 1 ? c.dims[1] : 1)), 1.5f);
        std::vector<int32_t> i(r.size(), 7);
        const auto b = one_header("MATX", c.type, c.type == 'r' ? arrays_of(r) : arrays_of(i), c.dims);
        // The two extra records are the name and the description.
        ASSERT_EQ(b.size(), 2 + c.slices.size());
        EXPECT_EQ(b[1].substr(4, 2), c.type == 'r' ? "2R" : "2I");
        EXPECT_EQ(b[1].size(), 92u);
        for (std::size_t k = 0; k < c.slices.size(); ++k) {
            const std::string& rec = b[2 + k];
            const slice& s = c.slices[k];
            EXPECT_EQ(rec.substr(0, 4), "    ");
            EXPECT_EQ(i4(rec, 4), s.rtc);
            EXPECT_EQ(i4(rec, 8), c.dims[0]);
            EXPECT_EQ(i4(rec, 16), s.s1);
            EXPECT_EQ(i4(rec, 20), s.e1);
            EXPECT_EQ(i4(rec, 24), s.s2);
            EXPECT_EQ(i4(rec, 28), s.e2);
            // Four blanks and seven integers make the 32 bytes before the values. The first slice
            // of the 100 by 100 matrix has 3900 values and so 15632 bytes; the empty one has just
            // the 32.
            EXPECT_EQ(rec.size(), 32u + 4u * static_cast<std::size_t>((s.e1 - s.s1 + 1) * (s.e2 - s.s2 + 1)));
        }
    }
}

TEST_F(RecordLayouts, CharacterRecordsOf1CHeaders) {
    std::vector<m_str::str> many(5000, m_str::str("element12345"));
    auto b = one_header("NAMS", 'c', arrays_of(many), {5000});
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(b[1].substr(4, 2), "1C");
    EXPECT_EQ(i4(b[1], 84), 5000);
    EXPECT_EQ(i4(b[1], 88), 12);
    // A record takes 2499 strings of 12 characters, so 5000 strings leave 2 for the third. Each
    // record has 16 bytes in front of its strings.
    const int32_t counts[] = {2499, 2499, 2};
    for (int32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(i4(b[2 + k], 4), 3 - k);
        EXPECT_EQ(i4(b[2 + k], 8), 5000);
        EXPECT_EQ(i4(b[2 + k], 12), counts[k]);
        EXPECT_EQ(b[2 + k].size(), 16u + 12u * static_cast<std::size_t>(counts[k]));
    }
    std::vector<m_str::str> none;
    b = one_header("NONE", 'c', arrays_of(none), {0});
    ASSERT_EQ(b.size(), 3u);
    // An empty list still gets one record, with counter 1, total 0 and count 0. The length 12 must
    // be passed because the literal contains zero bytes and would otherwise end at the first one.
    EXPECT_EQ(b[2], std::string("    ") + std::string("\1\0\0\0\0\0\0\0\0\0\0\0", 12));
}

TEST_F(RecordLayouts, FullAndSparseRealRecordsOfRLHeaders) {
    std::vector<float> none;
    auto b = one_header("EMPT", 'r', arrays_of(none), {5, 0, 1});
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(b[1].substr(4, 2), "RL");
    // An empty header keeps the full sequence of three records: dimensions, position, values. The
    // zero extent shows as 0 in the first and as the end of its range in the second, and the third
    // holds only blanks and its counter.
    EXPECT_EQ((std::vector<int32_t>{i4(b[2], 4), i4(b[3], 4), i4(b[4], 4)}), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(b[2].size(), 40u);
    EXPECT_EQ(i4(b[2], 8), 7);
    EXPECT_EQ(i4(b[2], 16), 0);
    EXPECT_EQ(i4(b[3], 8), 1);
    EXPECT_EQ(i4(b[3], 12), 5);
    EXPECT_EQ(i4(b[3], 20), 0);
    EXPECT_EQ(b[4].size(), 8u);

    // Zeros alone make the header sparse. With nothing to list, one closing record of 16 bytes is
    // still written, without entries.
    std::vector<float> zeros(8, 0.0f);
    b = one_header("ZERO", 'r', arrays_of(zeros), {2, 2, 2});
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[1].substr(6, 4), "SPSE");
    EXPECT_EQ(b[2].size(), 96u);
    EXPECT_EQ((std::vector<int32_t>{i4(b[2], 4), i4(b[2], 8), i4(b[2], 12)}), (std::vector<int32_t>{0, 4, 4}));
    EXPECT_EQ(b[2].substr(16), std::string(80, ' '));
    EXPECT_EQ(b[3].size(), 16u);
    EXPECT_EQ((std::vector<int32_t>{i4(b[3], 4), i4(b[3], 8), i4(b[3], 12)}), (std::vector<int32_t>{1, 0, 0}));

    std::vector<float> wide(20000, 2.0f);
    b = one_header("WIDE", 'r', arrays_of(wide), {100, 200, 1});
    ASSERT_EQ(b.size(), 9u);
    // A slice holds 79 whole columns of 100 values, which leaves 42 columns for the third. Each
    // slice is a position record followed by a value record, so with the dimensions record the
    // counter runs from 7 down to 1, and position records have the even numbers 6, 4 and 2.
    const int32_t values[] = {7900, 7900, 4200};
    for (int32_t k = 0; k < 3; ++k) {
        const std::string& s = b[3 + 2 * k];
        EXPECT_EQ(i4(s, 4), 6 - 2 * k);
        EXPECT_EQ((std::vector<int32_t>{i4(s, 8), i4(s, 12), i4(s, 16), i4(s, 20)}),
                  (std::vector<int32_t>{1, 100, 1 + 79 * k, k < 2 ? 79 * (k + 1) : 200}));
        EXPECT_EQ(i4(b[4 + 2 * k], 4), 5 - 2 * k);
        EXPECT_EQ(b[4 + 2 * k].size(), 8u + 4u * static_cast<std::size_t>(values[k]));
    }
}

TEST_F(RecordLayouts, NewStyleNumericBlocksFullAndSparse) {
    // One value more than the 7996 that fit in a block, so the second block holds a single value.
    // After eight blanks come three 8-byte integers: blocks to come, values in this block and the
    // position of its first value.
    std::vector<float> full(7997, 3.0f);
    auto b = one_header("LONGR", 'r', arrays_of(full), {7997});
    EXPECT_EQ(b[0][0], 'X');
    EXPECT_EQ(b[1].substr(4, 6), "V4Ver4");
    EXPECT_EQ(b[1].size(), 84u);
    auto blocks = blocks_of(b, "DATA");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].substr(0, 8), "        ");
    EXPECT_EQ((std::vector<int64_t>{i8(blocks[0], 8), i8(blocks[0], 16), i8(blocks[0], 24)}),
              (std::vector<int64_t>{2, 7996, 1}));
    EXPECT_EQ((std::vector<int64_t>{i8(blocks[1], 8), i8(blocks[1], 16), i8(blocks[1], 24)}),
              (std::vector<int64_t>{1, 1, 7997}));
    EXPECT_EQ(blocks[0].size(), 32u + 4u * 7996u);

    std::vector<float> sparse(10000, 0.0f);
    // Sets every second element, 3997 in all, which is one more than the 3996 entries of a sparse
    // block. The last has index 7993, or position 7994 counted from 1, and stands alone in the
    // second block.
    for (int32_t k = 0; k < 3997; ++k) sparse[static_cast<std::size_t>(k * 2 + 1)] = 1.0f;
    b = one_header("LONGS", 'r', arrays_of(sparse), {10000});
    blocks = blocks_of(b, "DATA");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ((std::vector<int64_t>{i8(blocks[1], 8), i8(blocks[1], 16), i8(blocks[1], 24), i8(blocks[1], 32)}),
              (std::vector<int64_t>{1, 1, 3997, 7994}));
    // A sparse entry takes 12 bytes: an 8-byte position and a 4-byte real.
    EXPECT_EQ(blocks[0].size(), 32u + 12u * 3996u);
    EXPECT_EQ(blocks[1].size(), 32u + 12u);
}

TEST_F(RecordLayouts, TextBlocksStoreEachStringWithoutTrailingBlanks) {
    // Three strings in slots of 12 characters: "ab", an entirely blank one and " c", whose leading
    // blank has to survive.
    std::string chars = "ab          " + std::string(12, ' ') + " c          ";
    auto b = one_header("TEXTS", 'c', characters_of(chars), {3}, 12);
    auto blocks = blocks_of(b, "DATA");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].size(), 48u);
    // Each string is its 4-byte length and then its characters, so the blank one is just a length
    // of 0. That makes 6, 4 and 6 bytes after the 32 in front.
    EXPECT_EQ(blocks[0].substr(32), std::string("\2\0\0\0ab\0\0\0\0\2\0\0\0 c", 16));

    // One string in three is blank, which is above 0.2, so the same header now comes out sparse.
    // The setting is global and must be changed before the write.
    kvbas1_variables::vars().sparsehamaxfraction = 0.2f;
    b = one_header("TEXTS", 'c', characters_of(chars), {3}, 12);
    blocks = blocks_of(b, "DATA");
    ASSERT_EQ(blocks.size(), 1u);
    // After the 32 bytes in front come the positions 1 and 3 in 8 bytes each, and then the two
    // texts of 6 bytes each, which gives 60.
    EXPECT_EQ(blocks[0].size(), 60u);
    EXPECT_EQ((std::vector<int64_t>{i8(blocks[0], 16), i8(blocks[0], 32), i8(blocks[0], 40)}),
              (std::vector<int64_t>{2, 1, 3}));
}

TEST_F(RecordLayouts, GeneratedNamesCountTheHeadersOfTheFile) {
    // The number is written in base 100 after the X, one byte per digit pair with 0x80 added. For
    // 123456 the pairs 12, 34 and 56 become 8c, a2 and b8.
    EXPECT_EQ(har_files::generated_name(0), "X\x80\x80\x80");
    EXPECT_EQ(har_files::generated_name(100), "X\x80\x81\x80");
    EXPECT_EQ(har_files::generated_name(123456), "X\x8c\xa2\xb8");
    open_har(51, "names.har", true);
    std::vector<float> v{1.0f};
    put(51, "ABC", 'r', arrays_of(v), {1});
    put(51, "LONGER1", 'r', arrays_of(v), {1});
    close_har(51);
    const std::string bytes = bytes_of("names.har");
    const auto b = bodies(bytes);
    std::vector<std::string> names;
    for (const std::string& body : b) {
        // Picks out the name records, the ones with a body of four bytes. "ABC" is padded with a
        // blank, and the long name is replaced by a generated one with number 1, as one header
        // precedes it.
        if (body.size() == 4) names.push_back(body);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ABC ", "X\x80\x80\x81"}));
}

}  // namespace
