/*
 * Compares the sparse lists with plain vectors: columns, which hold a main list and a side list of
 * (row, value) entries, and rows, which hold column numbers. list_of and entries_of carry the
 * pairs into a list and back. Which rows and columns are taken stands in used_row and used_col,
 * which outlive a test, so the tests that drop taken entries size and clear them with mark_none
 * first. Whoever takes a row or column lowers the counts of open entries, and a row list whose
 * recount differs stops the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/process_exit.h"
#include "sparselu/lu50flo_types.h"
#include "support/run_state.h"

namespace {

using namespace lu50flo_types;
using entry = std::pair<int32_t, float>;  // (row, value)

// Both arrays get the full capacity, with zeros behind the entries, so vec_len alone tells where
// the entries end. The order is kept as given: lists meant for a merge must come with ascending
// rows.
ind_val list_of(const std::vector<entry>& entries) {
    ind_val list;
    list.ipow = capacity_exponent(static_cast<int32_t>(entries.size()));
    list.ivec.assign(static_cast<std::size_t>(pow2(list.ipow)), 0);
    list.rvec.assign(list.ivec.size(), 0.0f);
    for (std::size_t k = 0; k < entries.size(); ++k) {
        list.ivec[k] = entries[k].first;
        list.rvec[k] = entries[k].second;
    }
    list.vec_len = static_cast<int32_t>(entries.size());
    return list;
}

std::vector<entry> entries_of(const ind_val& list) {
    std::vector<entry> out;
    for (int32_t k = 0; k < list.vec_len; ++k)
        out.emplace_back(list.ivec[static_cast<std::size_t>(k)], list.rvec[static_cast<std::size_t>(k)]);
    return out;
}

// One element more than the count, because rows and columns are numbered from 1.
void mark_none(int32_t rows, int32_t cols) {
    used_row.assign(static_cast<std::size_t>(rows) + 1, 0);
    used_col.assign(static_cast<std::size_t>(cols) + 1, 0);
}

TEST(SparseVectors, CapacityIsTheSmallestPowerOfTwoAboveTheLength) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 4}, {7, 8}, {8, 16}, {1000, 1024}};
    for (auto [length, capacity] : cases) EXPECT_EQ(pow2(capacity_exponent(length)), capacity) << length;
    // Exponent 31 gives 2^30, which still fits an int32_t. In the merge cases below, exponent 4
    // likewise stands for a capacity of 8 and 3 for 4.
    EXPECT_EQ(pow2(31), 1 << 30);
}

TEST(SparseVectors, MergeKeepsOrderPutsTheSideEntryFirstAndGrows) {
    const struct {
        const char* name;
        std::vector<entry> base;
        int32_t base_ipow;  // 0: the capacity rule for the base
        std::vector<entry> aug;
        std::vector<entry> merged;
        int32_t capacity;
    } cases[] = {
        {"grows", {{2, 1}, {5, 2}, {9, 3}}, 0, {{3, 4}, {5, 5}}, {{2, 1}, {3, 4}, {5, 5}, {5, 2}, {9, 3}}, 8},
        {"in place", {{2, 1}, {5, 2}, {9, 3}}, 4, {{3, 4}, {5, 5}}, {{2, 1}, {3, 4}, {5, 5}, {5, 2}, {9, 3}}, 8},
        {"all after", {{1, 1}}, 0, {{4, 2}, {6, 3}}, {{1, 1}, {4, 2}, {6, 3}}, 4},
        {"all before, in place", {{8, 1}}, 3, {{4, 2}, {6, 3}}, {{4, 2}, {6, 3}, {8, 1}}, 4},
        {"empty base with room", {}, 0, {{4, 2}}, {{4, 2}}, 1},
        {"empty side list", {{4, 2}}, 0, {}, {{4, 2}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ind_val base = list_of(c.base);
        // A larger exponent gives the base spare room: 3 + 2 entries fit in 8, where the capacity
        // rule gives three entries just 4. The arrays are resized along with ipow because the two
        // must agree.
        if (c.base_ipow > 0) {
            base.ipow = c.base_ipow;
            base.ivec.resize(static_cast<std::size_t>(pow2(c.base_ipow)));
            base.rvec.resize(base.ivec.size());
        }
        const ind_val aug = list_of(c.aug);
        cv_merge(base, aug);
        EXPECT_EQ(entries_of(base), c.merged);
        // The capacity changes when the merged entries do not fit: 5 entries in 4 places grow to
        // 8. One entry merged into an empty base of capacity 1 fills it exactly and it stays at 1,
        // although the rule for a new list would give 2.
        EXPECT_EQ(pow2(base.ipow), c.capacity);
        EXPECT_EQ(static_cast<int32_t>(base.ivec.size()), c.capacity);
        EXPECT_EQ(entries_of(aug), c.aug);
    }
}

// Fill-in stays in the side list up to 20 entries or 10 % of the main list, and a merge drops
// the entries of taken rows; checked against a sorted list of the rows not taken.
TEST(SparseVectors, FillInGoesThroughTheSideListAndMergesInBulk) {
    mark_none(400, 1);
    ivec_p column;
    std::vector<entry> main;
    for (int32_t r = 1; r <= 100; ++r) main.emplace_back(2 * r, static_cast<float>(r));
    column.base = list_of(main);
    column.nelement = 100;

    // Each batch also goes to the end of main, the reference, which is sorted before it is
    // compared. Steps of two from an odd row miss the even rows 2 to 200, so no row comes twice.
    auto add_fill = [&](int32_t first_row, int32_t count) {
        std::vector<entry> fill;
        for (int32_t k = 0; k < count; ++k) fill.emplace_back(first_row + 2 * k, -1.0f);
        ivec_p fill_in;
        fill_in.base = list_of(fill);
        fill_in.base.vec_len = 99;  // the count is fill_in.nelement
        fill_in.nelement = count;
        merge_col_val_fill(column, fill_in);
        main.insert(main.end(), fill.begin(), fill.end());
    };
    add_fill(1, 15);
    EXPECT_EQ(column.nelement_aug, 15);
    EXPECT_EQ(column.aug.vec_len, 15);
    EXPECT_EQ(column.base.vec_len, 100);
    // 15 + 6 = 21 passes both limits, so this call merges: 100 + 21 = 121 entries in the main
    // list, and the side list is given up with exponent -1.
    add_fill(101, 6);
    EXPECT_EQ(column.nelement_aug, 0);
    EXPECT_EQ(column.aug.ipow, -1);
    EXPECT_EQ(column.nelement, 121);
    std::stable_sort(main.begin(), main.end(), [](const entry& a, const entry& b) { return a.first < b.first; });
    EXPECT_EQ(entries_of(column.base), main);

    // Take rows of both lists (the counts go down with them), merge: the taken rows are gone.
    add_fill(301, 3);
    for (int32_t r : {2, 4, 101, 303, 200}) used_row[static_cast<std::size_t>(r)] = 1;
    // nelement covers both lists, 121 + 3 = 124, so all five taken rows come off it and 119
    // remain. Of the five, 303 alone lies in the side list.
    column.nelement -= 5;
    column.nelement_aug -= 1;  // 303
    merge_col_val_vec(column);
    std::stable_sort(main.begin(), main.end(), [](const entry& a, const entry& b) { return a.first < b.first; });
    std::erase_if(main, [](const entry& e) { return used_row[static_cast<std::size_t>(e.first)] != 0; });
    EXPECT_EQ(entries_of(column.base), main);
    EXPECT_EQ(column.nelement, static_cast<int32_t>(main.size()));
}

TEST(SparseVectors, RowListsDropTakenColumnsInOrder) {
    mark_none(1, 9);
    used_col[3] = used_col[7] = 1;
    const std::vector<int32_t> columns = {5, 3, 9, 7, 1};
    const std::vector<int32_t> open = {5, 9, 1};

    rowvec_p row;
    row.ivec.assign(columns.begin(), columns.end());
    row.ivec.resize(8, 0);
    row.vec_len = 5;
    row.nelement = 3;
    resize_row_vec(row, 2);  // 7 fits in 8: nothing happens
    EXPECT_EQ(row.vec_len, 5);
    EXPECT_EQ(std::vector<int32_t>(row.ivec.begin(), row.ivec.begin() + 5), columns);

    // The open columns move forward in their order and the places they leave become 0.
    filter_row_col(row);
    EXPECT_EQ(row.vec_len, 3);
    EXPECT_EQ(std::vector<int32_t>(row.ivec.begin(), row.ivec.end()), (std::vector<int32_t>{5, 9, 1, 0, 0, 0, 0, 0}));

    row.ivec.assign(columns.begin(), columns.end());
    row.vec_len = 5;
    // The room is reckoned from the length before the taken columns are dropped, 5 + 4 = 9. The
    // three open columns with 4 more would have fitted in 8.
    resize_row_vec(row, 4);  // 9 needs 16
    EXPECT_EQ(row.ivec.size(), 16u);
    EXPECT_EQ(row.vec_len, 3);
    EXPECT_EQ(std::vector<int32_t>(row.ivec.begin(), row.ivec.begin() + 3), open);
}

TEST(SparseVectors, ARecountThatDisagreesStopsWithBad) {
    // Both ways into the recount. Asking for 8 more places on a full list of 3 keeps
    // resize_row_vec from returning early.
    for (bool resize : {false, true}) {
        SCOPED_TRACE(resize ? "resize_row_vec" : "filter_row_col");
        mark_none(1, 9);
        used_col[3] = 1;
        rowvec_p row;
        row.ivec = {5, 3, 9};
        row.vec_len = 3;
        row.nelement = 1;  // two columns are open
        run_state::reset_all();
        process_exit::throw_on_exit();
        testing::internal::CaptureStderr();
        const auto o = run_state::must_stop([&] {
            if (resize)
                resize_row_vec(row, 8);
            else
                filter_row_col(row);
        });
        // Ends the capture before the next pass starts one, since googletest allows one at a time.
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("STOP BAD"), std::string::npos) << err;
        EXPECT_NE(o.status, 0);
        run_state::reset_all();
    }
}

}  // namespace
