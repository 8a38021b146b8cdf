// The memory report of the run and the text of its megabyte figures (references from a
// gfortran write of the same values), and the check that MMNZ1 is at least MMNZ.
#include "stepsolve/memory_report.h"

#include <gtest/gtest.h>

#include <string>

#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "model/memory_estimates.h"
#include "model/solution_storage.h"
#include "stepsolve/real_text.h"
#include "stepsolve/store_size_check.h"
#include "support/run_state.h"
#include "tables/run_options.h"

namespace {

using run_state::contains;

// This is 2^20, a power of two, so small whole multiples of it are exact in single precision.
constexpr float megabyte = 1048576.0f;

class RealText : public run_state::test {
protected:
    std::string errmes = fixed::blanks(70);
};

TEST_F(RealText, WrittenLeftAdjusted) {
    struct written {
        float value;
        const char* type;
        int32_t width, decimals, exponent;
        const char* text;
    };
    // 9999.996 rounds up to 10000.00, which still fits its width of 10. 123456 with one decimal
    // needs eight characters, so a width of 6 gives six asterisks, as Fortran does. The ES case
    // asks for three exponent digits.
    for (const written& w : {written{1234.5678f, "F", 10, 2, 0, "1234.57"}, written{9999.996f, "F", 10, 2, 0, "10000.00"},
                             written{1234.5678f, "ES", 12, 4, 3, "1.2346E+003"}, written{0.5f, "G", 10, 3, 0, "0.500"},
                             written{123456.0f, "F", 6, 1, 0, "******"}}) {
        SCOPED_TRACE(w.text);
        // The filler shows characters that were not overwritten: the text must come back padded
        // with blanks to its full 20, while length counts just the written part.
        std::string text(20, '#');
        int32_t length = 0;
        mgr2dnc(w.value, w.type, w.width, w.decimals, w.exponent, text, length, errmes);
        EXPECT_EQ(text, fixed::make(w.text, 20));
        EXPECT_EQ(length, static_cast<int32_t>(std::string(w.text).size()));
    }
}

// The choice of decimals goes by the value and not by its text: 9999.996 is below ten thousand and
// keeps two decimals although it prints as 10000.00, while 10000 itself takes one.
TEST_F(RealText, MegabytesTakeOneDecimalFromTenThousand) {
    EXPECT_EQ(megabytes_text(9999.996f, errmes), "10000.00");
    EXPECT_EQ(megabytes_text(10000.0f, errmes), "10000.0");
    EXPECT_EQ(megabytes_text(0.0f, errmes), "0.00");
}

TEST_F(RealText, ArgumentsRefused) {
    struct refused {
        int32_t declared, width, decimals, exponent;
        const char* type;
        const char* report;
    };
    // One argument is wrong in each case: a string of 8 for a width of 10, two decimals and one
    // exponent digit in a width of 5, and a format letter that is not known.
    for (const refused& r : {refused{8, 10, 2, 0, "F", "E-char string too small for field width"},
                             refused{10, 5, 2, 1, "E", "E-ndecimal+nexponents too big"},
                             refused{10, 10, 2, 0, "Q", "E-illegal formattype"}}) {
        SCOPED_TRACE(r.report);
        std::string text(static_cast<std::size_t>(r.declared), ' ');
        int32_t length = 0;
        // A stop is expected here, so each case gets a run of its own and its output holds one
        // report.
        const run_state::outcome o =
            run_state::fresh_run([&] { mgr2dnc(1.0f, r.type, r.width, r.decimals, r.exponent, text, length, errmes); });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(o.out, r.report)) << o.out;
    }
}

