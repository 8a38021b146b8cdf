/*
 * Tests how arithmetic problems are detected, described and reported. Problems come from two
 * sources: the processor's floating-point flags, raised on purpose by small helpers, and
 * intarithproblem, which the guarded operations kvintop and kvrintop set. Later tests pass these
 * to the reporting routines and compare the printed text, the message in errmes and the count of
 * problems. Calls that may end the run go through run(), where a status of -1 is expected when the
 * call returns and 1 or 4 when it stops the run.
 */
#include "statements/arithmetic_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/units.h"
#include "files/unit_pool.h"
#include "statements/aritherror.h"
#include "support/child.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using run_state::run;

// Operands the compiler cannot see through, so the operations happen at run time, and a
// result that must be stored before the next call.
volatile float big = 3.0e38f;
volatile float zero = 0.0f;
volatile float one = 1.0f;
volatile float sink = 0.0f;

// 3.0e38 times 10 is beyond the largest float, about 3.4e38.
void raise_overflow() { sink = big * 10.0f; }
// A nonzero numerator is needed here: 1/0 raises the division flag, whereas 0/0 below counts as an
// invalid operation.
void raise_division_by_zero() { sink = one / zero; }
void raise_invalid() { sink = zero / zero; }

// The fixture clears the processor's arithmetic flags before and after each test.
class ArithmeticChecks : public run_state::dir_test {
protected:
    kvbas1_variables::variables& v() { return kvbas1_variables::vars(); }
    // Blank means no error so far. Tests that call a routine again after a message blank it first,
    // since text left here can make a routine return at once, as mgier does.
    std::string errmes = fixed::blanks(100);
};

TEST_F(ArithmeticChecks, FlagsNamedInOrderAndCleared) {
    struct problem_case {
        std::vector<void (*)()> raise;
        std::string description;
    };
    // The last two rows raise the flags in another order than the text lists them: the description
    // follows a fixed order, overflow, division, invalid, and not the order of events.
    const std::vector<problem_case> cases{
        {{raise_overflow}, "arithmetic overflow"},
        {{raise_division_by_zero}, "division by zero"},
        {{raise_invalid}, "invalid operation"},
        {{raise_invalid, raise_overflow}, "arithmetic overflow, invalid operation"},
        {{raise_invalid, raise_division_by_zero, raise_overflow},
         "arithmetic overflow, division by zero, invalid operation"},
    };
    for (const problem_case& c : cases) {
        SCOPED_TRACE(c.description);
        for (const auto raise : c.raise) raise();
        bool isprob = false;
        std::string prbdsc = fixed::blanks(78);
        kvaprb(true, isprob, prbdsc, errmes);
        EXPECT_TRUE(isprob);
        // The result fills its whole width, so the expected text is padded to 78 as well.
        EXPECT_EQ(prbdsc, fixed::make(c.description, 78));
        // Cleared: the next test finds nothing and leaves the description alone.
        std::string untouched = "untouched";
        kvaprb(true, isprob, untouched, errmes);
        EXPECT_FALSE(isprob);
        EXPECT_EQ(untouched, "untouched");
    }

    // Without reset the flags stay for the next test; the description is cut to its text.
    raise_overflow();
    raise_division_by_zero();
    raise_invalid();
    bool isprob = false;
    // Twenty-five characters hold "arithmetic overflow, " (21) and the first four of "division".
    std::string shorter = fixed::blanks(25);
    kvaprb(false, isprob, shorter, errmes);
    EXPECT_EQ(shorter, "arithmetic overflow, divi");
    std::string again = fixed::blanks(78);
    // Finding all three again shows that the call with false left the flags up; this one, with
    // true, takes them down.
    kvaprb(true, isprob, again, errmes);
    EXPECT_TRUE(isprob);
    EXPECT_EQ(fixed::trim(again), "arithmetic overflow, division by zero, invalid operation");
}

