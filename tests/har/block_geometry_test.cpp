// The cut of blocks into slices (it fixes bytes of the old-style records), contiguous
// leading dimensions, and the argument test of block copies.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "har/har_data_write_methods.h"
#include "support/run_state.h"

namespace {

using har_data_write_methods::compute_appropriate_slice;
using har_data_write_methods::slice_bounds;

// Gathers the three results of a cut. In each slice's bounds, entries 2d and 2d + 1 are the first
// and last index of dimension d, counted from 1 and both included.
struct cut {
    std::vector<slice_bounds> bounds;
    std::vector<int32_t> counts;
    int32_t n = 0;
};

cut slice(std::vector<int64_t> dims, int64_t maxwrt) {
    cut c;
    compute_appropriate_slice(static_cast<int32_t>(dims.size()), dims, maxwrt, c.bounds, c.counts, c.n);
    return c;
}

// Checks what any cut must be: slices cover the block in column-major order without
// gaps, each a rectangle of consecutive values holding at most maxwrt of them.
void expect_sound(const std::vector<int64_t>& dims, int64_t maxwrt, const cut& c) {
    // The sizes are compared first because the loop below indexes both vectors up to n. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(c.bounds.size(), static_cast<std::size_t>(c.n));
    ASSERT_EQ(c.counts.size(), static_cast<std::size_t>(c.n));
    int64_t next = 0;  // 0-based linear position of the next slice's first value
    for (int32_t s = 0; s < c.n; ++s) {
        const slice_bounds& b = c.bounds[s];
        int64_t first = 0;
        int64_t stride = 1;
        int64_t size = 1;
        // Bounds cover seven dimensions whatever the rank of the block. Those beyond the rank have
        // extent 1, so their bounds can only be 1 to 1.
        for (std::size_t d = 0; d < 7; ++d) {
            const int64_t extent = d < dims.size() ? dims[d] : 1;
            ASSERT_LE(1, b[2 * d]);
            ASSERT_LE(b[2 * d], b[2 * d + 1]);
            ASSERT_LE(b[2 * d + 1], extent);
            // Adds up the linear position of the slice's first value. For 100 x 100 cut at 3996,
            // the second slice starts at column 40: 39 * 100 = 3900, just the size of the first
            // slice.
            first += (b[2 * d] - 1) * stride;
            size *= b[2 * d + 1] - b[2 * d] + 1;
            stride *= extent;
        }
        EXPECT_EQ(first, next) << "slice " << s;
        EXPECT_EQ(size, c.counts[s]);
        EXPECT_LE(size, maxwrt);
        // Consecutive values: whole dimensions, then one range, then single indices.
        std::size_t d = 0;
        while (d < 7 && b[2 * d] == 1 && b[2 * d + 1] == (d < dims.size() ? dims[d] : 1)) ++d;
        // Here d is the first dimension not taken whole, the one that may hold a range. If a later
        // one held a range too, the slice would jump over values, and its start and size would no
        // longer tell which values it covers.
        for (std::size_t later = d + 1; later < 7; ++later) {
            EXPECT_EQ(b[2 * later], b[2 * later + 1]) << "slice " << s << " is not consecutive";
        }
        next += size;
    }
    // An empty dimension list gives a total of 1, the single value of a scalar.
    int64_t total = 1;
    for (const int64_t d : dims) total *= d;
    EXPECT_EQ(next, total);
}

TEST(BlockGeometry, CutsOfTheFormatDescription) {
    struct example {
        std::vector<int64_t> dims;
        int64_t maxwrt;
        std::vector<int32_t> counts;
    };
    // A slice takes as many whole leading dimensions as fit. For 100 x 100 and 3996 that is 39
    // columns, 3900 values, twice, and then the 22 columns left. A column of 5000 is itself too
    // long, so each is cut into 3996 + 1004 and no slice runs on into the next column. For 10 x
    // 2000 x 3, the cut into 799, 799 and 402 columns starts again at each third index.
    const std::vector<example> examples = {
        {{10000, 1}, 3996, {3996, 3996, 2008}},
        {{100, 100}, 3996, {3900, 3900, 2200}},
        {{5000, 3}, 3996, {3996, 1004, 3996, 1004, 3996, 1004}},
        {{7997}, 7996, {7996, 1}},
        {{100, 200}, 7996, {7900, 7900, 4200}},
        {{100, 80}, 8000, {8000}},
        {{10, 2000, 3}, 7996, {7990, 7990, 4020, 7990, 7990, 4020, 7990, 7990, 4020}},
    };
    for (const example& e : examples) {
        const cut c = slice(e.dims, e.maxwrt);
        EXPECT_EQ(c.counts, e.counts);
        expect_sound(e.dims, e.maxwrt, c);
    }
    const cut columns = slice({100, 100}, 3996);
    // The second slice covers columns 40 to 78, which is 39 columns.
    EXPECT_EQ(columns.bounds[1][2], 40);
    EXPECT_EQ(columns.bounds[1][3], 78);
    const cut none = slice({}, 1);
    EXPECT_EQ(none.n, 1);
    EXPECT_EQ(none.counts, std::vector<int32_t>{1});
    slice_bounds ones;
    ones.fill(1);
    EXPECT_EQ(none.bounds[0], ones);
}

TEST(BlockGeometry, RandomShapesAreCutSoundly) {
    // The fixed seed, with plain remainders in place of library distributions, gives the same
    // shapes in every run, so a reported trial number can be repeated.
    std::mt19937 random(11);
    for (int32_t trial = 0; trial < 300; ++trial) {
        std::vector<int64_t> dims(1 + random() % 7);
        int64_t total = 1;
        for (int64_t& d : dims) {
            d = 1 + random() % 12;
            total *= d;
        }
        // Lies between 1, a slice for each value, and the total, the whole block in one slice. The
        // total is at most 12^7 = 35,831,808 and fits the 32-bit cast.
        const int64_t maxwrt = 1 + static_cast<int64_t>(random() % static_cast<uint32_t>(total));
        SCOPED_TRACE(trial);
        expect_sound(dims, maxwrt, slice(dims, maxwrt));
    }
}

TEST(BlockGeometry, LeadingWholeDimensionsFromTheFirstPosition) {
    const std::vector<int64_t> counts{10, 5, 3};
    const std::vector<int32_t> plain{0, 0, 0};
    // Dimension 2 takes 5 of 6 positions, so the count stops after dimension 1; dimension 3 is
    // whole but comes after the break and does not count.
    EXPECT_EQ(har_data_write_methods::determine_mem_cont_dim(3, counts, std::vector<int64_t>{10, 6, 3}, plain,
                                                             std::vector<int64_t>{1, 1, 1}),
              1);
    EXPECT_EQ(har_data_write_methods::determine_mem_cont_dim(3, counts, std::vector<int64_t>{10, 5, 3}, plain,
                                                             std::vector<int64_t>{1, 1, 1}),
              3);
    // The block is whole in each dimension, but the first goes through a map, which may reorder
    // its positions, so nothing counts as contiguous.
    EXPECT_EQ(har_data_write_methods::determine_mem_cont_dim(3, counts, std::vector<int64_t>{10, 5, 3},
                                                             std::vector<int32_t>{1, 0, 0}, std::vector<int64_t>{1, 1, 1}),
              0);
}

TEST(BlockGeometry, CopyArgumentsThatDoNotFitEndTheRun) {
    struct copy_case {
        bool gaps;
        std::vector<int32_t> nssmap;
        std::vector<int64_t> first;
        std::vector<int64_t> dims;
        std::vector<int64_t> counts;
        std::vector<int64_t> out_dims;
        int64_t out_first;
        int64_t out_size;
        const char* message;  // nullptr: accepted
    };
    // The last position is start + count - 1 and must lie inside the array: 3 + 8 - 1 = 10 fits a
    // target of 10, while a count of 9 ends at 11. The same sum refuses the source start 3 with
    // count 9. A mapped dimension has to start at 1. With a count of 0 nothing is copied, so even
    // the target start 5 in an array of 1 is accepted.
    const std::vector<copy_case> cases = {
        {false, {0}, {1}, {10}, {8}, {10}, 3, 10, nullptr},
        {false, {0}, {1}, {10}, {9}, {10}, 3, 10, "OutArray to small for Ccopy"},
        {true, {0, 0}, {1, 2}, {10, 4}, {10, 1}, {10, 6}, 1, 60, nullptr},
        {true, {0, 0}, {1, 2}, {10, 4}, {10, 2}, {10, 6}, 1, 60, "OutArray larger than CInArray in 'gaps'"},
        {true, {0, 0}, {1, 1}, {10, 4}, {10, 4}, {10, 3}, 1, 60, "Out of range COutarray"},
        {false, {1}, {2}, {10}, {3}, {10}, 1, 10, "no mapping allowed with CStPos/=1"},
        {false, {0}, {3}, {10}, {9}, {10}, 1, 10, "Out of Range input Carray"},
        {false, {0}, {1}, {10}, {0}, {10}, 5, 1, nullptr},
    };
    for (const copy_case& c : cases) {
        run_state::reset_exit_settings();
        // Must be set before the run, so that an exit inside the tested call comes back as a
        // status and does not end the test program.
        process_exit::throw_on_exit();
        const auto o = run_state::run([&] {
            har_data_write_methods::test_copy_input(static_cast<int32_t>(c.dims.size()), c.gaps, c.nssmap, c.first,
                                                    c.dims, c.counts, c.out_dims, c.out_first, c.out_size);
        });
        process_exit::set_handler({});
        if (c.message == nullptr) {
            // Status -1 means that the call returned without ending the run.
            EXPECT_EQ(o.status, -1) << o.out;
        } else {
            EXPECT_EQ(o.status, 4) << c.message;
            EXPECT_TRUE(run_state::contains(o.out, c.message)) << o.out;
        }
    }
}

}  // namespace
