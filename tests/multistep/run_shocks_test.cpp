// The shocks of a simulation: zero shocks dropped with the order kept, the refusal of a
// shocked variable of no change type in a multi-step run (and the shocks asked for again in
// recovery mode), the Newton variable's place, the records of the simulation work file read
// back record for record, the complementarity records, the Runge-Kutta refusal of
// percentage shocks of -100 or less, and the data file left open by WRITE statements.
#include "multistep/run_shocks.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "base/release_info.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/units.h"
#include "files/unit_pool.h"
#include "har/sequential_fixture.h"
#include "model/solution_storage.h"
#include "support/framed_records.h"
#include "support/run_state.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "work_unit.h"

namespace {

using run_state::contains;
using sequential_fixture::block;
using sequential_fixture::ints;
using sequential_fixture::real4;
using texts = std::vector<std::string>;
using numbers = std::vector<int32_t>;
using reals = std::vector<float>;

// The result is the bare run of 4-byte values without record framing; block adds the framing when
// the expected work file is built, as ints does for whole numbers.
std::string reals_bytes(const reals& v) {
    std::string s;
    for (const float x : v) s += real4(x);
    return s;
}

// What the shock statements give: counts per condensed variable, list, values.
struct shocks {
    // With sizes 3, 1, 2, 1 the counts {2, 0, 2, 1} shock two components of grain, both of flux
    // and the single one of tally, but not the Newton variable.
    numbers shcomp;
    // Component numbers appear here just for variables shocked in part. With {2, 0, 2, 1} the list
    // is {1, 3}, both from grain, since flux and tally are shocked in full and need no entry.
    numbers shlst;
    // One value per shocked component, in variable order, so the length is the sum of the counts:
    // {5, 0, 0, -2, 7} is grain 1, grain 3, flux 1, flux 2 and tally.
    reals values;
};

// Condensed variables "grain" (p, 3 components), "$del_Newton" (c, 1), "flux" (c, 2) and
// "tally" (n, 1): 7 columns. Exogenous: grain 1 and 3, the Newton variable, flux, tally;
// endogenous: grain 2.
class RunShocks : public run_state::dir_test {
protected:
    // The tables are process-wide state that mgshk reads, so they are filled here before each test
    // and a test then changes the one or two entries it is about. The base class sets up first,
    // because the work file is opened at the end.
    void SetUp() override {
        run_state::dir_test::SetUp();
        kvscmp(errmes);
        kvseha("off", errmes);
        kvscmf(true, errmes);
        kvsrec(false, errmes);
        mrmgcom1::vars().ssmpst = {1};  // no subsets
        auto& c = pvinc1::vars();
        pvinc1::allcvc(4, errmes);
        c.numcvc = 4;
        const texts names{"grain", "$del_Newton", "flux", "tally"};
        const texts types{"p", "c", "c", "n"};
        const numbers sizes{3, 1, 2, 1};
        for (int32_t v = 1; v <= 4; ++v) {
            c.cvcnam(v) = fixed::make(names[static_cast<std::size_t>(v - 1)], c.cvcnam(v).size());
            c.cvctp(v) = types[static_cast<std::size_t>(v - 1)];
            c.cvcncp(v) = sizes[static_cast<std::size_t>(v - 1)];
        }
        // For each variable the exogenous and endogenous counts add up to its size: grain 2 + 1 =
        // 3, flux 2 + 0 = 2.
        c.excmp = {2, 1, 2, 1};
        c.endcmp = {1, 0, 0, 0};
        pvinc5::allmli(10, errmes);
        pvinc5::allsh(10, errmes);
        // Room for exactly the 3 + 1 + 2 + 1 = 7 columns; ComplementarityRecords later lowers the
        // limit by one to reach the size check.
        pvinc5::allmnc(7, errmes);
        auto& s = pvinc5::sol();
        // The exogenous and endogenous lists follow the same rule as the shock list: grain alone
        // is split between the two, so it alone has entries.
        s.exlst(1) = 1;
        s.exlst(2) = 3;
        s.texlst = 2;
        s.endlst(1) = 2;
        s.tndlst = 1;
        // More than one solution here, and two passes below, make this a multi-step run, in which
        // the type of a shocked variable matters.
        s.nmstsl = 3;
        pvinc1::run().method = fixed::make("euler", 6);
        given = {{2, 0, 2, 1}, {1, 3}, {5.0f, 0.0f, 0.0f, -2.0f, 7.0f}};
        // This stands in for the shock statements of a command file. It writes counts, list and
        // values straight into the shared tables, as mgshk expects of its source.
        sources.command_file = [this](std::string&) {
            ++specified;
            // The first request gets the given shocks; later ones get second if a test has set it.
            // Without it, a repeated call() in one test starts from the given shocks again, even
            // though the call before has shortened the tables.
            const shocks& g = specified == 1 || !second ? given : *second;
            auto& c = pvinc1::vars();
            auto& s = pvinc5::sol();
            for (std::size_t v = 0; v < 4; ++v) c.shcomp(static_cast<int32_t>(v + 1)) = g.shcomp[v];
            for (std::size_t k = 0; k < g.shlst.size(); ++k) s.shlst(static_cast<int32_t>(k + 1)) = g.shlst[k];
            // The totals mark how much of the stores is in use. Entries beyond them may be left
            // from an earlier, longer set, which is why list() and values() cut at these totals.
            s.tshlst = static_cast<int32_t>(g.shlst.size());
            for (std::size_t k = 0; k < g.values.size(); ++k) s.shock(static_cast<int32_t>(k + 1)) = g.values[k];
            s.tshock = static_cast<int32_t>(g.values.size());
        };
        swkun = open_work("run.swk");
        run.swkun = swkun;
        run.npassa = 2;
    }
    int32_t open_work(const char* name) { return open_test_work_file(name, errmes); }
    // A status of -1 means that mgshk came back normally; the tests take another status as a stop
    // and look for its message in the captured output.
    run_state::outcome call() {
        return run_state::run([&] { mgshk(run, sources, lfnowr, lffowr, errmes); });
    }
    static numbers counts() { return pvinc1::vars().shcomp.store(); }
    static numbers list() {
        const auto& s = pvinc5::sol();
        return {s.shlst.store().begin(), s.shlst.store().begin() + s.tshlst};
    }
    static reals values() {
        const auto& s = pvinc5::sol();
        return {s.shock.store().begin(), s.shock.store().begin() + s.tshock};
    }
    std::string errmes = fixed::blanks(80);
    multistep::shock_run run;
    multistep::shock_sources sources;
    shocks given;
    std::optional<shocks> second;
    // Counts the requests for shocks, which shows whether recovery mode asked a second time.
    int specified = 0;
    int32_t swkun = 0, lfnowr = 0;
    char lffowr = ' ';
};

// Dropping a zero can turn a full shock into a partial one. Flux starts with both components and
// no list entry; once its first value, 0, is gone, it needs the entry 2. Grain loses its entry 3
// at the same time, so {1, 3} becomes {1, 2}.
TEST_F(RunShocks, ZeroShocksDroppedInOrder) {
    run.wrshk = false;
    const auto o = call();
    ASSERT_EQ(o.status, -1) << o.out;
    // grain keeps component 1, flux component 2, tally its only one (all: no entry).
    EXPECT_EQ(counts(), (numbers{1, 0, 1, 1}));
    EXPECT_EQ(list(), (numbers{1, 2}));
    EXPECT_EQ(values(), (reals{5.0f, -2.0f, 7.0f}));
    EXPECT_TRUE(contains(o.out, "SHOCKS\n  ------")) << o.out;
    EXPECT_TRUE(contains(o.out, " (Total number of nonzero shocks is 3.)")) << o.out;
}

TEST_F(RunShocks, AllZeroOrTheDebugOptionKeepsEveryShock) {
    run.wrshk = false;
    struct row {
        const char* what;
        reals values;
        bool debug97;
    };
    // Zeros stay in two cases: when there is no nonzero shock at all, and when debug option 97 is
    // on, here with the very values that lose two zeros in the test above.
    for (const row& r : {row{"all zero", {0, 0, 0, 0, 0}, false}, row{"debug 97", {5, 0, 0, -2, 7}, true}}) {
        SCOPED_TRACE(r.what);
        given.values = r.values;
        mgdebg::debg(97) = r.debug97 ? 1 : 0;
        const auto o = call();
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(counts(), (numbers{2, 0, 2, 1}));
        EXPECT_EQ(list(), (numbers{1, 3}));
        EXPECT_EQ(values(), r.values);
        EXPECT_FALSE(contains(o.out, "nonzero shocks")) << o.out;
    }
}

TEST_F(RunShocks, VariableTypesInAMultiStepRun) {
    run.wrshk = false;
    struct row {
        const char* type;
        int32_t nmstsl, npassa;
        bool refused;
    };
    // Either number above 1 makes the run multi-step: type "q" is refused with 3 and 1 and with 1
    // and 2, but accepted with 1 and 1, where a blank type passes too. Types "n" and "c" pass in
    // multi-step runs.
    for (const row& r : {row{"n", 3, 2, false}, row{"c", 3, 1, false}, row{"q", 3, 1, true}, row{"q", 1, 2, true},
                         row{" ", 1, 1, false}, row{"q", 1, 1, false}}) {
        SCOPED_TRACE(std::string(r.type) + " " + std::to_string(r.nmstsl) + " " + std::to_string(r.npassa));
        pvinc1::vars().cvctp(3) = r.type;
        pvinc5::sol().nmstsl = r.nmstsl;
        run.npassa = r.npassa;
        // Blanked for each row, so that a row does not start with the message of a refused one.
        errmes = fixed::blanks(80);
        const auto o = call();
        EXPECT_EQ(o.status != -1, r.refused) << o.out;
        EXPECT_EQ(contains(o.out, " Variable 'flux' is of unspecified type, and so\n"
                                  "   cannot be shocked in a multi-step simulation."),
                  r.refused)
            << o.out;
    }
}

TEST_F(RunShocks, RecoveryModeAsksAgain) {
    run.wrshk = false;
    kvsrec(true, errmes);
    pvinc1::vars().cvctp(4) = "u";
    // The second set leaves tally, the refused variable, unshocked and gives grain 3 the value 4,
    // so the repeated check passes and these shocks are the ones kept.
    second = shocks{{1, 0, 0, 0}, {3}, {4.0f}};
    const auto o = call();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(specified, 2);
    EXPECT_TRUE(contains(o.out, " Variable 'tally' is of unspecified type")) << o.out;
    EXPECT_TRUE(contains(o.out, "Please re-specify the shocks.")) << o.out;
    EXPECT_EQ(counts(), (numbers{1, 0, 0, 0}));
    EXPECT_EQ(values(), (reals{4.0f}));
}

// The Newton variable's zero between grain's and flux's shocks; then the work file holds the
// shocks with it, the three lists and the shocks again.
TEST_F(RunShocks, NewtonPlaceAndTheWorkFile) {
    // The Newton variable is the second one, so its 0 lands between grain's 5 and flux's -2. That
    // zero stays, while those of grain 3 and flux 1 are dropped as before. As its single component
    // is shocked, the list gets no entry for it.
    run.usenwt = true;
    const auto o = call();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(counts(), (numbers{1, 1, 1, 1}));
    EXPECT_EQ(list(), (numbers{1, 2}));
    EXPECT_EQ(values(), (reals{5.0f, 0.0f, -2.0f, 7.0f}));
    // Closed before the reading, so that all records are on disk, and kept, so that the file is
    // still there.
    units::close(swkun, units::close_mode::keep);
    const std::string shock_block = block(1, 4, 4, reals_bytes({5.0f, 0.0f, -2.0f, 7.0f}));
    // After OREX, ORND and SHCK come the counts per variable and then the component list. For ORND
    // these are {1, 0, 0, 0} and {2}: grain 2 is the one endogenous component. Comparing the whole
    // sequence also catches an extra, missing or misplaced record.
    const texts expected{"SHOC", shock_block,
                         "OREX", block(1, 4, 4, ints({2, 1, 2, 1})), block(1, 2, 2, ints({1, 3})),
                         "ORND", block(1, 4, 4, ints({1, 0, 0, 0})), block(1, 1, 1, ints({2})),
                         "SHCK", block(1, 4, 4, ints({1, 1, 1, 1})), block(1, 2, 2, ints({1, 2})),
                         "SHCI", shock_block};
    EXPECT_EQ(test_support::framed_records("run.swk"), expected);
}

TEST_F(RunShocks, NewtonStops) {
    run.wrshk = false;
    run.usenwt = true;
    // With the second variable renamed, no variable has the Newton name, and the run must stop.
    pvinc1::vars().cvcnam(2) = fixed::make("delta", pvinc1::vars().cvcnam(2).size());
    auto o = call();
    EXPECT_NE(o.status, -1);
    EXPECT_TRUE(contains(o.out, "%% The Newton variable \"$del_Newton\" is not in the model.")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Newton variable not found")) << o.out;
    // The name now differs from the expected one in case alone. The stop below is about the shock
    // and not about a missing variable, which shows that the lookup ignores case.
    pvinc1::vars().cvcnam(2) = fixed::make("$DEL_newton", pvinc1::vars().cvcnam(2).size());
    // The count of 1 for the second variable puts a sixth value in the list: the third one, 1.0,
    // is the user's own shock to the Newton variable.
    given = {{2, 1, 2, 1}, {1, 3}, {5.0f, 0.0f, 1.0f, 0.0f, -2.0f, 7.0f}};
    errmes = fixed::blanks(80);
    o = call();
    EXPECT_NE(o.status, -1);
    EXPECT_TRUE(contains(o.out, "E-Newton variable should not be shocked")) << o.out;
}

TEST_F(RunShocks, ComplementarityRecords) {
    run.wrshk = false;
    run.pgdocp = true;
    run.nsint = 2;
    ASSERT_EQ(call().status, -1);
    const auto& s = pvinc5::sol();
    // One entry per column: "x" for exogenous, "n" for endogenous. Only grain 2, the second
    // column, is endogenous.
    EXPECT_EQ(s.cpxnap.store(), (texts{"x", "n", "x", "x", "x", "x", "x"}));
    // "y" marks the columns still shocked once zeros are dropped: grain 1, flux 2 and tally, which
    // are columns 1, 6 and 7. Grain 3 and flux 1 were given a shock of 0 and so count as
    // unshocked.
    EXPECT_EQ(s.cpshap.store(), (texts{"y", "n", "n", "n", "n", "y", "y"}));
    // Lowers the recorded limit but not the storage, so the check must stop the run by comparing 6
    // with the 7 columns.
    pvinc5::sol().mmncol = 6;
    errmes = fixed::blanks(80);
    const auto o = call();
    EXPECT_NE(o.status, -1);
    EXPECT_TRUE(contains(o.out, "DimCPAP=6 is too small. Needs to be at least TCOL=7")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-DimCPAP too small")) << o.out;
}

TEST_F(RunShocks, RungeKuttaRefusesMinusHundred) {
    run.wrshk = false;
    struct row {
        const char* method;
        float value;
        bool stops;
    };
    // The limit itself is refused: -100 stops a Runge-Kutta run and -99.9 does not. A percentage
    // change of -100 takes a level to 0, so no further percentage change can bring it back. Other
    // methods accept the same value, as the euler row shows.
    for (const row& r : {row{"RK", -100.0f, true}, row{"RK", -99.9f, false}, row{"euler", -100.0f, false},
                         row{"RK", -150.0f, true}}) {
        SCOPED_TRACE(std::string(r.method) + " " + std::to_string(r.value));
        given.values = {r.value, 3.0f, 0.0f, -200.0f, 7.0f};  // flux is a change variable
        pvinc1::run().method = fixed::make(r.method, 6);
        errmes = fixed::blanks(80);
        const auto o = call();
        EXPECT_EQ(o.status != -1, r.stops) << o.out;
        EXPECT_EQ(contains(o.out, "%% One or more shocks for the percent change variable \"grain\" are below -100%."),
                  r.stops)
            << o.out;
        EXPECT_FALSE(contains(o.out, "\"flux\"")) << o.out;
    }
}

TEST_F(RunShocks, PromptedShocksBeyondTheCapacity) {
    run.wrshk = false;
    kvscmf(false, errmes);
    int valued = 0;
    // Without a command file the shocks come in two steps, first which components and then their
    // values. This first step reuses the command file source, so it already sets the total of 5,
    // and the second needs only to count its calls.
    sources.choose = [&](std::string&) { sources.command_file(errmes); };
    sources.values = [&](std::string&) { ++valued; };
    ASSERT_EQ(call().status, -1);
    EXPECT_EQ(valued, 1);
    // Five values no longer fit. The count of value requests stays at 1 below, so the capacity is
    // checked after the choice and before values are asked for.
    pvinc5::sol().mmshk = 4;
    errmes = fixed::blanks(80);
    const auto o = call();
    EXPECT_NE(o.status, -1);
    EXPECT_TRUE(contains(o.out, "**STOP because must increase parameter MMSHK (declared in subroutine SSEQB) to at "
                                "least 5.")) << o.out;
    EXPECT_TRUE(contains(o.out, " (Total number of variables shocked is 5.)")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-MMSHK too small")) << o.out;
    EXPECT_EQ(valued, 1);
}

// The data file of the WRITE statements is closed; its slot is marked by its number.
TEST_F(RunShocks, WriteFileClosed) {
    run.wrshk = false;
    auto& afs = mrmgcom1::vars().afs.store();
    std::array<std::string, mrmgcom1::max_actual_files> blank;
    blank.fill(" ");
    afs.assign(2, blank);
    struct row {
        int32_t slot;
        const char* status;
    };
    // The mark follows from the slot number: 3 and 7 get "d", 1 and 8 get "k", although lffowr is
    // 't' in all four rows.
    for (const row& r : {row{3, "d"}, row{7, "d"}, row{1, "k"}, row{8, "k"}}) {
        // Opened anew in each round, because the call closes the unit; lfnowr and lffowr are set
        // again for the same reason, as the call resets them to 0 and blank.
        run.wrun = open_work("written.txt");
        run.wrfsno = r.slot;
        lfnowr = 2;
        lffowr = 't';
        ASSERT_EQ(call().status, -1);
        EXPECT_FALSE(units::is_open(run.wrun));
        // File 2 and slot numbers count from 1, the store from 0, hence row 1 and slot - 1.
        EXPECT_EQ(afs[1][static_cast<std::size_t>(r.slot - 1)], r.status) << r.slot;
        EXPECT_EQ(lfnowr, 0);
        EXPECT_EQ(lffowr, ' ');
    }
    run.szendn = false;
    const auto o = call();
    EXPECT_TRUE(contains(o.out, "E-Expect SZENDN true")) << o.out;
}

}  // namespace