// A result outside the 32-bit range comes back as 1 with intarithproblem set, so the flag and not
// the value tells the caller that something went wrong.
TEST_F(ArithmeticChecks, GuardedIntegerOperations) {
    constexpr int32_t max = std::numeric_limits<int32_t>::max();
    constexpr int32_t min = std::numeric_limits<int32_t>::min();
    struct int_case {
        char op;
        int32_t a, b;
        int32_t result;  // 1 with the flag set when overflow
        bool overflow;
    };
    // The rows sit on both sides of the limits: 46341 * 46340 is 2147441940 and fits, while 46341
    // * 46341 is 2147488281 and does not. The lower limit itself is a valid result, as in -65536 *
    // 32768. A negative power is truncated, so 3 to the -2 gives 0, and 0 to the -1 has no value
    // and sets the flag. Division is not offered: 6 / 3 gives 1 with the flag set.
    const std::vector<int_case> cases{
        {'+', max, 1, 1, true},
        {'+', max - 1, 1, max, false},
        {'-', -max, 1, min, false},
        {'-', min, 1, 1, true},
        {'*', 46341, 46340, 2147441940, false},
        {'*', 46341, 46341, 1, true},
        {'*', -65536, 32768, min, false},
        {'^', 2, 30, 1073741824, false},
        {'^', 2, 31, 1, true},
        {'^', -2, 31, min, false},
        {'^', 3, 20, 1, true},
        {'^', 7, 0, 1, false},
        {'^', 0, 0, 1, false},
        {'^', 0, 5, 0, false},
        {'^', 0, -1, 1, true},
        {'^', 1, -7, 1, false},
        {'^', -1, -3, -1, false},
        {'^', -1, 1000000000, 1, false},
        {'^', 3, -2, 0, false},
        {'/', 6, 3, 1, true},
    };
    for (const int_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + c.op + std::to_string(c.b));
        // Needed before each row, because a flag left by an overflowing row would make the next
        // operation return 1 without computing.
        v().intarithproblem = false;
        EXPECT_EQ(kvintop(c.op, c.a, c.b), c.result);
        EXPECT_EQ(v().intarithproblem, c.overflow);
    }
    // While the flag is set nothing is computed.
    v().intarithproblem = true;
    EXPECT_EQ(kvintop('+', 2, 3), 1);
    // The guard itself leaves the floating-point flags alone (0 to a negative power).
    v().intarithproblem = false;
    kvintop('^', 0, -1);
    // Starts as true so that the final check proves kvaprb wrote false.
    bool isprob = true;
    std::string prbdsc = fixed::blanks(78);
    kvaprb(true, isprob, prbdsc, errmes);
    EXPECT_FALSE(isprob);
}

