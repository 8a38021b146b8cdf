/*
 * Fills the nonzero store with entries whose values follow from their index, asks mgsvramnz to
 * lengthen its arrays, and checks the resulting lengths, contents, failure counters, messages and
 * exit status. Free memory, rate and debug flags are shared program state, so the cases that need
 * them set them between filling the store and making the call. When nothing fits, a call for
 * lu48bg ends the run, while one for lu48ag turns on compression and leaves the store alone,
 * unless debug flag 134 is set. The last test covers mgsvraeqcol, which shortens the column array.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "sparselu/mgmnz.h"
#include "store_fixture.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

// The store with recognisable entries.
class StoreGrowth : public store_fixture::store_test {
protected:
    // Changed by the growth routine: false after a growth, still true when the analysis is sent to
    // compression instead. The table loops do not set it again between rows.
    bool notdone = true;

    // eqrow of `rows`, eqcoef of `coefs`, eqcol of `cols` entries, each entry k holding k
    // (eqcoef k + 0.5).
    void fill_store(int32_t rows, int32_t coefs, int32_t cols) {
        mgmnz::allmnz2('p', rows, coefs, cols, errmes);
        for (int32_t k = 1; k <= rows; ++k) s.eqrow(k) = k;
        for (int32_t k = 1; k <= coefs; ++k) s.eqcoef(k) = static_cast<float>(k) + 0.5f;
        for (int32_t k = 1; k <= cols; ++k) s.eqcol(k) = -k;
        // The count is not tied to the lengths filled above; an odd value shows whether a later
        // call leaves it alone.
        s.eqnz = 17;
    }
    // The arguments are how many old entries must survive, not the present lengths. A failed
    // ASSERT leaves only this helper, so the calling test goes on with its next check.
    void expect_entries_kept(int32_t rows, int32_t coefs, int32_t cols) {
        for (int32_t k = 1; k <= rows; ++k) ASSERT_EQ(s.eqrow(k), k);
        for (int32_t k = 1; k <= coefs; ++k) ASSERT_EQ(s.eqcoef(k), static_cast<float>(k) + 0.5f);
        for (int32_t k = 1; k <= cols; ++k) ASSERT_EQ(s.eqcol(k), -k);
        EXPECT_EQ(s.eqnz, 17);
    }
    void set_rate(const char* rate) { fixed::assign(kvbas1_variables::vars().increasemmnzratelu48, rate); }
    std::string rate() const { return std::string(fixed::trim(kvbas1_variables::vars().increasemmnzratelu48)); }
    // Not trimmed, unlike rate(). The tests compare it only with "yes", and the table that sets it
    // pads "no " to the same three characters.
    std::string compression() const { return kvbas1_variables::vars().compresslu48a; }
    // For calls expected to return, whose outcome has status -1. Calls that must end the run go
    // through run_state::must_stop and give status 1 or 4.
    run_state::outcome grow(const char* caller, const char* dowhich, bool trymore, int32_t n) {
        return run_state::run([&] { mgmnz::mgsvramnz(caller, dowhich, trymore, n, notdone, errmes); });
    }
};

// Each rate's first try at a million fits; the store keeps the rate's share of it.
TEST_F(StoreGrowth, EachRateTestsAndKeepsItsOwnLength) {
    struct row {
        const char* rate;
        bool trymore;
        int32_t kept;
    };
    const row rows[] = {{"veryfast", true, 1500000}, {"medium", true, 1100000}, {"fast", true, 1250000},
                        {"slow", true, 1000000},      {"veryfast", false, 1000000}, {"fast", false, 1000000}};
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.rate << (r.trymore ? " trying more" : " one try"));
        // The fixture is set up once per test, not once per row, so the loop resets the program
        // state itself. Throwing exits are turned on again after the reset, and the store is
        // filled last.
        run_state::reset_all();
        process_exit::throw_on_exit();
        fill_store(1000, 1000, 1000);
        set_rate(r.rate);
        const auto o = grow("lu48bg", "3", r.trymore, 1000000);
        EXPECT_EQ(o.status, -1);
        EXPECT_EQ(o.out, "");
        EXPECT_FALSE(notdone);
        expect_lengths(r.kept, r.kept, r.kept);
        expect_entries_kept(1000, 1000, 1000);
        // Entry 1001 is the first one past the old contents and r.kept is the last of the new
        // length, so these two checks bracket the part that the growth filled.
        EXPECT_EQ(s.eqcoef(1001), -123.123f);
        EXPECT_EQ(s.eqcoef(r.kept), -123.123f);
        EXPECT_EQ(s.numnwalnz, 1);
        EXPECT_EQ(rate(), r.rate);
    }
}

// "fr" leaves eqcol alone however short; an array as long as the kept length keeps its own.
TEST_F(StoreGrowth, ValuesAndRowsOnlyEachAtLeastItsOwnLength) {
    fill_store(800, 1000, 5);
    // The address is compared after the call: equal lengths alone would not show that eqcol was
    // spared a reallocation.
    const int32_t* columns = s.eqcol.data();
    set_rate("medium");
    // 900 lies between the lengths of eqrow and eqcoef, so one call shows both cases: eqrow grows
    // from 800 to 990, while eqcoef stays at 1000 because 990 would be shorter.
    const auto o = grow("lu48bg", "fr", true, 900);
    EXPECT_EQ(o.status, -1);
    expect_lengths(990, 1000, 5);  // tested at 1080, kept at 990
    EXPECT_EQ(s.eqcol.data(), columns);
    expect_entries_kept(800, 1000, 5);
    EXPECT_EQ(s.numnwalnz, 1);
}

// 1300 kB free: 1.2 times (120000 words, 1.42 MB added to three arrays of 1000) does not
// fit, 1.1 times does, and the store keeps 1.05 times (a single-precision product).
TEST_F(StoreGrowth, ShortMemoryTakesTheNextMultiplier) {
    fill_store(1000, 1000, 1000);
    set_rate("medium");
    // 1300 kB is 1331200 bytes. At 4 bytes a word, 1.2 times needs 3 * 4 * (120000 - 1000) =
    // 1428000 more bytes and 1.1 times needs 3 * 4 * (110000 - 1000) = 1308000, so the limit falls
    // between the two tries.
    report_available(1300);
    const auto o = grow("lu48bg", "3", true, 100000);
    EXPECT_EQ(o.out, " (MGSVRAMNZ - TRY 1 did not work)\n");
    expect_lengths(104999, 104999, 104999);
    expect_entries_kept(1000, 1000, 1000);
    EXPECT_EQ(s.numtry1fails, 1);
    EXPECT_EQ(s.numtry2fails, 0);
    EXPECT_EQ(s.numnwalnz, 1);
}

// 1200 kB free (room for 103400 words): the three multipliers of "veryfast" fail, the
// tries start again below the last failure, twice, until 1.0333 times fits.
TEST_F(StoreGrowth, FailedTriesStartAgainWithSmallerMultipliers) {
    fill_store(1000, 1000, 1000);
    // 1200 * 1024 = 1228800 bytes, at 12 bytes for one more entry in all three arrays, gives
    // 102400 entries; the 1000 already held make it 103400.
    report_available(1200);
    const auto o = grow("lu48bg", "3", true, 100000);
    EXPECT_EQ(o.status, -1);
    // The third failure of the first round appears as the "Trying 115000" line, not as a TRY 3
    // line, and numtry3fails stays 0 to match.
    EXPECT_EQ(o.out,
              " (MGSVRAMNZ - TRY 1 did not work)\n"
              " (MGSVRAMNZ - TRY 2 did not work)\n"
              "  [Trying 115000 failed. Trying smaller values.]\n"
              " (MGSVRAMNZ - TRY 1 did not work)\n"
              "  [Trying 105000 failed. Trying smaller values.]\n");
    EXPECT_EQ(s.numtry1fails, 2);
    EXPECT_EQ(s.numtry2fails, 1);
    EXPECT_EQ(s.numtry3fails, 0);
    // A range, not an exact length, because the last multiplier is a fraction near 1.0333 applied
    // in single precision. The upper bound is the room worked out from the reported memory.
    EXPECT_GE(s.mmnz, 103300);
    EXPECT_LE(s.mmnz, 103400);
    expect_lengths(s.mmnz, s.mmnz, s.mmnz);
    expect_entries_kept(1000, 1000, 1000);
}

// No try fits: the analysis is told to compress, the store stays as it was.
TEST_F(StoreGrowth, AnalysisCompressesWhenTheStoreCannotGrow) {
    fill_store(1000, 1000, 1000);
    report_available(1);
    // The trailing blanks are deliberate input: a caller's name padded like fixed-length text must
    // still be recognised as the analysis.
    const auto o = grow("lu48ag  ", "3", true, 100000);
    EXPECT_EQ(o.status, -1);
    EXPECT_TRUE(notdone);
    EXPECT_TRUE(contains(o.out, "\n  %%INFORMATION. Could not increase MMNZ etc because\n"
                                "      of insufficient memory.\n  \n"
                                "   Instead turning on compression within LU48AG and\n  \n"
                                "      continuing with the same MMNZ etc values.\n"))
        << o.out;
    EXPECT_EQ(compression(), "yes");
    expect_lengths(1000, 1000, 1000);
    expect_entries_kept(1000, 1000, 1000);
    // Only growths that took place are counted: the successful cases above leave 1, this one
    // leaves 0.
    EXPECT_EQ(s.numnwalnz, 0);
}

// Earlier trouble makes the analysis compress at once.
TEST_F(StoreGrowth, AnalysisCompressesAtOnceAfterEarlierTrouble) {
    struct row {
        int32_t try1, try2, growths;
        bool debug138;
        const char* compress;
        const char* reason;  // nullptr: the store grows
    };
    // Two first-try failures with one second-try failure are enough to compress, and so are four
    // growths, while one failure of each with three growths still grows. The last two rows exceed
    // both limits yet grow, because debug flag 138 is on or compression is already "yes".
    const row rows[] = {
        {2, 1, 0, false, "no ", "Looks like cannot increase MMNZ etc much more"},
        {1, 1, 4, false, "few", "Have increased MMNZ etc a few times before"},
        {1, 1, 3, false, "no ", nullptr},
        {2, 1, 4, true, "no ", nullptr},
        {2, 1, 4, false, "yes", nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.try1 << " " << r.try2 << " " << r.growths << " " << r.debug138 << " "
                                        << r.compress);
        run_state::reset_all();
        process_exit::throw_on_exit();
        fill_store(10, 10, 10);
        s.numtry1fails = r.try1;
        s.numtry2fails = r.try2;
        s.numnwalnz = r.growths;
        mgdebg::debg(138) = r.debug138 ? 1 : 0;
        fixed::assign(kvbas1_variables::vars().compresslu48a, r.compress);
        // 20 is more than the present 10, so the request itself is valid and the outcome depends
        // on the counters, the flag and the setting.
        const auto o = grow("lu48ag", "3", true, 20);
        if (r.reason != nullptr) {
            EXPECT_EQ(o.out, std::string(" \n  %%INFORMATION. ") + r.reason +
                                 ". So, \n      instead of increasing MMNZ etc,\n"
                                 "     are turning on compression within LU48AG and\n"
                                 "      continuing with the same MMNZ etc values.\n");
            EXPECT_TRUE(notdone);
            EXPECT_EQ(compression(), "yes");
            expect_lengths(10, 10, 10);
        } else {
            EXPECT_FALSE(notdone);
            // No rate is set after the reset, and the default keeps 1.5 times the request, as
            // "veryfast" does: 20 * 1.5 = 30.
            EXPECT_EQ(s.mmnz, 30);
        }
    }
}

// Near the largest integer the rate is lowered; with no memory for it the analysis
// compresses (nothing of that size is ever allocated here).
TEST_F(StoreGrowth, RateLoweredNearTheLargestInteger) {
    struct row {
        const char* rate;
        int32_t n;
        const char* lowered;
    };
    // For scale, 1.2 * 1800000000 = 2160000000 is above 2147483647, while 1.2 * 1650000000 =
    // 1980000000 is below it. The first request ends at "slow" and the second at "medium", whose
    // first multiplier is 1.2.
    const row rows[] = {{"veryfast", 1800000000, "slow"}, {"fast", 1650000000, "medium"},
                        {"medium", 1650000000, nullptr}, {"fast", 1600000000, nullptr}};
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.rate << " " << r.n);
        run_state::reset_all();
        process_exit::throw_on_exit();
        fill_store(10, 10, 10);
        report_available(1);
        set_rate(r.rate);
        const auto o = grow("lu48ag", "3", true, r.n);
        EXPECT_EQ(o.status, -1);
        EXPECT_TRUE(notdone);
        EXPECT_EQ(rate(), r.lowered != nullptr ? r.lowered : r.rate);
        const std::string change = std::string("\n  Are setting INCREASE_MMNZ \n   to \"") +
                                   (r.lowered != nullptr ? r.lowered : "") + "\" since new minimum value " +
                                   std::to_string(r.n) + " for MMNZ\n    is close to the largest value 2147483647 allowed.";
        EXPECT_EQ(contains(o.out, change), r.lowered != nullptr) << o.out;
        // Comparing with the flag tests both directions: the marker must appear when the rate is
        // lowered and be absent when it is kept.
        EXPECT_EQ(contains(o.out, "kvd5.5.2.2"), r.lowered != nullptr) << o.out;
        // "slow" makes one try; the others try their multipliers first
        EXPECT_EQ(contains(o.out, "TRY 1 did not work"), std::string(rate()) != "slow") << o.out;
        expect_lengths(10, 10, 10);
    }
}

// Bad arguments or settings end with status 4, lack of memory with status 1. The message is
// searched for within the output, so other text may surround it.
TEST_F(StoreGrowth, FaultsEndTheRun) {
    struct row {
        const char* name;
        const char* caller;
        const char* dowhich;
        int32_t n;
        const char* rate;
        int debug;
        // A negative value leaves the memory report as the reset set it; likewise a debug value of
        // 0 sets no flag.
        int64_t available_kb;
        const char* message;
        int status;
    };
    // The store holds 10 entries per array, so a request for 10 is refused: a growth must ask for
    // more than the present length. The last row differs from the one before in its caller and
    // flag 134, which takes away the way out through compression.
    const row rows[] = {
        {"selector", "lu48bg", "x", 50, "veryfast", 0, -1, "(E-Unexpected DOWHICH: x)", 4},
        {"zero request", "lu48bg", "3", 0, "veryfast", 0, -1, " NewMinValue=0\n", 4},
        {"request of the present length", "lu48bg", "fr", 10, "veryfast", 0, -1,
         " NewMinValue=10, TestVal=10\n", 4},
        {"rate", "lu48bg", "3", 50, "sluggish", 0, -1, "(E-Unexpected value of IncreaseMMNZRateLU48: sluggish", 4},
        {"no memory for the factorisation", "lu48bg", "3", 100000, "veryfast", 0, 1,
         "(ERROR RETURN FROM ROUTINE:MGSVRAMNZ)", 1},
        {"no memory, compression suppressed", "lu48ag", "3", 100000, "veryfast", 134, 1,
         "(ERROR RETURN FROM ROUTINE:MGSVRAMNZ)", 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        run_state::reset_all();
        process_exit::throw_on_exit();
        fill_store(10, 10, 10);
        set_rate(r.rate);
        if (r.debug != 0) mgdebg::debg(r.debug) = 1;
        if (r.available_kb >= 0) report_available(r.available_kb);
        const auto o = run_state::must_stop([&] { mgmnz::mgsvramnz(r.caller, r.dowhich, true, r.n, notdone, errmes); });
        EXPECT_TRUE(contains(o.out, r.message)) << o.out;
        EXPECT_EQ(o.status, r.status);
    }
}

// The new length may equal the present one, which is still reported as a reallocation, but may not
// exceed it. Only eqcol changes; the other two arrays keep their 10 entries.
TEST_F(StoreGrowth, ColumnsShortened) {
    fill_store(10, 10, 10);
    auto o = run_state::run([&] { mgmnz::mgsvraeqcol(10, errmes); });
    EXPECT_EQ(o.out, "   [MGSVRAEQCOL. Reallocating MMNZ2 from 10 down to 10.]\n");
    expect_entries_kept(10, 10, 10);
    o = run_state::run([&] { mgmnz::mgsvraeqcol(4, errmes); });
    expect_lengths(10, 10, 4);
    expect_entries_kept(10, 10, 4);
    // 5 is below the original 10 but above the present 4, so the limit is the current length and
    // not the first one.
    o = run_state::must_stop([&] { mgmnz::mgsvraeqcol(5, errmes); });
    EXPECT_TRUE(contains(o.out, "(E-NewValue,DimOrig problem)")) << o.out;
}

}  // namespace
