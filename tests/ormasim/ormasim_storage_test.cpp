// ormasim's coefficient storage through the hooks: the shape tables written after an
// allocation, flat positions through the views, the initial values, refill, freeing and
// allocating again, the post-simulation coefficients, the views by range and every refusal
// with its exact caller name.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ormasim_fixture.h"

namespace {

using ormasim_test::ormasim_storage_test;
using ormasim_test::records;
using run_state::contains;

using seven = std::array<int64_t, 7>;

seven dims_of(int32_t csno) {
    const auto& d = mrmgcom1::vars().csdim(csno);
    seven s{};
    for (std::size_t k = 0; k < 7; ++k) s[k] = d[k];
    return s;
}

seven mults_of(int32_t csno) {
    const auto& d = mrmgcom1::vars().csmult(csno);
    seven s{};
    for (std::size_t k = 0; k < 7; ++k) s[k] = d[k];
    return s;
}

// cssize, csdim and csmult after an allocation: beyond the rank csdim is 1 and csmult
// repeats the last argument's multiplier.
TEST_F(ormasim_storage_test, allocation_records_size_and_shape) {
    struct shape_case {
        const char* what;
        int32_t csno;
        std::vector<std::pair<int32_t, int32_t>> sizes;  // set, size
        int64_t size;
        seven dims, mults;
    };
    const std::vector<shape_case> cases = {
        {"no arguments", 1, {}, 1, {1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}},
        {"sizes 5, 3, 2", 10, {{2, 5}, {5, 3}, {1, 2}}, 30, {5, 3, 2, 1, 1, 1, 1}, {1, 5, 15, 15, 15, 15, 15}},
        {"a set and a fixed extent", 2, {{6, 4}}, 12, {4, 3, 1, 1, 1, 1, 1}, {1, 4, 4, 4, 4, 4, 4}},
        {"an empty set", 2, {{6, 0}}, 0, {0, 3, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 0}},
        {"five dimensions", 377, {{2, 2}, {5, 3}, {1, 2}}, 96, {2, 3, 2, 2, 4, 1, 1}, {1, 2, 6, 12, 24, 24, 24}},
        {"one set twice", 558, {{3, 3}}, 9, {3, 3, 1, 1, 1, 1, 1}, {1, 3, 3, 3, 3, 3, 3}},
        {"set 16 second", 739, {{1, 2}, {16, 5}}, 10, {2, 5, 1, 1, 1, 1, 1}, {1, 2, 2, 2, 2, 2, 2}},
    };
    mgincf::vars().incfrl = 0.25f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        auto& m = mrmgcom1::vars();
        for (const auto& [set, size] : c.sizes) m.ssz(set) = size;
        mgincf::vars().incfrl = 0.25f;
        mgal1c(c.csno, errmes);
        EXPECT_TRUE(m.csisallocated(c.csno));
        EXPECT_TRUE(storage.coefficients.allocated(c.csno));
        EXPECT_EQ(m.cssize(c.csno), c.size);
        EXPECT_EQ(dims_of(c.csno), c.dims);
        EXPECT_EQ(mults_of(c.csno), c.mults);
        ASSERT_EQ(static_cast<int64_t>(storage.coefficients.reals(c.csno).size()), c.size);
        for (float v : storage.coefficients.reals(c.csno)) EXPECT_EQ(v, 0.25f);
    }
}

// Every coefficient allocated, viewed and freed: the array holds as many elements as the
// model tables count for it, and its view is the member of its rank in the record of its type.
TEST_F(ormasim_storage_test, every_coefficient_allocates_views_and_frees) {
    auto& m = mrmgcom1::vars();
    for (int32_t csno = 1; csno <= 753; ++csno) {
        SCOPED_TRACE(csno);
        mgal1c(csno, errmes);
        int64_t count = 1;
        for (int32_t k = 0; k < m.csnind(csno); ++k) count *= m.ssz(m.csstn(m.csstnp(csno) + k));
        EXPECT_EQ(m.cssize(csno), count);
        const bool integer = m.cstp(csno) == "i";
        const auto size = integer ? storage.coefficients.integers(csno).size() : storage.coefficients.reals(csno).size();
        EXPECT_EQ(static_cast<int64_t>(size), count);
        const records v = view(csno);
        const int32_t rank = std::max(m.csnind(csno), 1);
        if (integer) {
            EXPECT_EQ(v.i.slot(rank).data, storage.coefficients.integers(csno).data());
        } else {
            EXPECT_EQ(v.r.slot(rank).data, storage.coefficients.reals(csno).data());
        }
        EXPECT_EQ(v.r.slot(rank).rank, rank);
    }
    for (int32_t csno = 1; csno <= 753; ++csno) mgda1c(csno, errmes);
    for (int32_t csno = 1; csno <= 753; ++csno) {
        EXPECT_FALSE(m.csisallocated(csno)) << csno;
        EXPECT_FALSE(storage.coefficients.allocated(csno)) << csno;
    }
}