// The result is computed as a real and then cut toward zero: 2.9 - 1 = 1.9 gives 1, and -2.9 - 1 =
// -3.9 gives -3.
TEST_F(ArithmeticChecks, RealOperationsTruncatedWithinTheInstallationRange) {
    struct real_case {
        char op;
        float real1;
        int32_t int2;
        int32_t result;
        bool overflow;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Floats just below 2^31 are 128 apart, so 2147483520 is followed directly by 2147483648, and
    // no float falls between the accepted and the refused rows. Infinity and NaN are refused like
    // values that are too large. Fractions vanish in the cut: 2 to the -1 is 0.5 and gives 0, and
    // -2.5 cubed is -15.625 and gives -15.
    const std::vector<real_case> cases{
        {'-', 2.9f, 1, 1, false},
        {'-', -2.9f, 1, -3, false},
        {'*', 3.0e9f, 1, 1, true},
        {'+', 2147483520.0f, 0, 2147483520, false},  // the largest float below 2^31
        {'+', 2147483648.0f, 0, 1, true},
        {'+', -2147483520.0f, 0, -2147483520, false},
        {'+', -2147483648.0f, 0, 1, true},  // the range stops at -2147483647
        {'+', 1.0e30f, 0, 1, true},         // beyond 64 bits as well
        {'+', -1.0e30f, 0, 1, true},
        {'+', inf, 0, 1, true},
        {'+', std::nanf(""), 0, 1, true},
        {'^', 2.0f, 10, 1024, false},
        {'^', 2.0f, -1, 0, false},
        {'^', -2.5f, 3, -15, false},
        {'^', 10.0f, 10, 1, true},
        {'^', 1.23f, 48, 20675, false},  // one factor at a time: squaring gives 20674
        {'^', 0.5f, -20, 1048576, false},
        {'^', -1.0f, 2147483647, -1, false},
        {'^', 0.0f, 5, 0, false},
    };
    for (const real_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.real1) + c.op + std::to_string(c.int2));
        v().intarithproblem = false;
        EXPECT_EQ(kvrintop(c.op, c.real1, c.int2, errmes), c.result);
        EXPECT_EQ(v().intarithproblem, c.overflow);
    }
    // With the flag already up, 5 + 3 is not computed and 1 comes back, without any message.
    v().intarithproblem = true;
    EXPECT_EQ(kvrintop('+', 5.0f, 3, errmes), 1);
    EXPECT_TRUE(fixed::is_blank(errmes));
    m_ieee::reset_ieee();  // 1/inf and NaN arithmetic above may have raised flags

    v().intarithproblem = false;
    // An unknown operator ends the run with status 4 here, whereas kvintop above answers '/' by
    // setting its flag.
    const auto o = run([&] { kvrintop('%', 1.0f, 1, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Unexpected OpType: %")) << o.out;
}

// With no flag raised, the check must be invisible: no output, no count and no message, so it can
// follow any statement.
TEST_F(ArithmeticChecks, NothingFoundChangesNothing) {
    const auto o = run([&] { kvaprw(" before calculating formula", "", errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(v().numberarithmeticproblemsfound, 0);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(ArithmeticChecks, WarningsPrintedForTheFirstTwentyProblems) {
    // Turns a problem into a warning: the message starts with W- and the call returns. The tests
    // that leave this setting alone see the run treat problems as fatal.
    v().arithmeticproblemfatal = false;
    const std::string before = " before calculating formula for coefficient \"X\"";
    // Round 21 shows what the limit of twenty covers. Printing stops, but the count still rises
    // and errmes still receives the warning.
    for (int k = 1; k <= 21; ++k) {
        SCOPED_TRACE(k);
        raise_overflow();
        errmes = fixed::blanks(100);
        const auto o = run([&] { kvaprw(before, "at line 3 in the MIR file", errmes); });
        EXPECT_EQ(o.status, -1);
        EXPECT_EQ(v().numberarithmeticproblemsfound, k);
        EXPECT_EQ(fixed::trim(errmes), "W-Arithmetic problem - arithmetic overflow");
        if (k <= 20) {
            EXPECT_TRUE(contains(o.out, " %%WARNING. Have encountered the following arithmetic problem(s)\n"
                                        "    arithmetic overflow\n"))
                << o.out;
            // The caller's text begins with a blank of its own, which is the third of the three
            // blanks before "before".
            EXPECT_TRUE(contains(o.out, "This problem occurred   before calculating formula for coefficient \"X\"\n"
                                        "  at line 3 in the MIR file\n"))
                << o.out;
            EXPECT_TRUE(contains(o.out, "[TopicID:kvd9.7.4]")) << o.out;
        } else {
            EXPECT_EQ(o.out, "");
        }
    }
}

TEST_F(ArithmeticChecks, IntegerOverflowReportedOnceThenCleared) {
    v().arithmeticproblemfatal = false;
    // Alone.
    kvintop('*', 100000, 100000);
    // 100000 * 100000 is 10^10, too large for 32 bits, so intarithproblem is the one source of
    // this report. kvaprw has to clear it, or later guarded operations would keep returning 1.
    auto o = run([&] { kvaprw(" while calculating x", "", errmes); });
    EXPECT_TRUE(contains(o.out, "    integer overflow\n")) << o.out;
    EXPECT_EQ(fixed::trim(errmes), "W-Arithmetic problem - integer overflow");
    EXPECT_FALSE(v().intarithproblem);
    // Guarded operations work again, and the next check finds nothing.
    EXPECT_EQ(kvintop('+', 2, 3), 5);
    errmes = fixed::blanks(100);
    o = run([&] { kvaprw(" while calculating x", "", errmes); });
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(fixed::is_blank(errmes));
    // Still 1: the second check found nothing and so did not count.
    EXPECT_EQ(v().numberarithmeticproblemsfound, 1);

    // With floating-point problems it comes last.
    kvrintop('*', 3.0e9f, 1, errmes);
    raise_overflow();
    raise_invalid();
    o = run([&] { kvaprw(" while calculating x", "", errmes); });
    EXPECT_EQ(fixed::trim(errmes), "W-Arithmetic problem - arithmetic overflow, invalid operation, integer overflow");
    // Three problems reported by one call raise the count by one, from 1 to 2.
    EXPECT_EQ(v().numberarithmeticproblemsfound, 2);
}

TEST_F(ArithmeticChecks, FatalProblemReturnedWhenTheCallerDecides) {
    raise_division_by_zero();
    bool found = false;
    // The false argument leaves the decision to the caller: the report is printed without the word
    // WARNING and the problem is counted, but the call returns with found set and errmes still
    // blank.
    const auto o = run([&] { kvapw2(" while calculating x", "", false, found, errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_TRUE(found);
    EXPECT_TRUE(fixed::is_blank(errmes));
    EXPECT_TRUE(contains(o.out, " %% Have encountered the following arithmetic problem(s)\n    division by zero\n"))
        << o.out;
    EXPECT_EQ(v().numberarithmeticproblemsfound, 1);
}

// The same problem as in the test before, passed to kvaprw, ends the run with status 1 and an E-
// message.
TEST_F(ArithmeticChecks, FatalProblemStopsTheRun) {
    raise_division_by_zero();
    const auto o = run([&] { kvaprw(" before calculating formula", "at line 9 in the MIR file", errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "This problem occurred   before calculating formula\n")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Arithmetic problem - division by zero")) << o.out;
}

TEST_F(ArithmeticChecks, FatalProblemAfterAStatementReportsItsContext) {
    // The report takes its context from these shared variables, so they must be filled before the
    // check. The text passed as an argument does not appear under "This problem occurred" in this
    // form.
    auto& a = aritherror::vars();
    fixed::assign(a.currentaction, "formula for coefficient \"VMIPNC\"");
    fixed::assign(a.currentaction2, "at line 302 in the MIR file");
    a.currentigtp = "fm";
    raise_invalid();
    auto o = run([&] { kvaprw2(true, 60, false, 0, " while calculating formula", "", errmes); });
    EXPECT_EQ(o.status, 1);
    for (const std::string part :
         {"    Arithmetic error report\n     -----------------------\n",
          " %% Have encountered the following arithmetic problem(s)\n    invalid operation\n",
          "   This occurred doing formula for coefficient \"VMIPNC\",\n     at line 302 in the MIR file.\n",
          "[TopicID:kvd9.7.4]", "    End of arithmetic error report\n",
          "E-Arithmetic problem - invalid operation"}) {
        EXPECT_TRUE(contains(o.out, part)) << part << "\n" << o.out;
    }
    EXPECT_FALSE(contains(o.out, "This problem occurred")) << o.out;

    // Completing an update.
    fixed::assign(a.currentaction, "update of coefficient \"VDFPNC\"");
    raise_overflow();
    errmes = fixed::blanks(100);
    // With true as the third argument the report says "while completing" instead of "doing", and
    // the sentence ends after the coefficient even though currentaction2 still holds a line
    // reference.
    o = run([&] { kvaprw2(true, 60, true, 17, " while completing update of coefficient", "", errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "   This occurred while completing update of coefficient \"VDFPNC\".\n")) << o.out;
    EXPECT_FALSE(contains(o.out, "This occurred doing")) << o.out;
}

// A small model: set 1 "REG" with the known elements AUS, EU, USA; variable 1
// "xvar" over REG.
void small_model() {
    auto& m = mrmgcom1::vars();
    m.numst = m.mmnst = 1;
    m.stnam = {fixed::make("REG", 12)};
    m.stadd = {1};
    m.stelst = {"k"};
    m.ssz = {3};
    m.numvc = m.mmnvc = 1;
    m.dvcstn = 1;
    m.vcnam = {fixed::make("xvar", 15)};
    m.vcnind = {1};
    m.vcstn = {1};
    // Element names are held apart from the set tables, so the three names here must agree with
    // the size 3 given in ssz. Element 2 is EU, which the tests below look for.
    auto& s = pvinc3::vars();
    s.mmel = 3;
    s.stel = {fixed::make("AUS", 12), fixed::make("EU", 12), fixed::make("USA", 12)};
}

// Component 2 of variable 1 is reported by its element name, as xvar("EU"), and the call returns
// with found set instead of stopping.
TEST_F(ArithmeticChecks, ComponentCheckNamesTheComponent) {
    small_model();
    raise_overflow();
    bool found = false;
    const auto o = run([&] {
        kvapsc(false, 1, 2, " while extrapolating", "for component", mrmgcom1::vars(), pvinc3::vars(), found,
               errmes);
    });
    EXPECT_EQ(o.status, -1);
    EXPECT_TRUE(found);
    EXPECT_TRUE(contains(o.out, "This problem occurred   while extrapolating\n  for component xvar(\"EU\").\n"))
        << o.out;
    // Integer overflow alone is not looked at here.
    v().intarithproblem = true;
    // Set to true so that the false below must come from the call. It also shows that the first
    // call cleared the overflow flag, since otherwise the problem would be found again.
    found = true;
    kvapsc(false, 1, 2, "x", "y", mrmgcom1::vars(), pvinc3::vars(), found, errmes);
    EXPECT_FALSE(found);
    EXPECT_TRUE(v().intarithproblem);
}

// mgier builds its report from the details recorded in aritherror: the action, the operands and
// the active indices with their sets and values.
TEST_F(ArithmeticChecks, FailingOperationReport) {
    small_model();
    auto& a = aritherror::vars();
    fixed::assign(a.currentaction, "formula for coefficient \"SHR\"");
    fixed::assign(a.currentaction2, "at line 40 in the MIR file");
    a.currentigtp = "fm";
    a.errordivno = 1;
    a.errorrval1 = 2.5f;
    a.errorrval2 = 0.0f;
    // The index records are filled from slot 1, so two active indices occupy slots 1 and 2.
    a.numactiveind = 2;
    a.errorindname[1] = fixed::make("r", 12);
    a.errorindsetno[1] = 1;
    a.errorindval[1] = 2;
    a.errorindname[2] = fixed::make("s", 12);
    a.errorindsetno[2] = 9;  // not in the tables: shown by number
    a.errorindval[2] = 4;
    // Index r has set 1 and value 2, which the tables turn into "REG" and "EU". Index s has set 9
    // where the tables hold one set, so both its set and its value 4 appear as numbers.
    auto o = run([&] { mgier(4, 60, errmes); });
    EXPECT_EQ(o.status, 1);
    for (const std::string part :
         {"    Arithmetic error report\n", " %% Error doing formula for coefficient \"SHR\",\n     at line 40 in the MIR file.\n",
          "    Division of a nonzero by zero when this is not allowed.\n     This occurred first when:\n",
          "    nonzero numerator=2.500000\n", "    (There are 2 active indices)\n",
          "    index \"r\" from set \"REG\", value \"EU\" (element 2)\n",
          "    index \"s\" from set \"9\", value \"4\" (element 4)\n",
          "E-Unexpected division of nonzero by zero"}) {
        EXPECT_TRUE(contains(o.out, part)) << part << "\n" << o.out;
    }

    // Must be blank again, because mgier does nothing when errmes already holds an error, as the
    // last case of this test shows.
    errmes = fixed::blanks(100);
    o = run([&] { mgier(7, 60, errmes); });
    // A code that mgier does not expect ends with status 4, not the 1 of an arithmetic error.
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Unexpected IER=7")) << o.out;

    // An error already in the text: nothing happens.
    errmes = fixed::make("E-earlier", 100);
    o = run([&] { mgier(4, 60, errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out, "");
}

TEST_F(ArithmeticChecks, TextFileAppendedToAUnit) {
    {
        // Three lines for three treatments: trailing blanks, an empty line and a line longer than
        // the copy keeps. Each stream is a temporary, closed at the end of its statement, so the
        // files are complete before they are read.
        std::ofstream("lines.txt") << "one   \n\n" << std::string(300, 'x') << "\n";
        std::ofstream("empty.txt");
    }
    int32_t target = 0;
    std::string description = "TEST  ";
    kvuni2("new", target, description, errmes);
    units::open_options out;
    out.status = units::file_status::replace;
    out.action = units::file_action::write;
    ASSERT_EQ(units::open(target, "out.txt", out), 0);
    kvaptf(target, "lines.txt", errmes);
    kvaptf(target, "empty.txt", errmes);
    units::close(target, units::close_mode::keep);
    // "one   " loses its trailing blanks, the empty line is written as a single blank, and the 300
    // characters are cut to 256. The empty file adds nothing.
    EXPECT_EQ(test_support::read_file("out.txt"), "one\n \n" + std::string(256, 'x') + "\n");
    EXPECT_TRUE(fixed::is_blank(errmes));
    // The units kvaptf took from the pool were given back: the next one is free again.
    int32_t unit = 0;
    kvuni2("new", unit, description, errmes);
    // Closing the file did not return target's own number to the pool, so the next number is
    // target + 1 and not target.
    EXPECT_EQ(unit, target + 1);

    // A missing input file is an error that stops the run, unlike the empty one above.
    auto o = run([&] { kvaptf(target, "missing.txt", errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "E-Unable to open old text file")) << o.out;

    // A line that cannot be written ends the run.
    ASSERT_EQ(units::open(target, "out.txt", out), 0);
    // Set after the output file is open and before the copy, so that the failure strikes while the
    // lines of lines.txt are being written.
    units::inject_failures(units::fault_point::write, 1);
    errmes = fixed::blanks(100);
    o = run([&] { kvaptf(target, "lines.txt", errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "ERROR during write to unit number " + std::to_string(target))) << o.out;
}

}  // namespace
