// Stable sort of entries by column: the fixed small cases, and on random lists the order
// of std::stable_sort by the same keys, with every key's start position.
#include "sparselu/column_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

using ints = std::vector<int32_t>;

// What one sort leaves: the entries in their new order and, in jptr[j - 1], the 1-based position
// where column j starts.
struct sorted_entries {
    std::vector<float> a;
    ints inum, jptr;
};

// Each entry carries its own position (value and index), so the result shows the order.
sorted_entries sort_by(int32_t nc, const ints& keys, int32_t jdisp = 0) {
    sorted_entries s;
    const auto maxa = static_cast<int32_t>(keys.size());
    s.inum.resize(maxa);
    std::iota(s.inum.begin(), s.inum.end(), 1);
    s.a.assign(s.inum.begin(), s.inum.end());
    // Starts count from 1, so a slot still at -1 would show a column the sort never set.
    s.jptr.assign(nc, -1);
    const ints jnum = keys;
    ms20a(nc, maxa, s.a, s.inum, s.jptr, jnum, jdisp);
    EXPECT_EQ(jnum, keys) << "the keys must stay as they were";
    return s;
}

TEST(ColumnSort, KeepsTheOrderWithinAColumn) {
    const sorted_entries s = sort_by(2, {2, 1, 2, 1});
    // Column 1 owns entries 2 and 4, column 2 entries 1 and 3, each pair in input order; column 2
    // therefore starts at 3.
    EXPECT_EQ(s.inum, (ints{2, 4, 1, 3}));
    EXPECT_EQ(s.a, (std::vector<float>{2.0f, 4.0f, 1.0f, 3.0f}));
    EXPECT_EQ(s.jptr, (ints{1, 3}));
}

TEST(ColumnSort, AColumnWithoutEntriesStartsWhereTheNextBegins) {
    // Empty column 2 shares start 2 with column 3; columns 4 and 5 lie past the last entry and get
    // 4, the entry count plus one.
    EXPECT_EQ(sort_by(5, {3, 1, 3}).jptr, (ints{1, 2, 2, 4, 4}));
    EXPECT_EQ(sort_by(3, {}).jptr, (ints{1, 1, 1}));
}

TEST(ColumnSort, AddsTheDisplacementToEveryKey) {
    // With -10 added the keys act as 2, 3, 1, 2.
    const sorted_entries s = sort_by(3, {12, 13, 11, 12}, -10);
    EXPECT_EQ(s.inum, (ints{3, 1, 4, 2}));
    EXPECT_EQ(s.jptr, (ints{1, 2, 4}));
}

TEST(ColumnSort, OrdersAsAStableSortOfTheKeys) {
    std::mt19937 engine(7);
    for (const int32_t nc : {1, 3, 50, 1000}) {
        for (const int32_t maxa : {1, 10, 5000}) {
            ints keys(maxa);
            for (int32_t& k : keys) k = 1 + static_cast<int32_t>(engine() % static_cast<uint32_t>(nc));
            ints expected(maxa);
            std::iota(expected.begin(), expected.end(), 1);
            // The list holds 1-based positions, hence the - 1; equal keys keep ascending
            // positions.
            std::stable_sort(expected.begin(), expected.end(),
                             [&](int32_t x, int32_t y) { return keys[x - 1] < keys[y - 1]; });
            const sorted_entries s = sort_by(nc, keys);
            EXPECT_EQ(s.inum, expected) << "nc=" << nc << " maxa=" << maxa;
            for (int32_t j = 1; j <= nc; ++j) {
                // Counting the smaller keys gives the start of an empty column too.
                const auto before = std::count_if(keys.begin(), keys.end(), [&](int32_t k) { return k < j; });
                EXPECT_EQ(s.jptr[j - 1], before + 1) << "column " << j;
            }
        }
    }
}

}  // namespace