// An element written through a view at (i1..in) is found at i1 + sum (ik - 1) csmult(k) of
// the array, for random small set sizes.
TEST_F(ormasim_storage_test, views_reach_the_flat_position_of_each_element) {
    std::mt19937 random(20261219);
    const std::vector<int32_t> coefficients = {2, 10, 62, 119, 235, 290, 377, 384, 408, 604, 647, 739};
    for (int round = 0; round < 4; ++round) {
        SetUp();
        auto& m = mrmgcom1::vars();
        for (int32_t s = 1; s <= ormasim_test::model_sets; ++s) m.ssz(s) = 1 + static_cast<int32_t>(random() % 4);
        for (int32_t csno : coefficients) {
            SCOPED_TRACE(csno);
            mgal1c(csno, errmes);
            const records v = view(csno);
            const int32_t rank = std::max(m.csnind(csno), 1);
            const auto& slot = v.r.slot(rank);
            ASSERT_EQ(slot.data, storage.coefficients.reals(csno).data());
            ASSERT_EQ(slot.rank, rank);
            for (int32_t k = 1; k <= rank; ++k) EXPECT_EQ(slot.extent(k), m.csdim(csno)[k - 1]);
            for (int probe = 0; probe < 5; ++probe) {
                std::vector<int64_t> at;
                int64_t flat = 0;  // from 0
                int64_t stride = 1;
                for (int32_t k = 1; k <= rank; ++k) {
                    at.push_back(1 + static_cast<int64_t>(random() % static_cast<uint32_t>(slot.extent(k))));
                    flat += (at.back() - 1) * stride;
                    stride *= slot.extent(k);
                }
                int64_t library = at[0];  // from 1, as the library counts
                for (int32_t k = 2; k <= rank; ++k) library += (at[static_cast<std::size_t>(k - 1)] - 1) * m.csmult(csno)[k - 1];
                EXPECT_EQ(library, flat + 1);
                slot.data[flat] = static_cast<float>(100 * round + probe);
                EXPECT_EQ(storage.coefficients.reals(csno)[static_cast<std::size_t>(library - 1)],
                          static_cast<float>(100 * round + probe));
            }
            mgda1c(csno, errmes);
        }
    }
}

