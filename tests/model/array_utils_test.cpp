// Flat views of the arrays the pointer records reach: every member dimension, aliasing,
// empty members and the refused member numbers.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "model/array_utils.h"
#include "support/run_state.h"
#include "tables/pointer_records.h"

namespace {

class FlattenPtrArray : public run_state::test {
protected:
    // The records hold pointers to arrays that the tests own, and the spans are views filled by
    // flatten(), so an array has to outlive the checks made through them.
    mgbas1::tpcsvcrpointers r;
    mgbas1::tpcsvcdpointers d;
    mgbas1::tpcsvcipointers i;
    std::span<float> rv;
    std::span<double> dv;
    std::span<int32_t> iv;

    void flatten(int32_t pointerdim) { array_utils::flatten_ptr_array(r, d, i, rv, dv, iv, pointerdim); }
};

// Extents 2, 3, 1, 2, ... of a member: rank k up to 7, folded to 7 beyond.
std::vector<int64_t> extents_of(int32_t member) {
    // Member 5 gives 2, 3, 1, 3, 2, which is 36 values; from member 7 on the extents stay 2, 3, 1,
    // 3, 2, 1, 2 with 72 values. An extent of 1 raises the rank without changing the count.
    const int32_t rank = std::min(member, 7);
    std::vector<int64_t> e;
    for (int32_t k = 0; k < rank; ++k) e.push_back(k % 3 == 2 ? 1 : 2 + k % 2);
    return e;
}

TEST_F(FlattenPtrArray, EveryMemberGivesAllItsValuesInColumnMajorOrder) {
    for (int32_t member = 1; member <= 14; ++member) {
        SCOPED_TRACE(member);
        const std::vector<int64_t> e = extents_of(member);
        const int64_t n = std::accumulate(e.begin(), e.end(), int64_t{1}, std::multiplies<>());
        std::vector<float> reals(static_cast<std::size_t>(n));
        std::vector<double> doubles(reals.size());
        std::vector<int32_t> ints(reals.size());
        std::iota(reals.begin(), reals.end(), 1.0f);
        std::iota(doubles.begin(), doubles.end(), 1.0);
        std::iota(ints.begin(), ints.end(), 1);
        mgbas1::view<float> rs{reals.data(), static_cast<int32_t>(e.size()), {}};
        std::copy(e.begin(), e.end(), rs.upper.begin());
        r.slot(member) = rs;
        // All three kinds get the same rank and extents, so the one count n holds for each view.
        d.slot(member) = {doubles.data(), rs.rank, rs.upper};
        i.slot(member) = {ints.data(), rs.rank, rs.upper};
        flatten(member);
        ASSERT_EQ(static_cast<int64_t>(rv.size()), n);
        ASSERT_EQ(static_cast<int64_t>(dv.size()), n);
        ASSERT_EQ(static_cast<int64_t>(iv.size()), n);
        EXPECT_EQ(rv.data(), reals.data());
        EXPECT_EQ(dv.data(), doubles.data());
        EXPECT_EQ(iv.data(), ints.data());
        // Writing through the view changes the model's array.
        rv[2 % n] = 5.0f;
        // Member 1 has n = 2, so the index is 0; the others write element 2. The values there were
        // 1 and 3, so a 5 can only have come through the view.
        EXPECT_EQ(reals[static_cast<std::size_t>(2 % n)], 5.0f);
    }
}

TEST_F(FlattenPtrArray, ThreeArgumentsFollowTheColumnMajorFormula) {
    std::vector<float> a(24);
    std::iota(a.begin(), a.end(), 0.0f);
    r.slot(3) = {a.data(), 3, {2, 3, 4}};
    flatten(3);
    ASSERT_EQ(rv.size(), 24u);
    // Element (i, j, k) lies at 1 + (i - 1) + 2(j - 1) + 6(k - 1), counted from 1.
    for (int64_t kk = 1; kk <= 4; ++kk) {
        for (int64_t j = 1; j <= 3; ++j) {
            for (int64_t ii = 1; ii <= 2; ++ii) {
                // Element (2, 3, 4) gives 1 + 1 + 4 + 18 = 24, the last of the 24 values; the
                // three loops reach each position once.
                const int64_t at = 1 + (ii - 1) + 2 * (j - 1) + 6 * (kk - 1);
                EXPECT_EQ(&rv[static_cast<std::size_t>(at - 1)], &a[static_cast<std::size_t>(at - 1)]);
            }
        }
    }
}

TEST_F(FlattenPtrArray, MembersWithoutArraysGiveEmptyViewsAndResetMembersOneValue) {
    std::vector<float> a(4, 1.0f);
    // Only the real record gets an array for member 11; the other two stay unset. The extents
    // multiply to 2 * 2 = 4, the length of a.
    r.slot(11) = {a.data(), 7, {2, 2, 1, 1, 1, 1, 1}};
    flatten(11);
    EXPECT_EQ(rv.size(), 4u);
    EXPECT_TRUE(dv.empty());
    EXPECT_TRUE(iv.empty());

    std::string errmes(60, ' ');
    mgbas1::mginitspv3(r, errmes);
    flatten(5);
    EXPECT_EQ(rv.size(), 1u);
    // Members count from 1 and the placeholder array from 0, so member 5 lands on element 4.
    EXPECT_EQ(rv.data(), &mgbas1::pointer_placeholders().tempra[4]);
}

TEST_F(FlattenPtrArray, MemberNumbersOutsideOneToFourteenStop) {
    // 0 and 15 lie just outside the range on either side. The stop ends the run, so each call is
    // made inside fresh_run, which hands back the status and the printed text.
    for (const int32_t bad : {0, 15, -1}) {
        const auto o = run_state::fresh_run([&] { flatten(bad); });
        EXPECT_EQ(o.status, 4) << bad;
        EXPECT_TRUE(run_state::contains(o.out, "(ERROR RETURN FROM ROUTINE:flatten_ptr_array)")) << o.out;
        EXPECT_TRUE(run_state::contains(o.out, "Pointer Dim to large for Cflatten)")) << o.out;
    }
}

}  // namespace
