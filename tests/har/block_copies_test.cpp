// Copies of a block of an array in memory into another array, packed ("nogaps") or kept at
// their places ("gaps"), through subset maps and intertemporal shifts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "har/typed_blocks.h"
#include "support/run_state.h"

namespace {

using typed_blocks::copy_block;

// Supplies blocks over a 3 x 4 source stored column by column. Positions are counted from 1, so
// the 2 x 2 block from (2, 2) covers the linear offsets 5, 6, 8 and 9. Tests that want another
// block change first_ or counts_ before calling small_block, or set fields of the result
// afterwards.
class BlockCopies : public run_state::test {
protected:
    // A block over a 3 x 4 source, from (2, 2), 2 x 2 positions.
    copy_block small_block(std::string_view style, int64_t first_out) {
        copy_block b;
        b.acdim = 2;
        b.copystyle = style;
        b.nssmap = nssmap_;
        b.numtousearray = counts_;
        b.dimarray = dims_;
        b.stposarray = first_;
        b.dimoutarray = dims_;
        // Matches the 16-element targets of the tests; a target of another length needs this
        // changed too, unless the mismatch is what is tested.
        b.sizeoutarray = 16;
        b.stposoutarray = first_out;
        return b;
    }
    std::vector<int32_t> nssmap_{0, 0};
    std::vector<int64_t> counts_{2, 2};
    std::vector<int64_t> dims_{3, 4};
    std::vector<int64_t> first_{2, 2};
};

// Element (i, j) holds i + 3 * (j - 1), so a value found in a target tells which source position
// it came from.
std::vector<float> source12() {
    std::vector<float> s(12);
    for (std::size_t k = 0; k < 12; ++k) s[k] = static_cast<float>(k + 1);  // value = linear offset
    return s;
}

TEST_F(BlockCopies, NogapsPacksAndGapsKeepsPlaces) {
    const std::vector<float> s = source12();
    std::vector<float> packed(16, -1.0f);
    har_data_write_r_r::copy_header_r_r(small_block("nogaps", 10), s, packed);
    // The target start 10 counts from 1 and is index 9 here. The four values stand side by side
    // although 7 lies between 6 and 8 in the source; the neighbours on both sides must stay
    // untouched.
    EXPECT_EQ(std::vector<float>(packed.begin() + 9, packed.begin() + 13), (std::vector<float>{5, 6, 8, 9}));
    EXPECT_EQ(packed[8], -1.0f);
    EXPECT_EQ(packed[13], -1.0f);

    std::vector<double> kept(16, -1.0);
    // Trailing blanks in the style are accepted, as in a blank-padded text field. This copy also
    // widens float to double.
    har_data_write_r_d::copy_header_r_d(small_block("gaps    ", 1), s, kept);
    for (std::size_t k = 0; k < 16; ++k) {
        // Indices from 0 of the offsets 5, 6, 8 and 9: with target start 1 and equal dimensions
        // each element keeps its source place.
        const bool selected = k == 4 || k == 5 || k == 7 || k == 8;
        EXPECT_EQ(kept[k], selected ? static_cast<double>(k + 1) : -1.0) << k;
    }
}

// Leading dimensions whole in both arrays go over as one run; the places are those of the
// element-by-element copy.
TEST_F(BlockCopies, GapsRunsOfWholeDimensionsKeepThePlaces) {
    struct row {
        const char* name;
        std::vector<int64_t> first, counts, out_dims;
        int64_t first_out;
        std::vector<float> expected;  // the 16 target elements, -1 untouched
    };
    const float u = -1.0f;
    // The place of the first element follows from the target's dimensions and start. In "first
    // whole", position (1, 2) of a 3 x 4 target is offset 4, and start 2 moves it to 5, which is
    // index 4. In the last row the columns of 2 touch in the target but not in the source, so 6
    // must be left out and the copy cannot be a single run.
    const row rows[] = {
        {"all whole", {1, 1}, {3, 4}, {3, 4}, 3, {u, u, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, u, u}},
        {"first whole", {1, 2}, {3, 2}, {3, 4}, 2, {u, u, u, u, 4, 5, 6, 7, 8, 9, u, u, u, u, u, u}},
        {"whole in the target only", {1, 2}, {2, 2}, {2, 4}, 1, {u, u, 4, 5, 7, 8, u, u, u, u, u, u, u, u, u, u}},
    };
    const std::vector<float> s = source12();
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        // Has to come before small_block, which fills the block from these members.
        first_ = c.first;
        counts_ = c.counts;
        copy_block b = small_block("gaps", c.first_out);
        b.dimoutarray = c.out_dims;
        std::vector<float> out(16, u);
        har_data_write_r_r::copy_header_r_r(b, s, out);
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(BlockCopies, MapsAndShiftsChooseThePositions) {
    const std::vector<float> s = source12();
    // Dimension 2 through subset 1, whose elements sit at positions 4 and 2 of the big set.
    const std::vector<int64_t> ssmp{4, 2};
    const std::vector<int64_t> ssmpst{1};
    const std::vector<int64_t> ssios{1};
    std::vector<int32_t> nssmap{0, 1};
    std::vector<int64_t> counts{3, 2};
    std::vector<int64_t> first{1, 1};
    const std::vector<int32_t> subsets{1};
    copy_block b = small_block("nogaps", 1);
    b.nssmap = nssmap;
    b.numtousearray = counts;
    b.stposarray = first;
    b.ssdecn = subsets;
    b.ssmp = ssmp;
    b.ssmpst = ssmpst;
    b.ssios = ssios;
    std::vector<float> out(16, 0.0f);
    har_data_write_r_r::copy_header_r_r(b, s, out);
    // Dimension 1 is unmapped and taken whole; dimension 2 takes column 4 (10, 11, 12) and then
    // column 2 (4, 5, 6), in the order of the subset's list. The offset of 1 in ssios has no
    // effect with a positive map entry.
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 6), (std::vector<float>{10, 11, 12, 4, 5, 6}));

