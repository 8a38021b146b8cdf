// Failed assertions, their values on the Assert Fail file, the range checks of initial
// values and the end-of-run warning summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/termination.h"
#include "model/string_store.h"
#include "rungekutta/rungekutta.h"
#include "statements/aritherror.h"
#include "statements/assertion_reports.h"
#include "statement_model.h"

namespace {

using run_state::contains;
using run_state::must_stop;
using run_state::run;

// Counts occurrences of part, moving on by one character after each match, so overlapping matches
// count too: "aa" occurs twice in "aaa".
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

// Sets REG (AUS EU USA) and COM (food mfg); coefficient SHR over REG, variable xq over
// COM; statement 1 is an assertion at line 77 using both, statement 2 a formula.
class Assertions : public statement_model::test {
protected:
    void SetUp() override {
        statement_model::test::SetUp();
        statement_model::add_sets({{"REG", {"AUS", "EU", "USA"}}, {"COM", {"food", "mfg"}}});
        statement_model::add_coefficients({{"SHR", {1}}, {"OTHER", {}}});
        statement_model::add_variables({{"xq", {2}}});
        auto& m = mrmgcom1::vars();
        m.numig = m.mmnig = 2;
        m.igtp = {"as", "fm"};
        m.iglno = {77, 90};
        // The lists of the two statements lie end to end in csrig: three entries for the
        // assertion, one for the formula. In the first list 1 is coefficient SHR and -1 is
        // variable xq, while the leading -100 leads to no write. The formula's entry, 2, is OTHER.
        m.ncsrig = {3, 1};
        m.csrig = {-100, 1, -1, 2};
        m.tcsrig = m.dcsrig = 4;
        // Reports take the current statement from here; statement 1 gives line number 77.
        aritherror::vars().currentigno = 1;
        fixed::assign(mgbas1::vars().mirfilename, "model.mir");
        auto& s = mgbas1::assertions();
        s.assertfailunit = 33;
        fixed::assign(s.assertfailfilename, "run-assert-arith-fail.har");
        // Records the requests to write values, so the tests check what would go to the Assert
        // Fail file without creating it.
        program_hooks::services().mgwcuvv = [this](const program_hooks::value_write& w, std::string&) {
            writes.push_back(w);
        };
    }

    // An assertion with failing elements (EU, food) ... repeated n times, then its end.
    run_state::outcome fail(std::string_view label, int32_t elements, int32_t sets = 2) {
        // Plays one evaluation of an assertion: mgasf1 once for each failing position, then mgasf2
        // for the verdict. The position count and assok are reset first because both carry over
        // between the calls. It all happens inside run since mgasf2 may stop the program.
        return run([&] {
            mgbas1::assertions().numassfailpos = 0;
            assok = true;
            // {2, 1} are element numbers and {1, 2} the sets they belong to: element 2 of REG is
            // EU and element 1 of COM is food. With sets equal to 1 only EU is used.
            for (int32_t i = 0; i < elements; ++i) mgasf1(assok, sets, label, {2, 1}, {1, 2}, errmes);
            mgasf2("mg", label, assok, errmes);
        });
    }

