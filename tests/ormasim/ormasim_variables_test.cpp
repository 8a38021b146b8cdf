// The solution arrays of ormasim's variables: allocation of the 280 arrays over the sets'
// sizes, views by rank through mgvtp, freeing and allocating again, and the numbers that
// have no array.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ormasim_fixture.h"

namespace {

using ormasim_test::ormasim_storage_test;
using ormasim_test::records;
using run_state::contains;

records variable_view(int32_t vcno, std::string& errmes) {
    records v;
    mgvtp(vcno, v.r, v.d, v.i, v.c, errmes);
    return v;
}

TEST_F(ormasim_storage_test, variables_are_allocated_viewed_and_freed) {
    auto& m = mrmgcom1::vars();
    m.ssz(1) = 3, m.ssz(2) = 4, m.ssz(3) = 2;
    storage.variables.ssalvc(errmes);
    int32_t allocated = 0;
    for (int32_t v = 1; v <= 291; ++v) allocated += storage.variables.allocated(v) ? 1 : 0;
    EXPECT_EQ(allocated, 280);
    for (int32_t v : {7, 8, 21, 22, 33, 34, 131, 139, 140, 145, 220}) EXPECT_FALSE(storage.variables.allocated(v)) << v;

    struct view_case {
        int32_t vcno, rank;
        std::vector<int64_t> extents;
    };
    const std::vector<view_case> cases = {
        {1, 2, {4, 3}}, {68, 1, {1}}, {123, 4, {2, 4, 3, 3}}, {152, 2, {1, 3}},
        {261, 2, {3, 2}}, {285, 2, {3, 9}}, {287, 2, {7, 3}}, {169, 2, {3, m.ssz(16)}},
    };
    const auto& holders = mgbas1::pointer_placeholders();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vcno);
        const records v = variable_view(c.vcno, errmes);
        EXPECT_EQ(v.r.slot(c.rank).data, storage.variables.values(c.vcno).data());
        for (std::size_t k = 0; k < c.extents.size(); ++k) {
            EXPECT_EQ(v.r.slot(c.rank).extent(static_cast<int32_t>(k) + 1), c.extents[k]);
        }
        for (int32_t k = 1; k <= 7; ++k) {
            if (k != c.rank) {
                EXPECT_EQ(v.r.slot(k).data, holders.tempra.data() + (k - 1));
            }
        }
    }
    // Sizes change: a second allocation keeps the bounds; after freeing the views have no
    // storage, and the next allocation takes the new sizes.
    m.ssz(1) = 5;
    storage.variables.ssalvc(errmes);
    EXPECT_EQ(storage.variables.values(1).size(), 12u);
    storage.variables.ssdavc();
    storage.variables.ssdavc();
    EXPECT_EQ(variable_view(1, errmes).r.slot(2).data, nullptr);
    storage.variables.ssalvc(errmes);
    EXPECT_EQ(storage.variables.values(1).size(), 20u);
    EXPECT_EQ(variable_view(1, errmes).r.slot(2).extent(2), 5);
}

TEST_F(ormasim_storage_test, numbers_without_an_array_are_refused) {
    for (int32_t vcno : {7, 145, 220, 0, -1, 292}) {
        SCOPED_TRACE(vcno);
        SetUp();
        const auto o = run_state::must_stop([&] { variable_view(vcno, errmes); });
        EXPECT_EQ(o.status, 1) << o.out;
        EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:SSVTP     )")) << o.out;
        EXPECT_TRUE(contains(o.out, "E-Unexpected VCNO")) << o.out;
    }
}

}  // namespace