    // A shift by the intertemporal offset 1: positions 2 to 4 of a vector.
    std::vector<int32_t> shift{-1};
    std::vector<int64_t> three{3};
    std::vector<int64_t> one{1};
    std::vector<int64_t> extent{5};
    copy_block t;
    t.acdim = 1;
    t.copystyle = "nogaps";
    // A negative map entry asks for a shift and not for a list of positions, so no ssmp is given.
    // Start 1 plus offset 1 selects 20, 30 and 40; the last two target elements keep their 0.
    t.nssmap = shift;
    t.ssdecn = subsets;
    t.ssios = ssios;
    t.numtousearray = three;
    t.dimarray = extent;
    t.stposarray = one;
    t.dimoutarray = extent;
    t.sizeoutarray = 5;
    std::vector<int32_t> ints{10, 20, 30, 40, 50};
    std::vector<int32_t> got(5, 0);
    har_data_write_i_i::copy_header_i_i(t, ints, got);
    EXPECT_EQ(got, (std::vector<int32_t>{20, 30, 40, 0, 0}));
}

TEST_F(BlockCopies, ElementsAreConvertedAsTheyAreCopied) {
    std::vector<int64_t> n{2};
    std::vector<int64_t> one{1};
    std::vector<int32_t> plain{0};
    copy_block b;
    b.acdim = 1;
    b.copystyle = "nogaps";
    b.nssmap = plain;
    b.numtousearray = n;
    b.dimarray = n;
    b.stposarray = one;
    b.dimoutarray = n;
    b.sizeoutarray = 2;
    std::vector<float> out(2);
    // 16777217 is 2^24 + 1, which a float cannot hold, so it is rounded to 16777216.
    har_data_write_i_r::copy_header_i_r(b, std::vector<int32_t>{16777217, -3}, out);
    EXPECT_EQ(out, (std::vector<float>{16777216.0f, -3.0f}));
    // Values beyond the range of float are expected to become infinities with their sign kept, not
    // to end the run.
    har_data_write_d_r::copy_header_d_r(b, std::vector<double>{1e300, -1e300}, out);
    EXPECT_EQ(out[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ(out[1], -std::numeric_limits<float>::infinity());
}

TEST_F(BlockCopies, BadStylesAndBlocksOutsideTheArraysEndTheRun) {
    const std::vector<float> s = source12();
    std::vector<float> out(16, 0.0f);
    std::vector<int64_t> none{2, 0};
    copy_block empty = small_block("any text", 1);
    empty.numtousearray = none;
    har_data_write_r_r::copy_header_r_r(empty, s, out);  // nothing to copy, nothing examined

    // Style names are matched by case, so "GAPS" is refused; the error output must also name the
    // copy routine.
    auto o = run_state::fresh_run([&] { har_data_write_r_r::copy_header_r_r(small_block("GAPS", 1), s, out); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(run_state::contains(o.out, "Invalid Copy Style"));
    EXPECT_TRUE(run_state::contains(o.out, "copy_Header_r_r"));

    // A shift that moves the block past the source's extent.
    const std::vector<int64_t> ssios{2};
    const std::vector<int32_t> subsets{1};
    std::vector<int32_t> shift{0, -1};
    copy_block past = small_block("nogaps", 1);
    // The offset 2 moves columns 2 to 3 on to 4 to 5, while the source has only 4.
    past.nssmap = shift;
    past.ssdecn = subsets;
    past.ssios = ssios;
    o = run_state::fresh_run([&] { har_data_write_r_r::copy_header_r_r(past, s, out); });
    EXPECT_EQ(o.status, 4);
    // The block needs four places and still claims a target of 16 in sizeoutarray, so the refusal
    // must come from the real length of the vector.
    std::vector<float> short_target(3, 0.0f);
    o = run_state::fresh_run([&] { har_data_write_r_r::copy_header_r_r(small_block("nogaps", 1), s, short_target); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(run_state::contains(o.out, "too small")) << o.out;
}

}  // namespace
