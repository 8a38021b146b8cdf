/*
 * Drives the allocation routines of the nonzero store through their action letters: 'p' for the
 * first allocation, 'd' for a resize and 'e' for a resize with extra room. A 'p' has to come
 * first, since the other two end the run on an unallocated store and a second 'p' does so as well.
 * The tests also cover take_entries, which moves the leading entries out of the store, and
 * scaled_length, the checked multiplication.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/kvbas1_variables.h"
#include "sparselu/mgmnz.h"
#include "store_fixture.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

using NonzeroStore = store_fixture::store_test;

// allmnz takes two lengths: the first is for eqrow, the second serves both eqcoef and eqcol.
TEST_F(NonzeroStore, FirstAllocationFillsTheValues) {
    mgmnz::allmnz('p', 1000, 1200, errmes);
    expect_lengths(1000, 1200, 1200);
    for (int32_t k = 1; k <= s.mmnz1; ++k) ASSERT_EQ(s.eqcoef(k), -246.123f) << k;
}

TEST_F(NonzeroStore, ResizeToOneEntryKeepsTheCount) {
    mgmnz::allmnz2('p', 10, 20, 30, errmes);
    // 7 is more than the single entry left after the resize, so the count is evidently not cut
    // down to the new length.
    s.eqnz = 7;
    mgmnz::allmnz2('d', 1, 1, 1, errmes);
    expect_lengths(1, 1, 1);
    EXPECT_EQ(s.eqnz, 7);
}

// The entries taken aside survive the reallocation that frees the one-entry arrays left in
// the store; the count is the caller's.
TEST_F(NonzeroStore, EntriesTakenAsideOutliveAReallocation) {
    mgmnz::allmnz2('p', 10, 20, 30, errmes);
    // Each array gets its own kind of value, so mixed-up arrays would show. Ten entries are
    // written but six are taken, which makes the count differ from the length.
    for (int32_t k = 1; k <= 10; ++k) {
        s.eqcoef(k) = 0.5f * static_cast<float>(k);
        s.eqrow(k) = k;
        s.eqcol(k) = 100 + k;
    }
    s.eqnz = 6;
    const mgmnz::entries kept = mgmnz::take_entries(6, errmes);
    expect_lengths(1, 1, 1);
    EXPECT_EQ(s.eqnz, 6);
    mgmnz::allmnz2('d', 40, 40, 40, errmes);
    expect_lengths(40, 40, 40);
    for (int32_t k = 1; k <= 6; ++k) {
        EXPECT_EQ(kept.coef(k), 0.5f * static_cast<float>(k)) << k;
        EXPECT_EQ(kept.row(k), k) << k;
        EXPECT_EQ(kept.col(k), 100 + k) << k;
    }
}

TEST_F(NonzeroStore, ExtraRoomKeepsHalfOfWhatWasTested) {
    mgmnz::allmnz2('p', 1, 1, 1, errmes);
    // 1.2 times 1000 is tested, 1200 entries, and half of the extra 200 is kept: 1100.
    mgmnz::allmnz2('e', 1000, 1000, 1000, errmes);
    expect_lengths(1100, 1100, 1100);
    EXPECT_EQ(s.eqcoef(1100), -246.123f);
}

// With 1.3 MB reported free, 1.2 times three arrays of 100000 words (1.44 MB) does not fit,
// 1.1 times (1.32 MB = 1289 kB) does: the store keeps 1.05 times, a single-precision
// product (1.05f is just below 1.05) truncated.
TEST_F(NonzeroStore, ExtraRoomTriesSmallerFactorsWhenMemoryIsShort) {
    mgmnz::allmnz2('p', 1, 1, 1, errmes);
    report_available(1300);
    const auto o = run_state::run([&] { mgmnz::allmnz2('e', 100000, 100000, 100000, errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out, " (ALLMNZ2 - TRY 1 did not work)\n");
    expect_lengths(104999, 104999, 104999);

    report_available(1);  // no try fits: the exact lengths, which the heap grants
    // The store still holds 104999 entries per array here, so this call also shows that 'e' can
    // shorten: it does not keep a longer present length.
    const auto exact = run_state::run([&] { mgmnz::allmnz2('e', 1000, 2000, 3000, errmes); });
    EXPECT_TRUE(contains(exact.out, "TRY 1 did not work")) << exact.out;
    EXPECT_TRUE(contains(exact.out, "TRY 2 did not work")) << exact.out;
    EXPECT_TRUE(contains(exact.out, "TRY 3 did not work")) << exact.out;
    expect_lengths(1000, 2000, 3000);
}

TEST(ScaledLength, SinglePrecisionProductTruncatedWithinTheIntegerRange) {
    struct row {
        float f;
        int32_t n;
        bool fits;
        int32_t length;
    };
    // The limit applies to the product: 1.5 * 1400000000 = 2100000000 fits, while 1.05 *
    // 2047000000 = 2149350000 is above 2147483647 and does not.
    const row rows[] = {
        {1.2f, 1000, true, 1200},         {1.1f, 1000, true, 1100},
        {1.025f, 1000, true, 1025},       {1.05f, 999, true, 1048},  // 1048.95 truncated
        {1.5f, 1400000000, true, 2100000000},
        {0.5f, 2147483647, true, 1073741824},  // the integer rounds up to 2^31 first
        {1.0f, 2147483647, false, -1},         // 2^31 itself is outside
        {1.2f, 2000000000, false, -1},    {1.05f, 2047000000, false, -1},
        {1.2f, -5, true, -6},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.f << " x " << r.n);
        // Cleared for each row, so that a problem flagged by an earlier row cannot count for this
        // one.
        kvbas1_variables::vars().intarithproblem = false;
        // Rows that do not fit expect this same -1 afterwards, so no partial or wrapped product
        // may reach the caller.
        int32_t length = -1;
        EXPECT_EQ(mgmnz::scaled_length(r.f, r.n, length), r.fits);
        EXPECT_EQ(length, r.length);
        EXPECT_EQ(kvbas1_variables::vars().intarithproblem, !r.fits);
    }
}

// Each fault ends the run with its message, before the store is touched where that is said.
TEST_F(NonzeroStore, FaultsEndTheRun) {
    struct row {
        const char* name;
        bool allocate_first;
        char action;
        int32_t n1, n2;
        const char* message;
        int status;
    };
    // Wrong arguments give status 4; an action that does not suit the state of the store gives
    // status 1.
    const row rows[] = {
        {"unknown action", true, 'x', 5, 4, "E-Unexpected ACTION", 4},
        {"rows longer than values", false, 'p', 5, 4, "E-MMNZ/MMNZ1 problem", 4},
        {"resize before any allocation", false, 'd', 1, 1, "(ERROR RETURN FROM ROUTINE:ALLMNZ2)", 1},
        {"extra room before any allocation", false, 'e', 1, 1, "(ERROR RETURN FROM ROUTINE:ALLMNZ2)", 1},
        {"second first allocation", true, 'p', 1, 1, "(ERROR RETURN FROM ROUTINE:ALLMNZ2)", 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        run_state::reset_all();
        process_exit::throw_on_exit();
        if (r.allocate_first) mgmnz::allmnz('p', 3, 3, errmes);
        const auto o = run_state::must_stop([&] { mgmnz::allmnz(r.action, r.n1, r.n2, errmes); });
        EXPECT_TRUE(contains(o.out, r.message)) << o.out;
        EXPECT_EQ(o.status, r.status);
    }
    // The loop looks only at message and status. This repeats the unknown action with lengths
    // unlike the allocated 3, so any change to the store would be visible.
    run_state::reset_all();
    process_exit::throw_on_exit();
    mgmnz::allmnz('p', 3, 3, errmes);
    run_state::must_stop([&] { mgmnz::allmnz2('x', 5, 4, 4, errmes); });
    EXPECT_EQ(s.mmnz, 3);  // an unknown action changes nothing
    EXPECT_TRUE(s.eqrow.allocated());
}

}  // namespace
