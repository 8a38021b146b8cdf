/*
 * Checks that solution arrays moved to work files, and shrunk or freed in memory meanwhile, come
 * back with exactly the values that were in use. With the switch and unit of a group set, a test
 * fills its arrays, calls the routine that writes them and then the one that reads them back. The
 * routines take sizes from shared counts such as tbcol, tlval and tnummv, so these have to be set
 * before the write. Further tests cover stops on wrong use and two walks over the variables'
 * tables.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/units.h"
#include "files/sequential_files.h"
#include "model/solution_storage.h"
#include "model/solution_swap.h"
#include "model/stop_cases.h"
#include "support/run_state.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"
#include "tables/run_options.h"

namespace {

using run_state::contains;
using run_state::must_stop;

// A unit from the pool on a new unformatted work file.
int32_t work_file(const std::string& name) {
    int32_t unit = 0;
    std::string e(60, ' ');
    kvunit("new", unit, e);
    units::open_options o;
    o.status = units::file_status::new_file;
    o.form = units::file_form::unformatted;
    EXPECT_EQ(units::open(unit, name, o), 0) << units::message();
    return unit;
}

// Reading goes on until a call returns something other than 0, which leaves the unit past its last
// record. A swap routine called next has to find its own position.
int32_t records_in(int32_t unit) {
    EXPECT_EQ(units::rewind(unit), 0);
    std::vector<std::byte> r;
    int32_t n = 0;
    while (units::read_record(unit, r) == 0) ++n;
    return n;
}

class SolutionStorage : public run_state::dir_test {
protected:
    pvinc5::solution_arrays& s = pvinc5::sol();
    mgmemwf::variables& w = mgmemwf::vars();
    std::string errmes = std::string(60, ' ');
};

// Cumulative results of every subtotal slot and calculation survive the swap exactly, the
// array stays allocated but small while swapped, and one slot can be fetched on its own.
TEST_F(SolutionStorage, MultiStepSolutionsSwapPerSlotAndCalculation) {
    // The array has 5 columns for each of mmsbt + 1 = 3 slots and 3 calculations, 5 x 3 x 3 = 45
    // values, and the first tbcol = 4 columns are in use.
    s.mmsbt = 2;
    s.dmstsl = 3;
    s.nsubto = 2;
    s.mbncol = 5;
    s.tbcol = 4;
    pvinc5::all_mstsol(5, errmes);
    ASSERT_EQ(s.mstsol.size(), 45);
    for (float v : s.mstsol.store()) EXPECT_EQ(v, 0.0f);
    // The value spells its own indices: column 1, slot 2, calculation 3 holds 231.001, so a
    // misplaced value can be read off.
    for (int32_t k = 1; k <= 3; ++k)
        for (int32_t m = 1; m <= 3; ++m)
            for (int32_t i = 1; i <= 5; ++i) s.mstsol_at(i, k, m) = 100.0f * k + 10.0f * m + i + 0.001f;
    const std::vector<float> before = s.mstsol.store();

    w.usemstsolwk = true;
    w.mstsolwkun = work_file("run.msk");
    const auto printed = run_state::run([&] { pvinc5::mgwdmstsol(s.tbcol, 1, errmes); });
    // The first tbcol x dmstsl x (mmsbt+1) = 36 values in storage order: up to (1, 2, 3).
    EXPECT_TRUE(contains(printed.out, "231.00101")) << printed.out;
    EXPECT_FALSE(contains(printed.out, "232.00")) << printed.out;
    // One record for each slot and calculation, 3 x 3, lets a single slot be fetched. In memory
    // the first dimension shrinks from 5 to 1, which leaves 1 x 3 x 3 = 9 entries.
    EXPECT_EQ(records_in(w.mstsolwkun), 9);
    EXPECT_EQ(s.mstsol.size(), 9);
    EXPECT_EQ(s.dim1_mstsol, 1);

    std::vector<float> part(4);
    // The column index runs fastest, then the slot, then the calculation. Slot 1 of calculation 2
    // therefore starts after three stretches of five, at offset 15.
    pvinc5::readpartmstsol(1, 2, part, errmes);
    EXPECT_EQ(part, (std::vector<float>{before[15], before[16], before[17], before[18]}));  // slot 1, calculation 2

    int32_t ntoread = 0;
    pvinc5::mgarmstsol(true, ntoread, 0, errmes);
    EXPECT_EQ(ntoread, 4);
    ASSERT_EQ(s.mstsol.size(), 45);
    for (int32_t k = 1; k <= 3; ++k)
        for (int32_t m = 1; m <= 3; ++m)
            for (int32_t i = 1; i <= 5; ++i) {
                // Column 5 lies beyond tbcol, so it was not written and comes back as 0 although
                // it held a value before.
                const float expected = i <= 4 ? 100.0f * k + 10.0f * m + i + 0.001f : 0.0f;
                EXPECT_EQ(s.mstsol_at(i, k, m), expected) << i << k << m;
            }

    // Without the switch the slot comes straight from the array.
    w.usemstsolwk = false;
    pvinc5::readpartmstsol(3, 3, part, errmes);
    EXPECT_EQ(part[0], 331.001f);
}

TEST_F(SolutionStorage, FirstStepSolutionsByMethod) {
    s.mmsbt = 1;
    s.mbncol = 3;
    w.usesol1wk = true;
    w.sol1wkun = work_file("run.s1k");
    for (const char* method : {"euler ", "gragg "}) {
        pvinc5::all_sol1(3, errmes);
        pvinc5::dall_lstsol();
        pvinc5::all_lstsol(3, errmes);
        for (float v : s.lstsol.store()) EXPECT_EQ(v, -167.123f);
        s.fulsol.store() = {1.5f, 2.5f, 3.5f};
        // The value 1.0e-38f is below the smallest normal float, about 1.18e-38, so a path that
        // flushes such values to 0 would show.
        s.cpmsol.store() = {-1.0f, 0.0f, 1.0e-38f};
        s.lstsol.store() = {1, 2, 3, 4, 5, 6};
        pvinc5::mgwdsol1(3, method, errmes);
        EXPECT_FALSE(s.fulsol.allocated());
        const bool extrapolating = std::string(method) == "gragg ";
        // fulsol and cpmsol take a record each. With "gragg " the 2 x 3 values of lstsol add two
        // more and lstsol shrinks to 2 entries; with "euler " it stays whole in memory.
        EXPECT_EQ(records_in(w.sol1wkun), extrapolating ? 4 : 2) << method;
        EXPECT_EQ(s.lstsol.size(), extrapolating ? 2 : 6) << method;
        int32_t ntoread = 0;
        pvinc5::mgarsol1(true, ntoread, method, errmes);
        EXPECT_EQ(s.fulsol.store(), (std::vector<float>{1.5f, 2.5f, 3.5f}));
        EXPECT_EQ(s.cpmsol.store(), (std::vector<float>{-1.0f, 0.0f, 1.0e-38f}));
        if (extrapolating) {
            EXPECT_EQ(s.lstsol.store(), (std::vector<float>{1, 2, 3, 4, 5, 6}));
        }
        pvinc5::dall_sol1(errmes);
    }
}

TEST_F(SolutionStorage, StatisticsAndAccuracyTextsRoundTrip) {
    w.usemvwk = true;
    w.mvwkun = work_file("run.mvk");
    w.usefgawk = true;
    w.fgawkun = work_file("run.fak");
    // No statistics in use: one-entry arrays, groups of 0 values.
    pvinc5::mgarmv(false, errmes);
    EXPECT_EQ(s.dimmv, 1);
    pvinc5::mgwdmv(errmes);
    pvinc5::mgarmv(true, errmes);
    EXPECT_EQ(s.tnummv, 0);
    EXPECT_EQ(s.mvmaxp.size(), 1);

    pvinc5::dallmv(errmes);
    pvinc5::allmv(3, errmes);
    // There is room for three and two are in use: tnummv decides how many are kept, so the arrays
    // come back with 2 entries instead of 3.
    s.tnummv = 2;
    s.mvmaxp.store() = {1, 2, 0};
    s.mvmeac.store() = {-4, 5, 0};
    s.mvsint.store() = {7, 8, 0};
    s.mvxtpc.store() = {"p", "c", " "};
    pvinc5::mgwdmv(errmes);
    EXPECT_FALSE(s.mvmaxp.allocated());
    pvinc5::mgarmv(true, errmes);
    EXPECT_EQ(s.mvmaxp.store(), (std::vector<float>{1, 2}));
    EXPECT_EQ(s.mvmeac.store(), (std::vector<float>{-4, 5}));
    EXPECT_EQ(s.mvsint.store(), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(s.mvxtpc.store(), (std::vector<std::string>{"p", "c"}));

    pvinc5::allfga(2, errmes);
    s.tvnfga = 2;
    s.vnfga.store() = {"  6.0 ", "<3    "};
    pvinc5::mgwfga(errmes);
    pvinc5::dalfga();
    pvinc5::mgarfga(true, errmes);
    EXPECT_EQ(s.vnfga.store(), (std::vector<std::string>{"  6.0 ", "<3    "}));
}

class SimulationWorkArrays : public SolutionStorage {
protected:
    void SetUp() override {
        SolutionStorage::SetUp();
        s.mmsbt = 1;
        // tlval = 2 and, below, tbcol = 3 are each one less than the room allocated, so the last
        // entry of the level and solution arrays is spare and holds 0.
        s.tlval = 2;
        pvinc5::alllva(3, true, errmes);
        s.prelev.store() = {1, 2, 0};
        s.pstlvi.store() = {3, 4, 0};
        pvinc5::allbnc(4, errmes);
        s.tbcol = 3;
        s.endsol.store() = {0.5f, -0.25f, 8, 0};
        s.pndsol.store() = {9, 9, 9, 0};
        pvinc5::allmnc(3, errmes);
        s.lhsmap.store() = {2, 0, 1};
        s.cpfsol.store() = {0.1f, 0.2f, 0.3f};
        s.cpxnap.store() = {"u", "l", " "};
        s.cpshap.store() = {"i", "u", "l"};
        w.usesimwk = true;
        w.simwkun = work_file("run.smk");
    }
};

TEST_F(SimulationWorkArrays, ComeBackExactlyAfterTheSolve) {
    pvinc5::mgwdsimwk(3, true, errmes);
    EXPECT_EQ(s.prelev.size(), 1);
    EXPECT_FALSE(s.endsol.allocated());
    EXPECT_FALSE(s.cpfsol.allocated());
    EXPECT_TRUE(s.colptr.allocated());  // not part of the swap
    pvinc5::mgarsimwk(3, errmes);
    EXPECT_EQ(s.prelev.store(), (std::vector<float>{1, 2}));
    EXPECT_EQ(s.pstlvi.store(), (std::vector<float>{3, 4}));
    // endsol returns with its full 4 entries, the spare one 0, while prelev returns with just the
    // tlval = 2 in use.
    EXPECT_EQ(s.endsol.store(), (std::vector<float>{0.5f, -0.25f, 8, 0}));
    EXPECT_EQ(s.pndsol.store(), (std::vector<float>{9, 9, 9, 0}));
    EXPECT_EQ(s.lhsmap.store(), (std::vector<int32_t>{2, 0, 1}));
    EXPECT_EQ(s.cpfsol.store(), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(s.cpxnap.store(), (std::vector<std::string>{"u", "l", " "}));
    EXPECT_EQ(s.cpshap.store(), (std::vector<std::string>{"i", "u", "l"}));
    EXPECT_EQ(s.env.size(), 3);
}

TEST_F(SimulationWorkArrays, ADifferentColumnCountStops) {
    pvinc5::mgwdsimwk(3, true, errmes);
    // Written with 3 columns and read with 2: the mismatch has to stop the run, not fill arrays of
    // another size.
    const auto o = must_stop([&] { pvinc5::mgarsimwk(2, errmes); });
    EXPECT_TRUE(contains(o.out, "E-NHERE,TOTCOL problem")) << o.out;
    EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:MGARSIMWK")) << o.out;
}

TEST_F(SolutionStorage, Stops) {
    // With mmsbt = 1 there are two slots, so slot 3 in the cases below is out of range.
    const auto fresh = [&] {
        process_exit::throw_on_exit();
        pvinc5::sol().mmsbt = 1;
        pvinc5::sol().nsubto = 1;
        pvinc5::sol().dmstsl = 1;
    };
    std::vector<float> work(4);
    model_tests::expect_stops(
        {
            {"second allocation", [](std::string& e) { pvinc5::allbnc(2, e), pvinc5::allbnc(2, e); },
             "(IOSTAT value is 5014.)", "ALLBNC"},
            {"slot out of range", [&](std::string& e) { pvinc5::readpartmstsol(3, 1, work, e); },
             "E-ThisSubto or ThisMSTSL out of expected range", "ReadPartMSTSOL"},
            {"work array too small",
             [&](std::string& e) {
                 pvinc5::sol().tbcol = 5;
                 pvinc5::readpartmstsol(1, 1, work, e);
             },
             "E-DimWorkArray is too small", "ReadPartMSTSOL"},
            {"unknown summary", [](std::string& e) { kvaccsum::mgacsall("x", 3, e); }, "E-Unexpected SumType",
             "MGACSALL"},
            {"free of a group missing its second array",
             [](std::string& e) {
                 pvinc5::allbnc(2, e);
                 // Freeing expects both arrays of the group, so losing one of them has to be
                 // reported.
                 pvinc5::sol().pndsol.clear();
                 pvinc5::dallbnc(e);
             },
             "E-", "DALLBNC"},
        },
        fresh);
}

// mgetsp walks the variables taking part; mglevc counts the levels values.
TEST_F(SolutionStorage, VariableWalks) {
    auto& m = mrmgcom1::vars();
    m.ssz = {2, 3};
    m.numvc = 3;
    m.vcnam = {"a              ", "skipped        ", "b              "};
    m.vcstat = {"c", "o", "b"};
    m.vcnind = {1, 1, 1};
    // For the third variable, vcstnp(3) = 3 leads to vcstn(3) = 2, and set 2 has size 3. The first
    // uses set 1 with size 2, so together they fill the 5 results.
    m.vcstnp = {1, 2, 3};
    m.vcstn = {1, 2, 2};
    // The start places follow from the sizes: 1 for a, 1 + 2 = 3 for b and 3 + 3 = 6 after the
    // last. The variable with status "o" takes no part and has 0.
    m.vcwkst = {1, 0, 3, 6};
    m.ncp = {2, 3, 3};
    m.vclev = {0, 0, 4};
    pvinc5::allbnc(5, errmes);
    s.endsol.store() = {1, 2, 3, 4, 5};
    simres0::allsmr(5, errmes);
    mgetsp(errmes);
    EXPECT_EQ(simres0::vars().simres.store(), (std::vector<float>{1, 2, 3, 4, 5}));

    m.vcwkst(3) = 4;  // not where the walk puts it
    const auto o = must_stop([&] { mgetsp(errmes); });
    EXPECT_TRUE(contains(o.out, "E-VCWKST/SimResStart problem")) << o.out;
    run_state::reset_exit_settings();

    auto& c = pvinc1::vars();
    // Two variables take part, a and b. b has a nonzero vclev, so its ncp of 3 makes the total and
    // its flag is "y"; a has 0 and gets "n".
    c.numbvc = 2;
    c.vclvc1 = {" ", " "};
    int32_t tlval = -1;
    mglevc(tlval, errmes);
    EXPECT_EQ(tlval, 3);
    EXPECT_EQ(c.vclvc1.store(), (std::vector<std::string>{"n", "y"}));
}

}  // namespace
