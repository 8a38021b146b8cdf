// The quick sort family against std::sort with a check of the permutation, the given
// small cases exactly, and the ranking copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "base/kv_callinfo.h"
#include "base/sorting.h"

namespace {

template <class T>
struct sort_kind;
template <>
struct sort_kind<float> {
    static constexpr auto sort = kvqsort;
    static float value(std::mt19937& rng, int spread) {
        return static_cast<float>(static_cast<int>(rng() % spread) - spread / 2) * 0.25f;
    }
};
template <>
struct sort_kind<double> {
    static constexpr auto sort = kvqsortr8;
    static double value(std::mt19937& rng, int spread) {
        return static_cast<double>(static_cast<int>(rng() % spread) - spread / 2) / 3.0;
    }
};
template <>
struct sort_kind<int32_t> {
    static constexpr auto sort = kvqsorti4;
    static int32_t value(std::mt19937& rng, int spread) {
        return static_cast<int32_t>(rng() % spread) - spread / 2;
    }
};
template <>
struct sort_kind<int64_t> {
    static constexpr auto sort = kvqsorti8;
    // Values above 2 to the power 31 whose low 32 bits alone would order them differently.
    static int64_t value(std::mt19937& rng, int spread) {
        return (static_cast<int64_t>(rng() % spread) << 32) - static_cast<int64_t>(rng() % 7);
    }
};

template <class T>
class every_sort : public ::testing::Test {};
using value_kinds = ::testing::Types<float, double, int32_t, int64_t>;
TYPED_TEST_SUITE(every_sort, value_kinds);

// Sizes around the selection-sort limit and beyond, few and many distinct values, already
// ordered and reversed inputs; only the first n positions take part.
TYPED_TEST(every_sort, matches_std_sort_and_gives_the_permutation) {
    using T = TypeParam;
    std::mt19937 rng(21);
    for (const int n : {0, 1, 2, 3, 8, 9, 10, 17, 64, 1000, 5000}) {
        for (const int spread : {2, 50, 1000000}) {
            for (const int shape : {0, 1, 2}) {
                std::vector<T> original(static_cast<std::size_t>(n) + 3);
                for (auto& v : original) v = sort_kind<T>::value(rng, spread);
                if (shape == 1) std::sort(original.begin(), original.begin() + n);
                if (shape == 2) std::sort(original.begin(), original.begin() + n, std::greater<T>());
                for (const bool rankdown : {false, true}) {
                    std::vector<T> list = original;
                    std::vector<int32_t> order(list.size(), -7);
                    sort_kind<T>::sort(n, rankdown, list, order);
                    std::vector<T> want(original.begin(), original.begin() + n);
                    if (rankdown) {
                        std::sort(want.begin(), want.end(), std::greater<T>());
                    } else {
                        std::sort(want.begin(), want.end());
                    }
                    const std::string where = "n=" + std::to_string(n) + " spread=" + std::to_string(spread) +
                                              " shape=" + std::to_string(shape) + " down=" + std::to_string(rankdown);
                    ASSERT_TRUE(std::equal(want.begin(), want.end(), list.begin())) << where;
                    std::vector<int32_t> seen(order.begin(), order.begin() + n);
                    for (int k = 0; k < n; ++k) {
                        ASSERT_EQ(list[static_cast<std::size_t>(k)],
                                  original[static_cast<std::size_t>(order[static_cast<std::size_t>(k)] - 1)])
                            << where;
                    }
                    std::sort(seen.begin(), seen.end());
                    std::vector<int32_t> one_to_n(static_cast<std::size_t>(n));
                    std::iota(one_to_n.begin(), one_to_n.end(), 1);
                    ASSERT_EQ(seen, one_to_n) << where;
                    // Positions beyond n are left alone.
                    ASSERT_TRUE(std::equal(list.begin() + n, list.end(), original.begin() + n)) << where;
                    ASSERT_TRUE(std::all_of(order.begin() + n, order.end(), [](int32_t o) { return o == -7; }))
                        << where;
                }
            }
        }
    }
}

TEST(sorting, given_small_cases) {
    struct row {
        std::vector<int32_t> values;
        bool rankdown;
        std::vector<int32_t> sorted;
        std::vector<int32_t> order;
    };
    const row rows[] = {
        {{3, 1, 2}, false, {1, 2, 3}, {2, 3, 1}},
        {{3, 1, 2}, true, {3, 2, 1}, {1, 3, 2}},
        {{5, 5}, false, {5, 5}, {1, 2}},
        {{5, 5}, true, {5, 5}, {2, 1}},
        {{4}, true, {4}, {1}},
    };
    for (const row& r : rows) {
        std::vector<int32_t> list = r.values;
        std::vector<int32_t> order(list.size(), 0);
        kvqsorti4(static_cast<int32_t>(list.size()), r.rankdown, list, order);
        EXPECT_EQ(list, r.sorted);
        EXPECT_EQ(order, r.order);
    }
    std::vector<float> reals{0.5f, -2.0f, -1.0f};
    std::vector<int32_t> order(3);
    kvqsort(3, false, reals, order);
    EXPECT_EQ(reals, (std::vector<float>{-2.0f, -1.0f, 0.5f}));
    EXPECT_EQ(order, (std::vector<int32_t>{2, 3, 1}));
}

// NaN compares false both ways; the sort must still stay inside the array.
TEST(sorting, nan_values_stay_in_bounds) {
    std::mt19937 rng(2);
    std::vector<double> list(500);
    for (auto& v : list) v = rng() % 5 == 0 ? std::nan("") : static_cast<double>(rng() % 100);
    std::vector<int32_t> order(list.size());
    kvqsortr8(static_cast<int32_t>(list.size()), false, list, order);
    std::vector<int32_t> seen = order;
    std::sort(seen.begin(), seen.end());
    for (std::size_t k = 0; k < seen.size(); ++k) EXPECT_EQ(seen[k], static_cast<int32_t>(k + 1));
}

TEST(sorting, kvrank_sorts_a_copy) {
    kv_callinfo::cinfo().reset();
    const std::vector<float> values{2.5f, -1.0f, 7.0f, 2.5f, 0.0f};
    std::vector<float> ranked(5, 0.0f);
    std::vector<int32_t> origin(5, 0);
    std::string errmes = "unchanged";
    kvrank(5, true, values, ranked, origin, errmes);
    EXPECT_EQ(values, (std::vector<float>{2.5f, -1.0f, 7.0f, 2.5f, 0.0f}));
    EXPECT_EQ(ranked, (std::vector<float>{7.0f, 2.5f, 2.5f, 0.0f, -1.0f}));
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(ranked[k], values[static_cast<std::size_t>(origin[k] - 1)]);
    EXPECT_EQ(origin[0], 3);
    EXPECT_EQ(errmes, "unchanged");
    EXPECT_EQ(kv_callinfo::cinfo().stack_ptr, 0);  // pushed and popped
}

}  // namespace
