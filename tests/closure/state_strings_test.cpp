// Pointer lists and state strings: the round trip both ways, lists at offsets in shared
// arrays, the count check, and the copy, empty and macro filters.
#include "base/state_strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

// Four variables of sizes 3, 1, 0 and 4 (8 columns).
const std::vector<int32_t> sizes{3, 1, 0, 4};

class StateStrings : public run_state::test {};

TEST_F(StateStrings, ListToStringAndBackAtAnOffset) {
    // Components 1 and 3 of the first, the one of the second, all of the fourth.
    const std::vector<int32_t> counts{2, 1, 0, 4};
    const std::vector<int32_t> list{1, 3};
    std::string chars(12, '#');
    std::string errmes(70, ' ');
    ssltc('y', 'n', counts, list, sizes, 8, 4, 10, chars, 3, errmes);
    EXPECT_EQ(chars, "##ynyyyyyy##");
    // Back again, written behind two entries that belong to someone else.
    std::vector<int32_t> rebuilt{-7, -7, 0, 0, 0};
    std::vector<int32_t> expected_counts{99, 2, 1, 5, 4};  // the third variable's 5 is passed over
    int32_t total = -1;
    ssctl('y', chars, 3, 4, sizes, expected_counts, 1, rebuilt, "MMLIST", 2, total, errmes);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(rebuilt, (std::vector<int32_t>{-7, -7, 1, 3, 0}));
    // The complement from the same string.
    ssctl('n', chars, 3, 4, sizes, std::vector<int32_t>{1, 0, 0, 0}, 0, rebuilt, "MMLIST", 0, total, errmes);
    EXPECT_EQ(total, 1);
    EXPECT_EQ(rebuilt[0], 2);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(StateStrings, EverythingChosenHasAnEmptyList) {
    std::string chars(8, ' ');
    std::string errmes(70, ' ');
    ssltc('x', 'n', sizes, std::vector<int32_t>{}, sizes, 8, 4, 0, chars, 1, errmes);
    EXPECT_EQ(chars, "xxxxxxxx");
    int32_t total = -1;
    std::vector<int32_t> none;
    ssctl('x', chars, 1, 4, sizes, sizes, 0, none, "MMLIST", 0, total, errmes);
    EXPECT_EQ(total, 0);
}

TEST_F(StateStrings, JustSpecialKeepsTheBackground) {
    std::string chars = "abcdefgh";
    std::string errmes(70, ' ');
    ssltc2(true, 'Y', 'n', std::vector<int32_t>{1, 0, 0, 1}, std::vector<int32_t>{2, 3}, sizes, 8, 4, 2, chars, 1,
           errmes);
    EXPECT_EQ(chars, "aYcdefYh");
}

TEST_F(StateStrings, CountsThatDisagreeWithTheStringStop) {
    const std::string chars = "ynyyyyyn";
    std::vector<int32_t> list(6, 0);
    int32_t total = 0;
    std::string errmes(70, ' ');
    const auto o = run_state::must_stop([&] {
        ssctl('y', chars, 1, 4, sizes, std::vector<int32_t>{2, 1, 0, 2}, 0, list, "MMLIST", 0, total, errmes);
    });
    EXPECT_TRUE(contains(o.out, "E-Count mismatch")) << o.out;
    // The earlier variables' entries were written before the stop.
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 3);
}

TEST_F(StateStrings, AListBeyondItsCapacityStops) {
    std::vector<int32_t> list(1, 0);
    int32_t total = 0;
    std::string errmes(70, ' ');
    const auto o = run_state::must_stop([&] {
        ssctl('y', "ynyyyyyn", 1, 4, sizes, std::vector<int32_t>{2, 1, 0, 3}, 0, list, "MMSHORT", 0, total, errmes);
    });
    EXPECT_TRUE(contains(o.out, "MMSHORT")) << o.out;
}

TEST_F(StateStrings, AStringPastItsDeclaredSizeStops) {
    std::string chars(7, ' ');
    std::string errmes(70, ' ');
    const auto o =
        run_state::must_stop([&] { ssltc('y', 'n', sizes, std::vector<int32_t>{}, sizes, 8, 4, 0, chars, 1, errmes); });
    EXPECT_NE(o.status, 0);
}

TEST_F(StateStrings, CopyEmptyAndMacros) {
    std::string errmes(70, ' ');
    std::vector<int32_t> counts(4, -1);
    std::vector<int32_t> list(3, -1);
    int32_t total = -1;
    eqptr(4, std::vector<int32_t>{2, 1, 0, 4}, 3, 2, std::vector<int32_t>{1, 3, 99}, counts, total, list, errmes);
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 1, 0, 4}));
    EXPECT_EQ(total, 2);
    EXPECT_EQ(list, (std::vector<int32_t>{1, 3, -1}));

    int32_t navmac = -1;
    // Only the second variable has one component and is chosen; the first has a count of 1 of 3.
    mcptr(4, std::vector<int32_t>{3, 1, 1, 4}, std::vector<int32_t>{1, 1, 0, 4}, counts, total, navmac, errmes);
    EXPECT_EQ(counts, (std::vector<int32_t>{0, 1, 0, 0}));
    EXPECT_EQ(navmac, 1);
    EXPECT_EQ(total, 0);
    mcptr(4, sizes, std::vector<int32_t>{3, 0, 0, 4}, counts, total, navmac, errmes);
    EXPECT_EQ(navmac, 0);

    zroptr(4, counts, total, errmes);
    EXPECT_EQ(counts, (std::vector<int32_t>(4, 0)));
    EXPECT_EQ(total, 0);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

}  // namespace