// The size of the value array, MMNZ1, is passed before that of the row array, MMNZ. Equal sizes of
// 100 pass and 99 against 100 stops, which fixes the limit.
TEST_F(RealText, ValueArrayMustNotBeShorterThanRowArray) {
    std::string errmes = fixed::blanks(70);
    EXPECT_EQ(run_state::fresh_run([&] { mgtzz1("mg", 100, 100, false, errmes); }).status, -1);
    const run_state::outcome o = run_state::fresh_run([&] { mgtzz1("mg", 99, 100, false, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "  MMNZ1 should be at least as large as MMNZ. But MMNZ=100 and MMNZ1=99.\n")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-MMNZ1 less than MMNZ")) << o.out;
}

// Figures in whole megabytes, so that every sum is exact in single precision: kept
// coefficients 3, updated ones 1, variables 1, the rest of the run 1 (tmem2) and 2 (not
// shareable), the LU solve without the store 4; the store of 2^18 entries per array takes
// 1 MB for its values and 2 MB for its two index arrays.
class MemoryReport : public run_state::test {
protected:
    void SetUp() override {
        // The base set-up comes first, so that the figures below are put into state that is
        // already prepared.
        run_state::test::SetUp();
        auto& e = mgmemwf::memory();
        e.coeffmem = 3 * megabyte;
        e.updatedcoeffmem = megabyte;
        e.variablesmem = megabyte;
        e.tmem2 = megabyte;
        e.unshareabletgmem1 = 2 * megabyte;
        e.lusolvememexcmmnz = 4 * megabyte;
        // This figure has no part in the unshared total of 15; it counts in the shared case, where
        // it competes with the LU solve for the peak.
        e.formulasmem = 5 * megabyte;
    }
    // The arguments and errmes are captured by reference, so a test changes the members first and
    // then calls this.
    run_state::outcome report() {
        return run_state::fresh_run([&] { mgtmem(args, errmes); });
    }
    // The sizes of 262144 are 2^18 entries, at four bytes 1 MB per array. The store's three arrays
    // thus add 3 MB.
    mgtmem_args args{false, 1, true, false, 262144, 262144, 262144, 1, 1, 1, true, 262144};
    std::string errmes = fixed::blanks(70);
};

constexpr const char* allocated_line =
    "  [Total memory currently allocated for Coefficients and Updated\n   Coefficients is about 0.0 and 0.0 MB "
    "respectively.]\n";

TEST_F(MemoryReport, TotalWithTheStore) {
    // 1 + 2 + 3 + 1 + 1 MB of the run and 3 + 4 MB of the LU solve.
    const run_state::outcome o = report();
    ASSERT_EQ(o.status, -1);
    // The total is 8 MB for the run plus 7 MB for the LU solve with its store, 15 in all.
    EXPECT_EQ(o.out, std::string(" \n  Total memory currently used for all arrays is approximately 15.00 megabytes.\n"
                                 "  [This includes memory relating to current values:    MMNZ=262144, MMNZ1=262144 "
                                 "and MMNZ2=262144.]\n"
                                 "  [Add about 5-10 megabytes for the memory used by the code.]\n") +
                         allocated_line);
}

TEST_F(MemoryReport, StoreNotAllocated) {
    // A size of 1 in all three counts as not allocated, and the report then says that the store is
    // left out.
    args.mmnz = args.mmnz1 = args.mmnz2 = 1;
    const run_state::outcome o = report();
    EXPECT_TRUE(contains(o.out, "  [This does NOT include memory related to MMNZ, MMNZ1 and MMNZ2. The\n"
                                "   associated arrays are not allocated.]\n"))
        << o.out;
}

TEST_F(MemoryReport, SharedMemoryUsesTheLargestSizes) {
    mgmemwf::vars().nzshm = true;
    mgmemwf::vars().csshm = true;
    mgmemwf::vars().usesol1wk = true;
    mgmemwf::vars().usemstsolwk = true;
    // The largest sizes are twice the current ones, which stay at 262144, so the report shows
    // which set it used: the text must name 524288.
    args.mmnzbig = args.mmnz1big = args.mmnz2big = 524288;
    args.lhsnzbig = 0;
    // Store 6 MB (2 values, 4 indices); shared: LU48B form (2 + 2) = 4 < 6, so 6 + 4 = 10 for the
    // LU solve; peak max(10, 5) + 2 = 12; with tmem2 13. Not shared: 8 + 6 + 4 = 18.
    const run_state::outcome o = report();
    EXPECT_TRUE(contains(o.out, "  Total memory estimate for all arrays is approximately 13.00 megabytes.\n")) << o.out;
    EXPECT_TRUE(contains(o.out, "MMNZ=524288, MMNZ1=524288 and MMNZ2=524288.]")) << o.out;
    EXPECT_TRUE(contains(o.out, "  [If memory sharing was not being used, this would be approx 18.00 megabytes.]\n"))
        << o.out;
}

TEST_F(MemoryReport, FailureTextGetsTheDetails) {
    const std::string failure = "E-Allocation failed for the nonzero store of this step, which is larger than allowed";
    // The message has 84 characters and is cut to 80 here. The report keeps the first 70 and
    // blanks the rest, so the result ends in "large".
    errmes = fixed::make(failure, 80);
    const run_state::outcome o = report();
    // The details are added to the output without stopping the run, even though errmes holds an
    // error.
    ASSERT_EQ(o.status, -1);
    EXPECT_TRUE(contains(o.out, "  [FormulasMem=5.000000 MB, LUSolveMemExcMMNZ=4.000000 MB.]\n")) << o.out;
    EXPECT_TRUE(contains(o.out, "  [LHSNZBIG=262144.]\n")) << o.out;
    EXPECT_TRUE(contains(o.out, "  In megabytes, MMNZMemUseIfShare_RMB = 3.000000,\n")) << o.out;
    EXPECT_EQ(errmes, fixed::make(failure.substr(0, 70), 80));
}

}  // namespace