// The integer coefficients take the initial value truncated toward zero, held within the
// 32-bit range; a value that is no number gives 0.
TEST_F(ormasim_storage_test, integer_coefficients_truncate_the_initial_value) {
    struct value_case {
        float incfrl;
        int32_t expected;
    };
    const std::vector<value_case> cases = {
        {2.7f, 2}, {-2.7f, -2}, {0.5f, 0}, {-0.5f, 0}, {7.0f, 7},
        {1e20f, std::numeric_limits<int32_t>::max()}, {-1e20f, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (int32_t csno : {3, 8, 272, 367, 368}) {
        SCOPED_TRACE(csno);
        mgal1c(csno, errmes);
        ASSERT_FALSE(storage.coefficients.integers(csno).empty());
        records v = view(csno);
        EXPECT_EQ(v.i.slot(1).data, storage.coefficients.integers(csno).data());
        EXPECT_EQ(v.r.slot(1).data, mgbas1::pointer_placeholders().tempra.data());
        for (const auto& c : cases) {
            mgincf::vars().incfrl = c.incfrl;
            mgal1cv2(false, true, csno, errmes);
            for (int32_t x : storage.coefficients.integers(csno)) EXPECT_EQ(x, c.expected) << c.incfrl;
        }
    }
}

// Allocate, refill after a set-size change (bounds kept, no table written), allocate again
// (nothing), free (tables left as they were), allocate with the new sizes.
TEST_F(ormasim_storage_test, lifecycle_of_one_coefficient) {
    auto& m = mrmgcom1::vars();
    auto& inc = mgincf::vars();
    m.ssz(2) = 2, m.ssz(5) = 2, m.ssz(1) = 3;
    inc.incfrl = 1.5f;
    mgal1c(12, errmes);
    EXPECT_EQ(m.cssize(12), 12);
    // Sizes change; a refill keeps the bounds of the allocation.
    m.ssz(1) = 5;
    storage.coefficients.reals(12)[3] = 9.0f;
    inc.incfrl = -4.0f;
    mgal1cv2(false, true, 12, errmes);
    EXPECT_EQ(storage.coefficients.reals(12).size(), 12u);
    for (float v : storage.coefficients.reals(12)) EXPECT_EQ(v, -4.0f);
    EXPECT_EQ(m.cssize(12), 12);
    EXPECT_EQ(view(12).r.slot(3).extent(3), 3);
    // Without INIT, or with the option off, a refill changes nothing.
    storage.coefficients.reals(12)[0] = 8.0f;
    mgal1cv2(false, false, 12, errmes);
    inc.incflg = 0;
    mgal1cv2(false, true, 12, errmes);
    EXPECT_EQ(storage.coefficients.reals(12)[0], 8.0f);
    inc.incflg = 1;
    // An allocated coefficient is neither allocated again nor filled.
    mgal1c(12, errmes);
    EXPECT_EQ(storage.coefficients.reals(12)[0], 8.0f);
    EXPECT_EQ(storage.coefficients.reals(12).size(), 12u);
    // Freed: the flag drops, the shape tables keep their values until the next allocation.
    mgda1c(12, errmes);
    EXPECT_FALSE(m.csisallocated(12));
    EXPECT_FALSE(storage.coefficients.allocated(12));
    EXPECT_EQ(m.cssize(12), 12);
    mgda1c(12, errmes);  // freeing a free coefficient does nothing
    mgal1c(12, errmes);
    EXPECT_EQ(m.cssize(12), 20);
    EXPECT_EQ(m.csdim(12)[2], 5);
    EXPECT_EQ(storage.coefficients.reals(12).size(), 20u);
    for (float v : storage.coefficients.reals(12)) EXPECT_EQ(v, -4.0f);
}

// With the option off, or without INIT, an allocation does not put the initial value in.
TEST_F(ormasim_storage_test, allocation_without_the_fill) {
    mgincf::vars().incfrl = 7.0f;
    mgincf::vars().incflg = 0;
    mgal1c(753, errmes);
    for (float v : storage.coefficients.reals(753)) EXPECT_NE(v, 7.0f);
    mgincf::vars().incflg = 1;
    mgal1cv2(true, false, 752, errmes);
    for (float v : storage.coefficients.reals(752)) EXPECT_NE(v, 7.0f);
    EXPECT_TRUE(mrmgcom1::vars().csisallocated(752));
}

// Every post-simulation coefficient can be freed and allocated again.
TEST_F(ormasim_storage_test, post_simulation_coefficients_free_and_allocate_again) {
    auto& m = mrmgcom1::vars();
    for (int32_t csno = 366; csno <= 406; ++csno) {
        SCOPED_TRACE(csno);
        mgal1c(csno, errmes);
        mgda1c(csno, errmes);
        EXPECT_FALSE(m.csisallocated(csno));
        EXPECT_FALSE(storage.coefficients.allocated(csno));
        m.ssz(1) = 3;
        mgal1c(csno, errmes);
        EXPECT_TRUE(storage.coefficients.allocated(csno));
        EXPECT_EQ(static_cast<int64_t>(csno == 367 || csno == 368 ? storage.coefficients.integers(csno).size()
                                                                  : storage.coefficients.reals(csno).size()),
                  m.cssize(csno));
        m.ssz(1) = ormasim_storage_test::default_size(1);
    }
}

// Views at the range boundaries: the record of the type, the member of the rank; the rest
// stay at their placeholders.
TEST_F(ormasim_storage_test, views_at_the_range_boundaries) {
    struct view_case {
        int32_t csno;
        int32_t rank;
    };
    const auto& holders = mgbas1::pointer_placeholders();
    for (const view_case& c : std::vector<view_case>{{1, 1}, {235, 4}, {300, 1}, {301, 1}, {377, 5}, {384, 5},
                                                     {600, 3}, {601, 2}, {604, 3}, {753, 1}}) {
        SCOPED_TRACE(c.csno);
        mgal1c(c.csno, errmes);
        const records v = view(c.csno);
        EXPECT_EQ(v.r.slot(c.rank).data, storage.coefficients.reals(c.csno).data());
        for (int32_t k = 1; k <= 7; ++k) {
            if (k != c.rank) {
                EXPECT_EQ(v.r.slot(k).data, holders.tempra.data() + (k - 1)) << k;
            }
            EXPECT_EQ(v.i.slot(k).data, holders.tempia.data() + (k - 1)) << k;
        }
        // A value stored through the view is seen through a later one.
        v.r.slot(c.rank).data[0] = 3.5f;
        EXPECT_EQ(view(c.csno).r.slot(c.rank).data[0], 3.5f);
    }
}

// The fixed extents of coefficients and variables against the sets the model tables give
// those arguments.
TEST_F(ormasim_storage_test, fixed_extents_must_fit_their_sets) {
    ormasim::check_fixed_extents(errmes);  // every fixed-extent set has its size
    auto& m = mrmgcom1::vars();
    m.ssz(ormasim_test::fixed_set_base + 8) = -1;  // not known yet: passes
    ormasim::check_fixed_extents(errmes);
    EXPECT_TRUE(fixed::is_blank(errmes));
    struct misfit {
        int32_t fixed_extent, size;
        std::function<void(ormasim_storage_test&)> call;
        std::vector<std::string> messages;
    };
    const std::vector<misfit> cases = {
        {3, 4, [](ormasim_storage_test& t) { mgal1c(2, t.errmes); },
         {"Set \"SET127\" has 4 elements, but this program holds coefficient \"C00002\" with exactly 3 along it."}},
        {8, 7, [](ormasim_storage_test&) { std::string e(70, ' '); ormasim::check_fixed_extents(e); },
         {"Set \"SET132\" has 7 elements", "\"C00119\" with exactly 8"}},
        {2, 3, [](ormasim_storage_test& t) { mgal1c(678, t.errmes); }, {"\"C00678\" with exactly 2"}},
        {9, 8, [](ormasim_storage_test& t) { t.storage.procedures().ssalvc(t.errmes); },
         {"Set \"SET133\" has 8 elements, but this program holds variable \"CNTalleffr\" with exactly 9 along it."}},
    };
    for (const auto& c : cases) {
        SetUp();
        mrmgcom1::vars().ssz(ormasim_test::fixed_set_base + c.fixed_extent) = c.size;
        const auto o = run_state::must_stop([&] { c.call(*this); });
        EXPECT_EQ(o.status, 1) << o.out;
        EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:CKFXSZ)")) << o.out;
        EXPECT_TRUE(contains(o.out, "E-Set size does not fit the program's storage")) << o.out;
        for (const auto& text : c.messages) EXPECT_TRUE(contains(o.out, text)) << text << "\n" << o.out;
    }
}

// Every refusal: caller name exactly as the storage hands it over, texts, exit status.
TEST_F(ormasim_storage_test, refusals_name_their_routine) {
    struct refusal {
        const char* what;
        std::function<void(ormasim_storage_test&)> call;
        int status;
        std::vector<std::string> messages;
    };
    const auto allocate_twice = [](int32_t csno) {
        return [csno](ormasim_storage_test& t) {
            t.storage.coefficients.ssal1c(true, true, csno, t.errmes);
            t.storage.coefficients.ssal1c(true, true, csno, t.errmes);
        };
    };
    const std::string twice = "%% Trying to allocate something already allocated.";
    const std::string memory = "E-Insufficient memory, or, trying to allocate something already allocated";
    std::vector<refusal> cases = {
        {"second allocation, 1..300", allocate_twice(5), 1, {"(ERROR RETURN FROM ROUTINE:SSAL1C1   )", twice, memory}},
        {"second allocation, 301..600", allocate_twice(400), 1, {"(ERROR RETURN FROM ROUTINE:SSAL1C2   )", twice, memory}},
        {"second allocation, 601..753", allocate_twice(700), 1, {"(ERROR RETURN FROM ROUTINE:SSAL1C3   )", twice, memory}},
        {"re-initialising a free coefficient", [](ormasim_storage_test& t) { mgal1cv2(false, true, 5, t.errmes); }, 4,
         {"(ERROR RETURN FROM ROUTINE:MGAL1CV2)", "E-Expect CSNO to be allocated"}},
        {"view of a free coefficient", [](ormasim_storage_test& t) { t.view(5); }, 1,
         {"%% Coeff number 5 \"C00005\" is not allocated yet are about to use it.",
          "(ERROR RETURN FROM ROUTINE:MGCTP )", "E-Coeff not allocated"}},
        {"a set without a size", [](ormasim_storage_test& t) {
             mrmgcom1::vars().ssz(18) = -1;
             mgal1c(4, t.errmes);
         }, 1, {"E-Set size should not be negative"}},
        // The size check runs on every call, a refill without the fill included.
        {"a set that lost its size before a refill", [](ormasim_storage_test& t) {
             mgal1c(700, t.errmes);  // over S2
             mrmgcom1::vars().ssz(2) = -1;
             mgal1cv2(false, false, 700, t.errmes);
         }, 1, {"E-Set size should not be negative"}},
        // The model tables count one element, the storage more than 64 bits hold.
        {"an element count beyond 64 bits", [](ormasim_storage_test& t) {
             auto& m = mrmgcom1::vars();
             m.csnind(377) = 0;
             m.ssz(1) = m.ssz(2) = m.ssz(5) = std::numeric_limits<int32_t>::max();
             t.storage.coefficients.ssal1c(true, true, 377, t.errmes);
         }, 1, {"(ERROR RETURN FROM ROUTINE:SSAL1C2   )", twice, "5014"}},
        {"more elements than memory can hold", [](ormasim_storage_test& t) {
             auto& m = mrmgcom1::vars();
             m.csnind(62) = 0;
             m.ssz(1) = m.ssz(2) = std::numeric_limits<int32_t>::max();
             t.storage.coefficients.ssal1c(true, true, 62, t.errmes);
         }, 1, {"(ERROR RETURN FROM ROUTINE:SSAL1C1   )", twice}},
    };
    // The range routine that refuses a second allocation, at the boundaries of the ranges.
    for (const auto& [csno, caller] : std::vector<std::pair<int32_t, std::string>>{
             {1, "SSAL1C1   "}, {300, "SSAL1C1   "}, {301, "SSAL1C2   "}, {600, "SSAL1C2   "},
             {601, "SSAL1C3   "}, {753, "SSAL1C3   "}}) {
        cases.push_back({"second allocation at a boundary", allocate_twice(csno), 1,
                         {"(ERROR RETURN FROM ROUTINE:" + caller + ")", twice}});
    }
    for (int32_t csno : {0, -1, 754}) {
        cases.push_back({"allocation outside the ranges",
                         [csno](ormasim_storage_test& t) { t.storage.coefficients.ssal1c(true, true, csno, t.errmes); }, 1,
                         {"(ERROR RETURN FROM ROUTINE:SSAL1C    )", "E-Unexpected CSNO"}});
        cases.push_back({"view outside the ranges",
                         [csno](ormasim_storage_test& t) {
                             records v;
                             t.storage.coefficients.ssctp(csno, v.r, v.i, t.errmes);
                         },
                         1, {"(ERROR RETURN FROM ROUTINE:SSCTP     )", "E-Unexpected CSNO"}});
    }
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const auto o = run_state::must_stop([&] { c.call(*this); });
        EXPECT_EQ(o.status, c.status) << o.out;
        for (const auto& m : c.messages) EXPECT_TRUE(contains(o.out, m)) << m << "\n" << o.out;
    }
}

