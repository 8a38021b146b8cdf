// The change arrays of ormasim's updated coefficients: allocation over the sets' sizes with
// the flags following the model tables alone, views through mgutp by range, the refusals by
// range, and freeing them all, as a run with and without shared update memory does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ormasim_fixture.h"

namespace {

using ormasim_test::ormasim_storage_test;
using run_state::contains;

struct change_view {
    mgbas1::tpcsvcrpointers r;
    mgbas1::tpcsvcdpointers d;
};

change_view change(int32_t csno, std::string& errmes) {
    change_view v;
    mgutp(csno, v.r, v.d, errmes);
    return v;
}

int64_t elements(const coefficient_storage::coefficient& c) {
    int64_t n = 1;
    for (const auto& i : c.indices) n *= i.fixed > 0 ? i.fixed : mrmgcom1::vars().ssz(i.setno);
    return n;
}

TEST_F(ormasim_storage_test, change_arrays_are_allocated_with_the_flags_of_the_model_tables) {
    auto& m = mrmgcom1::vars();
    // One coefficient marked updated without a change array, one with an array not marked.
    m.csiufm(2) = "y";
    m.csiufm(10) = "n";
    storage.coefficients.ssaluc(errmes);
    const auto table = ormasim::coefficient_table();
    for (int32_t csno : ormasim::updated_coefficients()) {
        SCOPED_TRACE(csno);
        EXPECT_TRUE(storage.coefficients.updates_allocated(csno));
        EXPECT_EQ(static_cast<int64_t>(storage.coefficients.updates(csno).size()),
                  elements(table[static_cast<std::size_t>(csno - 1)]));
        EXPECT_EQ(m.csucisallocated(csno), csno != 10);
    }
    EXPECT_TRUE(m.csucisallocated(2));
    EXPECT_FALSE(storage.coefficients.updates_allocated(2));
    int32_t flagged = 0;
    for (int32_t csno = 1; csno <= 753; ++csno) flagged += m.csucisallocated(csno) ? 1 : 0;
    EXPECT_EQ(flagged, 65);
}

// The view's member is the array's rank; nothing else of either record changes.
TEST_F(ormasim_storage_test, change_views_by_rank) {
    auto& m = mrmgcom1::vars();
    m.ssz(1) = 2, m.ssz(2) = 3, m.ssz(3) = 2, m.ssz(56) = 4;
    storage.coefficients.ssaluc(errmes);
    struct view_case {
        int32_t csno, rank;
        std::vector<int64_t> extents;
    };
    const std::vector<view_case> cases = {
        {1, 1, {1}}, {10, 3, {3, m.ssz(5), 2}}, {21, 2, {3, 2}}, {235, 4, {2, 3, 2, 2}},
        {315, 2, {4, 2}}, {327, 1, {2}}, {278, 1, {m.ssz(78)}},
    };
    const auto& holders = mgbas1::pointer_placeholders();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csno);
        const change_view v = change(c.csno, errmes);
        EXPECT_EQ(v.r.slot(c.rank).data, storage.coefficients.updates(c.csno).data());
        for (std::size_t k = 0; k < c.extents.size(); ++k) {
            EXPECT_EQ(v.r.slot(c.rank).extent(static_cast<int32_t>(k) + 1), c.extents[k]);
        }
        for (int32_t k = 1; k <= 7; ++k) {
            if (k != c.rank) {
                EXPECT_EQ(v.r.slot(k).data, holders.tempra.data() + (k - 1));
            }
            EXPECT_EQ(v.d.slot(k).data, holders.tempda.data() + (k - 1));
        }
        v.r.slot(c.rank).data[0] = 2.5f;
        EXPECT_EQ(storage.coefficients.updates(c.csno)[0], 2.5f);
    }
    EXPECT_TRUE(fixed::is_blank(errmes));
}

// Shared update memory: allocated before each update phase, freed at the end of each reads
// and formulas; a free before any allocation is harmless, a set-size change between two
// allocations without a free keeps the bounds, one after a free takes the new size.
TEST_F(ormasim_storage_test, change_arrays_through_the_steps) {
    auto& m = mrmgcom1::vars();
    struct event {
        const char* what;
        std::function<void(ormasim_storage_test&)> act;
        bool allocated;  // change array of coefficient 39 (over S1)
        int64_t size;
        bool flag;
    };
    const std::vector<event> events = {
        {"free before anything", [](ormasim_storage_test& t) { t.storage.coefficients.ssdauc(); }, false, 0, false},
        {"allocate", [](ormasim_storage_test& t) { t.storage.coefficients.ssaluc(t.errmes); }, true, 2, true},
        {"S1 grows, allocate again", [](ormasim_storage_test& t) {
             mrmgcom1::vars().ssz(1) = 5;
             t.storage.coefficients.ssaluc(t.errmes);
         }, true, 2, true},
        {"free", [](ormasim_storage_test& t) { t.storage.coefficients.ssdauc(); }, false, 0, false},
        {"free again", [](ormasim_storage_test& t) { t.storage.coefficients.ssdauc(); }, false, 0, false},
        {"allocate with the new size", [](ormasim_storage_test& t) { t.storage.coefficients.ssaluc(t.errmes); }, true, 5, true},
    };
    m.ssz(1) = 2;
    m.csucisallocated(700) = true;  // a flag without an array is cleared as well
    for (const auto& e : events) {
        SCOPED_TRACE(e.what);
        e.act(*this);
        EXPECT_EQ(storage.coefficients.updates_allocated(39), e.allocated);
        EXPECT_EQ(static_cast<int64_t>(storage.coefficients.updates(39).size()), e.size);
        EXPECT_EQ(m.csucisallocated(39), e.flag);
        EXPECT_FALSE(m.csucisallocated(700));
        // A view of a freed array has no storage and no error.
        const change_view v = change(39, errmes);
        EXPECT_EQ(v.r.slot(1).data == nullptr, !e.allocated);
    }
}

// Every coefficient without a change array stops in the routine of its range.
TEST_F(ormasim_storage_test, change_views_refuse_coefficients_without_change_arrays) {
    struct refusal {
        std::vector<int32_t> csnos;
        std::string caller;
    };
    const std::vector<refusal> cases = {
        {{2, 9, 47, 300}, "(ERROR RETURN FROM ROUTINE:SSUTP1    )"},
        {{301, 316, 600}, "(ERROR RETURN FROM ROUTINE:SSUTP2    )"},
        {{601, 753}, "(ERROR RETURN FROM ROUTINE:SSUTP3    )"},
        {{0, -1, 754}, "(ERROR RETURN FROM ROUTINE:SSUTP     )"},
    };
    for (const auto& c : cases) {
        for (int32_t csno : c.csnos) {
            SCOPED_TRACE(csno);
            SetUp();
            // Marked updated in the model tables all the same: the storage decides.
            if (csno >= 1 && csno <= 753) mrmgcom1::vars().csiufm(csno) = "y";
            storage.coefficients.ssaluc(errmes);
            mgbas1::tpcsvcrpointers r;
            const auto o = run_state::must_stop([&] { storage.coefficients.ssutp(csno, r, errmes); });
            EXPECT_EQ(o.status, 1) << o.out;
            EXPECT_TRUE(contains(o.out, c.caller)) << o.out;
            EXPECT_TRUE(contains(o.out, "E-Unexpected CSNO")) << o.out;
        }
    }
}

}  // namespace
