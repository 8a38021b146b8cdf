/*
 * Feeds small Command files through the reader and then through mgopcf, which turns the option
 * statements into settings. The results land partly in the settings object of the fixture and
 * partly in state shared by the whole process, so both have to be put back before each case of a
 * table. Accepted files must return normally with the expected state and message; refused ones
 * must end the run with status 1 and name the reason.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/kvbas1_variables.h"
#include "base/mgrun1.h"
#include "base/run_control.h"
#include "closure/closure_analysis.h"
#include "base/mgrun1.h"
#include "base/units.h"
#include "cmdfile/cmdfile_fixture.h"
#include "tables/mgincf.h"
#include "tables/mrmgcom1.h"
#include "multistep/mslave.h"
#include "multistep/newton_reports.h"
#include "sparselu/lu48_switches.h"
#include "sparselu/m_lu50flo.h"
#include "startup/program_options.h"
#include "statements/mgchel.h"
#include "stepsolve/mgsim_kv.h"
#include "support/child.h"
#include "tables/mgincf.h"
#include "tables/mrmgcom1.h"

namespace {

using cmdfile_test::contains;
using program_options::settings;

// Keeps one settings object beside the shared state. fresh() resets the shared state only, so a
// loop over cases must also assign a new settings object to s.
class OptionStatements : public cmdfile_test::fixture {
protected:
    // The call for the answers comes after the base step, so that nothing done there can undo it;
    // fresh() keeps the same order.
    void SetUp() override {
        cmdfile_test::fixture::SetUp();
        answers_from_command_file();
    }
    // Every state back to its start, then the answers from the Command file again.
    void fresh() {
        cmdfile_test::fixture::fresh();
        answers_from_command_file();
    }
    static void answers_from_command_file() {
        std::string e = fixed::blanks(70);
        // With recovery mode off, a bad value ends the run instead of asking for another, and the
        // refusal cases depend on that.
        kvsrec(false, e);
    }
    // Reads `file` as the Command file and applies its option statements to s.
    fatal_capture::outcome apply(const std::string& file) {
        auto o = read(file);
        // A status of -1 means that the call returned normally. If reading the file already ended
        // the run, that outcome is handed back and mgopcf is not called; otherwise the caller sees
        // only what mgopcf printed.
        if (o.status != -1) return o;
        return fatal_capture::run([&] { mgopcf("mg", s, kvcm::vars().store, "<prog 1-JAN-2025>", errmes); });
    }
    settings s;
};

TEST_F(OptionStatements, WithoutStatementsOnlyTheUnconditionalSettingsChange) {
    // Values that differ from the defaults are put in first, to show that mgopcf sets these fields
    // itself and does not rely on a new settings object. The old log file name must be blanked
    // too.
    s.wtmo = "xyz";
    s.tnas = true;
    s.wtalls = true;
    fixed::assign(kvbas1_variables::vars().logfil, "stale.log");
    const auto o = apply("method = euler ;");
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(kvbas1_variables::vars().logfil, fixed::blanks(512));
    EXPECT_EQ(s.wtmo, "row");
    EXPECT_TRUE(s.dsalls);
    EXPECT_EQ(mgbas1::vars().doasch, "n");
    EXPECT_TRUE(s.randst);
    EXPECT_FALSE(mrmgcom1::vars().origseedvalues.empty());
    // This differs from the options screen, which reports "wynn" when nothing is selected.
    EXPECT_EQ(mgchel::vars().chstel, "wfnn");
    EXPECT_FALSE(s.wrcli || s.wrsvi || s.wrcdi || mgrun1::vars().wrsmz);
    EXPECT_TRUE(mgsim_kv::vars().usekvlu);
    EXPECT_EQ(mgrun1::vars().numthreadsforsm, 1);
    EXPECT_TRUE(contains(o.out, " Search depth for LU is set to 32"));
    // Lines of this form confirm a statement, so none may appear when no option statement was
    // given.
    EXPECT_FALSE(contains(o.out, "(Doing"));
    EXPECT_FALSE(contains(o.out, "(Not"));
}

// The test in holds may look at the settings passed in, at shared state, or at both. An empty
// printed text is found in any output, so such a case checks only the state.
struct statement_case {
    std::string file;
    std::function<bool(const settings&)> holds;
    std::string printed;
};

TEST_F(OptionStatements, StatementsBecomeSettings) {
    // A reference to the shared state, not a copy, so the conditions below see the values left by
    // the latest run.
    const auto& v = kvbas1_variables::vars();
    // Many keywords are negative, so the sense has to be read from each row: "NIR = yes" clears
    // itref, while "IZ1 = no" sets kzc1. For check-on-read, the string starts as "wfnn": "all =
    // yes" makes it "fffn" and leaves the fourth letter alone, while "exact = yes" with "elements
    // = no" gives "wnny", changing the fourth and second letters. "M28 = yes" clears use48 when
    // given with "KorvineLU = no", but not in the row without it.
    const std::vector<statement_case> cases = {
        {"simulation = no ;", [](const settings& x) { return x.tnsm; }, "(Not doing a simulation.)"},
        {"simulation = analyse ;", [](const settings&) { return mgclospluszeros::vars().solnisclosurepluszeros; },
         "(Creating SLC and SL4 files for closure analysis.)"},
        {"NIR = yes ;", [](const settings& x) { return !x.itref; }, "(Not doing iterative refinement of solutions.)"},
        {"CPU = Each-Action ;", [](const settings& x) { return x.rcpu && mgrun1::vars().rcpueachact; },
         "[Reporting CPU times for each action]"},
        {"EAA = no ;", [](const settings& x) { return x.ceaa == 'n'; }, "(Not echoing all activity.)"},
        {"IZ1 = no ;", [](const settings& x) { return x.kzc1; }, "(Not ignoring zero coefficients on step 1.)"},
        {"TWC = yes ;", [](const settings& x) { return x.wtmo == "col"; }, "column order"},
        {"NAS = yes ; assertions = warn ;",
         [](const settings& x) { return !x.tnas && mgbas1::vars().doasch == "w"; },
         "(Will only warn about assertion failures.)"},
        {"RQF = 4 ;", [](const settings& x) { return x.reqf == 4; }, "(Requiring 4 figures accuracy.)"},
        {"display width = 200 ; display length = 20 ; display decimals = 0 ;",
         [](const settings& x) { return x.dsppw == 200 && x.dsppl == 20 && x.dspdec == 0; },
         "(0 figures after decimal place in display files.)"},
        {"DPN = no ; D1C = yes ;", [](const settings& x) { return x.dspanp && !x.d1drow; },
         "(Will display 1-dimensional arrays as columns.)"},
        {"NWT = no ;", [](const settings& x) { return !x.nwtyes && !x.usenwt; }, "(Not using Newtons method.)"},
        {"report newton errors = subint ;",
         [](const settings&) { return newtrptlog::vars().rnwterrsubint && !newtrptlog::vars().rnwterrall; },
         "(Report Newton errors after each subinterval)"},
        {"SSL = all ; SUP = last ;", [](const settings& x) { return x.tssl == 'a' && x.tsup == 'l'; }, ""},
        {"closure information file = <cmf>-cl.txt ;",
         [](const settings& x) { return x.wrcli && fixed::trim(x.clifil) == "run-cl.txt"; }, ""},
        {"check-on-read all = yes ;", [](const settings&) { return mgchel::vars().chstel == "fffn"; }, ""},
        {"check-on-read exact = yes ; check-on-read elements = no ;",
         [](const settings&) { return mgchel::vars().chstel == "wnny"; }, ""},
        {"duplicate headers = keep ;", [](const settings&) { return run_control::flags().position(16) == 'k'; },
         "A new file with them will be KEPT.)"},
        {"randomize = 12345 ;", [](const settings& x) { return !x.randst; }, "Using user specified RNG seed 12345"},
        {"randomize = NO ;", [](const settings& x) { return !x.randst; }, "Using default RNG seed 956784"},
        {"set elements read style = MIRTA ;", [](const settings& x) { return x.sertab; },
         "(Will check set elements read using MIRTA style syntax.)"},
        {"set elements read style = flexible ;", [](const settings& x) { return !x.sertab; }, "flexible style"},
        {"complementarity approx_as_subtot = yes ; complementarity subtotals = Accurate ;",
         [](const settings& x) { return x.cpapproxassubtotset == 'f' && !x.cpsubtotonapprox; },
         "(Subtotals will be calculated on accurate run.)"},
        {"initialise coefficients = 1.5 ;",
         [](const settings&) { return mgincf::vars().incflg && mgincf::vars().incfrl == 1.5f; },
         "(Will initialise all coefficients to 1.5.)"},
        {"structurally singular solve modified equations = yes ;", [](const settings& x) { return !x.stsgse; },
         "%%W-solving modified equations not implemented for new LU algorithm."},
        {"KorvineLU = no ; share_memory = yes ;",
         [&](const settings&) {
             // Sharing memory turns on both sharing flags and compression, and lowers the growth
             // rate from its load-time "veryfast" to "medium". The shorter word is trimmed before
             // it is compared.
             return mgmemwf::vars().csshm && mgmemwf::vars().nzshm && v.compresslu48a == "yes" &&
                    fixed::trim(v.increasemmnzratelu48) == "medium";
         },
         "(Will increase MMNZ at a medium rate in LU48 since are sharing memory.)"},
        {"KorvineLU = no ; share_memory yes ; share_memory no_coeff ; M28 = yes ;",
         [](const settings& x) { return !mgmemwf::vars().csshm && mgmemwf::vars().nzshm && !x.use48; },
         " [Sharing memory, but coefficients do not.]"},
        {"KVLUSearchDepth = 7 ; KVLUOptimize = yes ; M28 = yes ;",
         [](const settings& x) { return m_lu50flo::vars().lu_max_search == 7 && x.use48; },
         "(Performing no simulations but optimize the LU parameters.)"},
        {"KVLUOptimize = no ;", [](const settings&) { return true; },
         "(Not performing no simulations but optimize the LU parameters.)"},
        {"arithmetic problems = warn ; WHS = no ;",
         [&](const settings&) { return !v.arithmeticproblemfatal && !v.writesparseha; },
         "(Arithmetic problems will not be fatal.)"},
        {"servants = 2 ;", [](const settings&) { return mslave::vars().ismaster && mslave::vars().maxnumberslaves == 2; },
         "(Will be a master program with 2 servants.)"},
        {"pivots modify LU48 = above ; pivots keep adding LU48 = yes ;",
         [](const settings& x) { return x.modifypivotinfocmffile == "above" && x.keepaddingrupivcmffile == "yes"; },
         ""},
        {"WriteHAV3 = IfNeeded ; homogeneity check = nominal ;",
         [&](const settings&) { return v.writehav3char == "y" && mgbas1::vars().homotypetocheck == "n"; }, ""},
        {"threads = 0 ;",
         [](const settings&) { return mgrun1::vars().numthreadsforsm == 0 && mgrun1::vars().numthreadsforfm == 1; },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The order matters: the Command file name is shared state, so it is assigned after the
        // reset. The row with <cmf> needs it, since "run.cmf" turns "<cmf>-cl.txt" into
        // "run-cl.txt".
        fresh();
        s = settings();
        fixed::assign(kvbas1_variables::vars().cmdfil, "run.cmf");
        const auto o = apply(c.file);
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(c.holds(s));
        EXPECT_TRUE(contains(o.out, c.printed)) << o.out;
    }
}

// The expected text may come from reading the file or from applying its statements, since apply()
// returns the outcome of whichever stage ended the run.
struct refusal_case {
    std::string file;
    int status;
    std::string printed;
};

TEST_F(OptionStatements, ContradictionsAndBadValuesEndTheRun) {
    // The widths 69 and 201 lie just outside the range of 70 to 200, and 11 decimals just above
    // the limit of 10. Other rows pair statements that exclude each other: the two spellings of
    // initialise count as rivals, and "share_memory yes" cannot stand with "share_memory = no",
    // although it can with "share_memory no_coeff".
    const std::vector<refusal_case> cases = {
        {"display width = 69 ;", 1, "%% Display width must be between 70 and 200."},
        {"display width = 201 ;", 1, "E-Unexpected input in non-recovery mode"},
        {"display decimals = 11 ;", 1, "%% Display decimals must be between 0 and 10."},
        {"randomize = twelve ;", 1, "Invalid input for keyword randomize"},
        {"log file = a.log ; log only = b.log ;", 1, "\"LOG FILE =\" and \"LOG ONLY =\" cannot both occur."},
        {"check-on-read all = no ; check-on-read sets = yes ;", 1, "E:Check-on-read problem"},
        {"check-on-read exact = warn ;", 1, "E-Unexpected check-on-read statement"},
        {"NSE = no ;", 1, "E-NSC/NSE statements no longer available"},
        {"KorvineLU = no ; share_memory yes ; share_memory = no ;", 1, "E-Problem with share_memory statements"},
        {"initialise coefficients = 1 ; initialize coefficients = 2 ;", 1, "cannot both occur."},
        {"initialise coefficients = lots ;", 1, "does not represent a real number."},
        {"complementarity steps_approx_run = 0 ;", 1, "E-Must be at least 1 Euler step in approx run"},
        {"complementarity redo_step_min_fraction = 0.95 ;", 1, "E-Unexpected redo_step_min_fraction"},
        {"EAA = yes ; EAA = no ;", 1, "E-Repeated command not allowed here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fresh();
        s = settings();
        const auto o = apply(c.file);
        EXPECT_EQ(o.status, c.status) << o.out;
        EXPECT_TRUE(contains(o.out, c.printed)) << o.out;
    }
}

TEST_F(OptionStatements, LogFileStatementOpensTheLogFile) {
    // With "yes" in place of a name, the log file takes its name from the Command file, so
    // "run.cmf" leads to "run.log".
    fixed::assign(kvbas1_variables::vars().cmdfil, "run.cmf");
    s.tlogop = false;
    const auto o = apply("log file = yes ;");
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(std::string(fixed::trim(kvbas1_variables::vars().logfil)), "run.log");
    char logch = ' ';
    int32_t logun = 0;
    kvlog(logch, logun, errmes);
    // The letter b goes with output to both the log file and the terminal, as the message below
    // confirms.
    EXPECT_EQ(logch, 'b');
    EXPECT_TRUE(contains(o.out, "(Writing output to log file, and also to the terminal.)"));
    // The log file is still open on its unit, so lines held in a buffer must be written out before
    // the file is read back.
    units::flush();
    EXPECT_TRUE(contains(test_support::read_file("run.log"), "This KORVINE log file was created"));

    fresh();
    s = settings();
    // With "run.txt" as the Command file name, "log only = yes" is refused and the run ends with
    // status 1.
    fixed::assign(kvbas1_variables::vars().cmdfil, "run.txt");
    const auto refused = apply("log only = yes ;");
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(contains(refused.out, "\"log only = yes ;\" statement not allowed"));
    EXPECT_TRUE(contains(refused.out, "E-\"Log=yes\" problem"));
}

}  // namespace