// The error text is cut to, or padded to, the length of the caller's errmes.
TEST_F(ormasim_storage_test, error_texts_take_the_length_of_errmes) {
    struct length_case {
        std::size_t length;
        std::string printed, absent;
    };
    const std::vector<length_case> cases = {
        {10, "(E-Unexpect)", "Unexpected"},
        {17, "(E-Unexpected CSNO)", ""},
        {80, "(E-Unexpected CSNO)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::string e(c.length, '*');
        records v;
        const auto o = run_state::must_stop([&] { storage.coefficients.ssctp(754, v.r, v.i, e); });
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, c.printed)) << o.out;
        if (!c.absent.empty()) {
            EXPECT_FALSE(contains(o.out, c.absent)) << o.out;
        }
        EXPECT_EQ(e.size(), c.length);
        EXPECT_EQ(e, fixed::make("E-Unexpected CSNO", c.length));
    }
}

// A second allocation that is refused leaves the array with its values.
TEST_F(ormasim_storage_test, a_refused_allocation_keeps_the_array) {
    storage.coefficients.ssal1c(true, true, 400, errmes);
    storage.coefficients.reals(400)[0] = 6.0f;
    const auto o = run_state::must_stop([&] { storage.coefficients.ssal1c(true, true, 400, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(storage.coefficients.reals(400)[0], 6.0f);
}

}  // namespace
