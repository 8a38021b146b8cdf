// The operations of the pivot search on its active matrix: the block's vectors, the cost of a
// column, the sorted-list intersection of the column update against a plain search, and the
// column update through the pivot column's places against the one through the intersection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "sparselu/lu50flo_methods.h"
#include "support/run_state.h"

namespace {

using namespace lu50flo_methods;

// Marks as intersect_lists_2_m must leave them, found by a linear search of list2.
std::vector<int32_t> marked_by_search(std::vector<int32_t> list1, const std::vector<int32_t>& list2, int32_t offset) {
    for (int32_t& row : list1) {
        const auto at = std::find(list2.begin(), list2.end(), row);
        if (row > 0 && at != list2.end()) row = -(1 + offset + static_cast<int32_t>(at - list2.begin()));
    }
    return list1;
}

std::vector<int32_t> sorted_sample(int32_t count, int32_t range, std::mt19937& rng) {
    std::vector<int32_t> all(static_cast<std::size_t>(range));
    for (int32_t k = 0; k < range; ++k) all[static_cast<std::size_t>(k)] = k + 1;
    std::shuffle(all.begin(), all.end(), rng);
    all.resize(static_cast<std::size_t>(std::min(count, range)));
    std::sort(all.begin(), all.end());
    return all;
}

// Lengths chosen for each walk: list1 over list2 above 1.1, in (0.1, 1.1], (0.025, 0.1] and
// at most 0.025; list1 partly marked already, as in the second call of the column update.
TEST(PivotSearchMethods, IntersectionMarksWhatAPlainSearchFinds) {
    std::mt19937 rng(17);
    const std::pair<int32_t, int32_t> lengths[] = {{60, 20}, {40, 40}, {5, 100}, {3, 500}, {20, 1000}, {45, 4000},
                                                    {1, 1},   {50, 1},  {1, 50}};
    for (const auto& [length1, length2] : lengths)
        for (int32_t round = 0; round < 50; ++round) {
            const int32_t range = 3 * std::max(length1, length2) + round % 7;
            std::vector<int32_t> list1 = sorted_sample(length1, range, rng);
            const std::vector<int32_t> list2 = sorted_sample(length2, range, rng);
            for (std::size_t k = 0; k < list1.size(); k += 3)
                if (round % 2 == 1) list1[k] = -1000 - static_cast<int32_t>(k);
            const int32_t offset = round % 3 == 0 ? 0 : 17;
            const std::vector<int32_t> expected = marked_by_search(list1, list2, offset);
            const int32_t piv_pos = round % static_cast<int32_t>(list1.size());
            const bool pivot_matched = list1[static_cast<std::size_t>(piv_pos)] > 0 &&
                                       expected[static_cast<std::size_t>(piv_pos)] < 0;
            // The values of list2 only change what is asked for ahead, never the marks.
            const std::vector<float> values2(list2.size(), 1.0f);
            int32_t pos = -5;
            intersect_lists_2_m(list1.data(), static_cast<int32_t>(list1.size()), list2.data(),
                                static_cast<int32_t>(list2.size()), piv_pos, pos, offset,
                                round % 4 < 2 ? values2.data() : nullptr);
            ASSERT_EQ(list1, expected) << length1 << " against " << length2 << ", round " << round;
            EXPECT_EQ(pos, pivot_matched ? -expected[static_cast<std::size_t>(piv_pos)] - 1 : -5);
        }
}

class PivotSearchVectors : public run_state::test {};

TEST_F(PivotSearchVectors, ColumnsComeOutSortedByRowAndRowsByColumn) {
    // Column 1 rows 3, 1, 2; column 2 rows 2, 3; column 3 row 1 (3 x 3), stored unsorted.
    const std::vector<int32_t> irn{3, 1, 2, 2, 3, 1};
    const std::vector<float> a{30.0f, 10.0f, 20.0f, 22.0f, 32.0f, 13.0f};
    const std::vector<int32_t> starts{1, 4, 6};
    std::vector<rowvec_p> rows;
    std::vector<ivec_p> cols;
    convert_hsl(rows, cols, 3, 3, 6, irn.data(), starts.data(), a.data());
    const auto rows_of = [&](int32_t j) {
        const auto& b = cols[static_cast<std::size_t>(j)].base;
        return std::vector<int32_t>(b.ivec.begin(), b.ivec.begin() + b.vec_len);
    };
    const auto values_of = [&](int32_t j) {
        const auto& b = cols[static_cast<std::size_t>(j)].base;
        return std::vector<float>(b.rvec.begin(), b.rvec.begin() + b.vec_len);
    };
    EXPECT_EQ(rows_of(1), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(values_of(1), (std::vector<float>{10.0f, 20.0f, 30.0f}));
    EXPECT_EQ(rows_of(2), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(values_of(3), (std::vector<float>{13.0f}));
    EXPECT_EQ(cols[1].nelement, 3);
    EXPECT_EQ(cols[1].base.ivec.size(), 4u) << "capacity: the power of two above the length";
    const auto& row3 = rows[3];
    EXPECT_EQ(std::vector<int32_t>(row3.ivec.begin(), row3.ivec.begin() + row3.vec_len),
              (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(rows[1].nelement, 2);
    EXPECT_EQ(rows[2].nelement, 2);
}

TEST_F(PivotSearchVectors, CostIsTheMarkowitzProductLessTheRelativeSize) {
    // Column 1 of a 4 x 4 block: rows 1 (value 4), 2 (-1), 3 (2); row 1 holds 3 columns, rows
    // 2 and 3 hold 2, row 3 also carries a screened weight of 0.5.
    const std::vector<int32_t> irn{1, 2, 3, 1, 2, 1, 3, 4};
    const std::vector<float> a{4.0f, -1.0f, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    const std::vector<int32_t> starts{1, 4, 6, 8};
    std::vector<rowvec_p> rows;
    std::vector<ivec_p> cols;
    convert_hsl(rows, cols, 4, 4, 8, irn.data(), starts.data(), a.data());
    lu50flo_types::used_row.assign(5, 0);
    rows[3].nscreened_rows = 0.5f;
    const struct {
        float u;
        float zero;
        int32_t ipiv;
        float cost;
    } cases[] = {
        {1.0f, 0.0f, 1, 2 * 2 - 1.0f},   // only the largest passes: R = 2, C = 2
        {0.1f, 0.0f, 2, 1 * 2 - 0.25f},  // row 2: R = 1
        {0.1f, 1.5f, 1, 2 * 2 - 1.0f},   // entries below the zero tolerance never qualify; row 3:
                                         // R = ceil(1.5) = 2, 2 * 2 - 0.5 loses
        {0.1f, 4.0f, 0, -100.0f},        // largest magnitude at most the tolerance
    };
    for (const auto& c : cases) {
        float cost = 0.0f;
        int32_t ipiv = -1;
        current_cost(cols[1], rows, cost, c.zero, c.u, ipiv);
        EXPECT_EQ(ipiv, c.ipiv) << c.u << " " << c.zero;
        EXPECT_EQ(cost, c.cost) << c.u << " " << c.zero;
    }
    lu50flo_types::used_row[2] = 1;  // a taken row is never the pivot
    float cost = 0.0f;
    int32_t ipiv = 0;
    current_cost(cols[1], rows, cost, 0.0f, 0.1f, ipiv);
    EXPECT_EQ(ipiv, 1);
    EXPECT_EQ(cost, 3.0f);
    EXPECT_EQ(get_maxent(cols[1]), 4.0f);
}

}  // namespace

namespace {

// A column update through the table of the pivot column's places leaves what the update by
// the sorted-list intersection leaves: the same marks, values, fill-in and row lists, also
// for a column with a side list and for one whose main list repeats a row (an entry given
// twice), where the table gives way to the intersection.
TEST_F(PivotSearchVectors, UpdateThroughPlacesLeavesWhatTheIntersectionLeaves) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    const int32_t n = 40;
    for (int32_t round = 0; round < 30; ++round) {
        // Column 1 is the pivot column (row 1 the pivot row, in every column); column 2 repeats
        // a row in odd rounds; column 3 gets a side list of fill-in before the update.
        std::vector<int32_t> irn, starts;
        std::vector<float> a;
        for (int32_t j = 1; j <= n; ++j) {
            starts.push_back(static_cast<int32_t>(irn.size()) + 1);
            std::vector<int32_t> rows_of_j = sorted_sample(2 + (j * 7 + round) % 12, n, rng);
            if (std::find(rows_of_j.begin(), rows_of_j.end(), 1) == rows_of_j.end())
                rows_of_j.insert(rows_of_j.begin(), 1);
            if (j == 2 && round % 2 == 1) rows_of_j.push_back(rows_of_j.back());
            for (const int32_t i : rows_of_j) {
                irn.push_back(i);
                a.push_back(value(rng));
            }
        }
        std::vector<rowvec_p> rows;
        std::vector<ivec_p> cols;
        convert_hsl(rows, cols, n, n, static_cast<int32_t>(irn.size()), irn.data(), starts.data(), a.data());
        lu50flo_types::used_row.assign(static_cast<std::size_t>(n) + 1, 0);
        lu50flo_types::used_col.assign(static_cast<std::size_t>(n) + 1, 0);
        ivec_p side;
        side.base.ivec = {0};
        side.base.rvec = {0.5f};
        for (int32_t i = n; i >= 1 && side.nelement == 0; --i)
            if (std::find(cols[3].base.ivec.begin(), cols[3].base.ivec.begin() + cols[3].base.vec_len, i) ==
                cols[3].base.ivec.begin() + cols[3].base.vec_len) {
                side.base.ivec[0] = i;
                side.nelement = 1;
            }
        lu50flo_types::merge_col_val_fill(cols[3], side);
        const ivec_p& pivot = cols[1];
        std::vector<int32_t> place(static_cast<std::size_t>(n) + 1, -1);
        for (int32_t k = 0; k < pivot.base.vec_len; ++k) place[static_cast<std::size_t>(pivot.base.ivec[k])] = k;
        // Room for fill-in from every column: the pivot row is in all of them.
        for (int32_t k = 0; k < pivot.base.vec_len; ++k)
            lu50flo_types::resize_row_vec(rows[static_cast<std::size_t>(pivot.base.ivec[k])], n);
        lu50flo_types::used_row[1] = 1;
        lu50flo_types::used_col[1] = 1;

        std::vector<rowvec_p> rows_placed = rows;
        std::vector<ivec_p> cols_placed = cols;
        ivec_p work, work_placed;
        work.base.ivec.assign(static_cast<std::size_t>(n) + 1, 0);
        work.base.rvec.assign(work.base.ivec.size(), 0.0f);
        work_placed = work;
        for (int32_t j = 2; j <= n; ++j) {
            apply_pivot_to_col(1, cols, cols[1], rows, work, j, 0, 0.0f);
            apply_pivot_to_col(1, cols_placed, cols_placed[1], rows_placed, work_placed, j, 0, 0.0f, place.data());
        }
        for (int32_t j = 2; j <= n; ++j) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", column " << j);
            const ivec_p& c = cols[static_cast<std::size_t>(j)];
            const ivec_p& p = cols_placed[static_cast<std::size_t>(j)];
            ASSERT_EQ(c.nelement, p.nelement);
            ASSERT_EQ(c.nelement_aug, p.nelement_aug);
            for (const auto member : {&ivec_p::base, &ivec_p::aug}) {
                const lu50flo_types::ind_val& x = c.*member;
                const lu50flo_types::ind_val& y = p.*member;
                ASSERT_EQ(x.vec_len, y.vec_len);
                EXPECT_TRUE(std::equal(x.ivec.begin(), x.ivec.begin() + x.vec_len, y.ivec.begin()));
                EXPECT_TRUE(std::equal(x.rvec.begin(), x.rvec.begin() + x.vec_len, y.rvec.begin()));
            }
        }
        for (int32_t i = 1; i <= n; ++i) {
            const rowvec_p& r = rows[static_cast<std::size_t>(i)];
            const rowvec_p& q = rows_placed[static_cast<std::size_t>(i)];
            ASSERT_EQ(r.vec_len, q.vec_len) << "row " << i;
            EXPECT_TRUE(std::equal(r.ivec.begin(), r.ivec.begin() + r.vec_len, q.ivec.begin())) << "row " << i;
        }
    }
}

}  // namespace