    std::vector<program_hooks::value_write> writes;
    bool assok = true;
};

TEST_F(Assertions, FailingElementsAndTheFatalStop) {
    const auto o = fail("positive shares", 21);
    EXPECT_EQ(o.status, 1);
    EXPECT_FALSE(assok);
    // Twenty positions are printed in full; the twenty-first appears only in the suppression line.
    EXPECT_EQ(count(o.out, " %% Assertion \"positive shares\" does not hold\n"), 20) << o.out;
    EXPECT_EQ(count(o.out, "   when quantifiers are (EU,food).\n"), 20) << o.out;
    for (const std::string part :
         {"  [Suppressed another 1 positions where assertion failed.]\n",
          "  Assertion \"positive shares\" does not hold.\n",
          "  This Assertion is at line number 77 in the MIR file",
          "\"model.mir\".\n",
          "  Have written coeff/var values to headers \"0001\" to \"0002\"\n   of file \"run-assert-arith-fail.har\".\n",
          "E-Assertion does not hold"}) {
        EXPECT_TRUE(contains(o.out, part)) << part << "\n" << o.out;
    }
    // The entries are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].csvctp, "cs");
    EXPECT_EQ(writes[0].csvcno, 1);
    EXPECT_EQ(writes[0].headin, "0001");
    EXPECT_EQ(writes[0].speclname, "Values of SHR in assertion positive shares");
    EXPECT_EQ(writes[0].wrun, 33);
    EXPECT_EQ(writes[0].writeto, "har");
    EXPECT_EQ(writes[1].csvctp, "vc");
    EXPECT_EQ(writes[1].csvcno, 1);
    EXPECT_EQ(writes[1].headin, "0002");
}

TEST_F(Assertions, UnlabelledAssertionWithOneQuantifier) {
    const auto o = fail("", 1, 1);
    EXPECT_EQ(o.status, 1);
    for (const std::string part :
         {"  %% The assertion at line number 77 does not hold\n   when quantifier is EU.\n",
          "  Assertion at line number 77 does not hold. MIR file is"}) {
        EXPECT_TRUE(contains(o.out, part)) << part << "\n" << o.out;
    }
    EXPECT_FALSE(contains(o.out, "Suppressed")) << o.out;
}

TEST_F(Assertions, WarnModeCountsAndThinsTheReports) {
    // With "w" a failed assertion is a warning: the run goes on with status -1, and assok comes
    // back true so that the caller carries on.
    mgbas1::vars().doasch = "w";
    for (int32_t k = 1; k <= 7; ++k) {
        const auto o = fail("pos", 22);
        EXPECT_EQ(o.status, -1) << k;
        EXPECT_TRUE(assok) << k;
        // Element lines and the suppression line stop once more than 5 have failed.
        const bool detailed = k <= 6;
        // The sixth failure is still shown in detail because only five were counted before it; the
        // seventh finds six and prints just the closing line. Of the 22 positions 20 are printed,
        // which leaves 2 suppressed.
        EXPECT_EQ(count(o.out, "%% Assertion \"pos\" does not hold\n"), detailed ? 20 : 0) << k << o.out;
        EXPECT_EQ(contains(o.out, "[Suppressed another 2 positions"), detailed) << k;
        EXPECT_TRUE(contains(o.out, "  Assertion \"pos\" does not hold.\n")) << k;
    }
    EXPECT_EQ(mgbas1::assertions().naswn, 7);
    // Values are written even when the printed detail stops: 7 failures with 2 quantities each use
    // headers 0001 to 0014.
    EXPECT_EQ(writes.size(), 14u);
    EXPECT_EQ(writes.back().headin, "0014");
    EXPECT_EQ(kv_dict_str_int::dict_str_int_get(termination::module_state().warning_count, "failed assertion", 0), 7);
}

// A failing position gives up an adaptive Runge-Kutta step whether it is reported or not: here
// the warnings are used up, so nothing is printed for it. (A run reaches this only with more than
// five warned assertion failures across the steps of an adaptive integration.)
TEST_F(Assertions, UnreportedFailureStillGivesUpTheStep) {
    // This is the shared integrator state, not a copy, so the reset at the end is needed to keep
    // the adaptive settings out of later tests.
    auto& rk = rungekutta::rkenv();
    rk.init(m_str::str("DoPri54"));
    rk.activateadaptivestepsize(true);
    rk.istep = 2;
    rk.firstpass = false;
    mgbas1::vars().doasch = "w";
    // One above the maximum, so the position is not reported.
    mgbas1::assertions().naswn = mgbas1::assertions().mxaswn + 1;
    const auto o = fail("pos", 1);
    EXPECT_EQ(count(o.out, "%% Assertion \"pos\" does not hold\n"), 0) << o.out;
    EXPECT_TRUE(rk.earlyabort);
    // The trigger records the step in which the failure occurred, set to 2 above.
    EXPECT_EQ(rk.aborttrigger, 2);
    rk.reset();
}

TEST_F(Assertions, ValuesFileLimitsAndNonAssertions) {
    // One header is left: SHR takes 9999 and xq gets the apology. On the second call there is none
    // even for SHR, so nothing is written.
    mgbas1::assertions().numheadassertfailwritten = 9998;
    auto o = run([&] { mgasfcv("mg", 1, "pos", errmes); });
    EXPECT_TRUE(contains(o.out, "  Have written coeff/var values to header \"9999\"\n")) << o.out;
    EXPECT_TRUE(contains(o.out, "  [Sorry unable to write values of \"xq\" - have run out of headers]\n")) << o.out;
    EXPECT_EQ(writes.size(), 1u);
    o = run([&] { mgasfcv("mg", 1, "pos", errmes); });
    EXPECT_EQ(count(o.out, "[Sorry unable to write values of \"SHR\""), 1) << o.out;
    EXPECT_FALSE(contains(o.out, "Have written")) << o.out;

    // Statement 2 is a formula, which mgasfcv answers with a message instead of stopping.
    o = run([&] { mgasfcv("mg", 2, "", errmes); });
    EXPECT_EQ(o.out, "  %%  [Unable to write values - the formula is NOT\n      an assertion OR no information yet in "
                     "csrig()]\n");
}

TEST_F(Assertions, EndOfRunSummary) {
    // With all counters at zero the summary prints nothing.
    EXPECT_EQ(run([&] { mgerwa(errmes); }).out, "");
    auto& r = mgrcw1::vars();
    // The range-check total is the sum over the kinds, 2 initial + 1 extrapolated = 3, and only
    // kinds with a nonzero count are named.
    r.ninrw = 2;
    r.nexrw = 1;
    mgbas1::assertions().naswn = 3;
    const auto o = run([&] { mgerwa(errmes); });
    for (const std::string part :
         {"  %%WARNING. There have been 3 range-check warnings.\n   [Search for '%% Test that ' in your log \n",
          "  These warnings relate to the following types of values:\n  Initial Extrapolated\n",
          "  %%WARNING. There have been 3 warnings that an assertion failed.\n",
          "   [Search for \"%% Assertion \" or \"%% This assertion\"\n  in your log file",
          "Header Array file\n   \"run-assert-arith-fail.har\".\n"}) {
        EXPECT_TRUE(contains(o.out, part)) << part << "\n" << o.out;
    }
}

TEST_F(Assertions, InitialValuesRangeChecksAndTheResetBeforeThePreliminaryPass) {
    auto& m = mrmgcom1::vars();
    statement_model::add_coefficients({{"A", {1}}, {"B", {}}, {"C", {1, 2}}});
    // A zero means that the coefficient has no range to test, so B is passed over and only 1 and 3
    // reach the hook.
    m.csvrp = {4, 0, 1};
    std::vector<int32_t> checked;
    // The hook stands in for the range check of a single coefficient. It reports failure each time
    // to show that mgcaiv does not stop at the first one.
    program_hooks::services().mgpcuv = [&](const program_hooks::range_check& r, bool& ok, bool& cont, std::string&) {
        checked.push_back(r.csno);
        EXPECT_EQ(r.when, "s");
        EXPECT_EQ(r.kstepa, 3);
        EXPECT_EQ(r.udrtst, "w");  // the letters get through, "warn" too
        EXPECT_EQ(r.inrtst, "w");
        ok = false;  // every coefficient is still tested
        cont = false;
    };
    bool ovok = true;
    bool contsi = true;
    mgcaiv(3, 1, 2, false, false, 0.5, 0.1f, "s", "w", "w", ovok, contsi, errmes);
    EXPECT_EQ(checked, (std::vector<int32_t>{1, 3}));

    pvinc1::totals().tprcm = 99;
    // The old values differ from anything expected below, so each entry that matches must have
    // been reset by mgbpre.
    m.csdim.assign(3, {5, 5, 5, 5, 5, 5, 5});
    m.numss = 2;
    m.ssmpst.assign(3, 7);
    pvinc6::vars().nssmp = 40;
    mgbpre(errmes);
    EXPECT_EQ(pvinc1::totals().tprcm, 0);
    // Each real argument of a coefficient becomes -1 and the unused places become 1: A has one
    // argument, B none and C two.
    EXPECT_EQ(m.csdim(1), (mrmgcom1::per_argument{-1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(m.csdim(2), (mrmgcom1::per_argument{1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(m.csdim(3), (mrmgcom1::per_argument{-1, -1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(pvinc6::vars().nssmp, 0);
    EXPECT_EQ(m.ssmpst(2), 0);
    // numss is 2, so the reset covers the first two entries and the third keeps its 7.
    EXPECT_EQ(m.ssmpst(3), 7);
}

}  // namespace
