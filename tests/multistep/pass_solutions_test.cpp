// A pass solution widened over the condensed columns (endogenous values, zeros, the pass's
// shocks; a subtotal keeps only its own shocks), the complementarity redo of a step at a
// fraction of the saved solution, and the walk that hands the values to the variables.
#include "multistep/pass_solutions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/mgdebg.h"
#include "base/units.h"
#include "files/unit_pool.h"
#include "result_tables.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace {

using run_state::contains;

class PassSolutions : public run_state::test {
protected:
    // Blank at the start of each test, since gtest builds a new fixture object for each one.
    std::string errmes = fixed::blanks(80);
};

TEST_F(PassSolutions, TheCumulativeSlotTakesEndogenousValuesZerosAndShocks) {
    // v1 (3 components): 1 and 3 endogenous, 2 exogenous and shocked by 0.5; v2 (2): both
    // endogenous; v3 (2): both exogenous, component 2 shocked by -1.
    const std::vector<int32_t> ncomp{3, 2, 2};
    // endlst and exlst have entries just for v1, the one variable that is partly endogenous. v2
    // (endcmp equals ncomp) and v3 (endcmp is 0) need no list. shlst holds component numbers
    // within the variable, one per shock: 2 for v1, then 2 for v3.
    const std::vector<int32_t> endcmp{2, 2, 0}, excmp{1, 0, 2}, shcmp{1, 0, 1};
    const std::vector<int32_t> endlst{1, 3}, exlst{2}, shlst{2, 2};
    const std::vector<float> shock{0.5f, -1.0f};
    const std::vector<float> endsol{11.0f, 13.0f, 21.0f, 22.0f};
    // 99 occurs in no expected result, so a column that fulsln leaves unwritten shows up. The zero
    // for v3's unshocked first component has to be stored.
    std::vector<float> fulsol(7, 99.0f);
    fulsln(3, ncomp, endcmp, excmp, shcmp, endlst, exlst, shlst, shock, endsol, fulsol, errmes);
    EXPECT_EQ(fulsol, (std::vector<float>{11.0f, 0.5f, 13.0f, 21.0f, 22.0f, 0.0f, -1.0f}));
}

TEST_F(PassSolutions, ASubtotalSlotKeepsOnlyItsOwnShocks) {
    // Columns: endogenous, shocked in subtotal 1, exogenous, shocked in subtotal 2, endogenous.
    const int32_t mmncol = 5;
    // Laid out column by column, mmncol entries per slot. Slot 1 gives the status of each column,
    // and the later slots mark with "s" the shocks that belong to that subtotal.
    std::vector<std::string> shenv{"n", "s", "x", "s", "n",   // slot 1
                                   " ", "s", " ", " ", " ",   // subtotal 1
                                   " ", " ", " ", "s", " "};  // subtotal 2
    const std::vector<float> shock{0.25f, 4.0f};
    const std::vector<float> endsol{7.0f, 8.0f};
    std::vector<float> fulsol(5, 99.0f);
    mgfssb(shock, 2, endsol, 2, fulsol, 5, 2, shenv, mmncol, errmes);
    EXPECT_EQ(fulsol, (std::vector<float>{7.0f, 0.25f, 0.0f, 0.0f, 8.0f}));
    // Slot 3 is subtotal 2. Its one shock is the second "s" of slot 1, so it takes shock[1] = 4.0:
    // the position in shock is counted over all shocked columns, not over those of the subtotal.
    mgfssb(shock, 2, endsol, 2, fulsol, 5, 3, shenv, mmncol, errmes);
    EXPECT_EQ(fulsol, (std::vector<float>{7.0f, 0.0f, 0.0f, 4.0f, 8.0f}));
    // Claims three endogenous values where slot 1 has two "n" columns, and the mismatch ends the
    // run.
    const auto o = run_state::must_stop([&] { mgfssb(shock, 2, endsol, 3, fulsol, 5, 2, shenv, mmncol, errmes); });
    EXPECT_TRUE(contains(o.out, "Two unequal integers should have been equal.")) << o.out;
}

TEST_F(PassSolutions, ValuesGoToTheCondensedOrAllResultVariablesSkippingTheUnlisted) {
    auto& m = mrmgcom1::vars();
    m.numst = 2;
    // v1 runs over set 1 (3 components) and v3 over set 2 (2 components), which together fill the
    // 5 values of orig. v2 and v4 have no index.
    m.ssz = {3, 2};
    m.numvc = 4;
    m.vcstat = {"c", "B", "b", "o"};
    m.vcnind = {1, 0, 1, 0};
    m.vcstnp = {1, 1, 2, 1};
    m.vcstn = {1, 2};
    m.vcnam = {fixed::make("vcon", 15), fixed::make("vhid", 15), fixed::make("vbak", 15), fixed::make("vout", 15)};
    std::vector<std::pair<int32_t, int32_t>> calls;
    // Records the variable and its start position in place of the real service. It holds calls by
    // reference, so calls must outlive the mgspdv runs below.
    program_hooks::services().mg1datcv = [&](int32_t v, std::span<const float>, int32_t start, std::string&) {
        calls.emplace_back(v, start);
    };
    const std::vector<float> orig(5, 1.0f);
    mgspdv("c", orig, errmes);
    EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
    calls.clear();
    mgspdv("b", orig, errmes);
    // v3 starts at 4, straight after v1's three values. The skipped v2 takes up no position; if it
    // did, v3 would start at 5.
    EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {3, 4}}));
    const auto o = run_state::must_stop([&] { mgspdv("x", orig, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected ACTION")) << o.out;
}

TEST_F(PassSolutions, ARedoneStepIsTheSavedSolutionScaledFromTheSavedStart) {
    result_tables::set_up({{"cone", "c", 2}}, 0, errmes);
    // cpfsol and cpmsol are filled by hand here, standing for what an earlier approximate run of
    // the step would have kept.
    auto& s = pvinc5::sol();
    pvinc5::allmnc(3, errmes);
    pvinc1::run().totcol = 3;
    s.cpfsol = {4.0f, -8.0f, 2.0f};
    s.cpmsol(1) = 5.0f;
    s.cpmsol(2) = 6.0f;
    // Values differing from cpmsol, so that the checks on mstsol below pass only if mgpbu puts the
    // saved start back.
    s.mstsol_at(1, 1, 1) = 50.0f;
    s.mstsol_at(2, 1, 1) = 60.0f;
    multistep::pass_slot slot;
    slot.kstepa = 3;
    slot.cprdos = true;
    // A quarter of the saved solution: 4, -8 and 2 become 1, -2 and 0.5, all exact in single
    // precision. The saved start is restored unscaled.
    slot.cpslfr = 0.25;
    std::vector<float> fulsol(3, 0.0f);
    mgpbu(slot, fulsol, errmes);
    EXPECT_EQ(fulsol, (std::vector<float>{1.0f, -2.0f, 0.5f}));
    EXPECT_EQ(s.mstsol_at(1, 1, 1), 5.0f);
    EXPECT_EQ(s.mstsol_at(2, 1, 1), 6.0f);
    // A subtotal of a redone step needs the current-step subtotals work file.
    slot.ksubto = 2;
    const auto o = run_state::must_stop([&] { mgpbu(slot, fulsol, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Expect Current step subtotals work file (CSTSUN) to be open")) << o.out;
}

TEST_F(PassSolutions, TheApproximateComplementarityRunKeepsCopiesForARedo) {
    result_tables::set_up({{"cone", "c", 2}}, 0, errmes);
    auto& c = pvinc1::vars();
    pvinc1::allcvc(1, errmes);
    c.numcvc = 1;
    // One variable of two components: component 2 is endogenous and component 1 exogenous with a
    // shock of 3. The solved value 9 therefore lands in column 2 and the shock in column 1.
    c.cvcncp(1) = 2;
    c.endcmp(1) = 1;
    c.excmp(1) = 1;
    c.shcomp(1) = 1;
    auto& s = pvinc5::sol();
    pvinc5::allmnc(2, errmes);
    pvinc5::allmnr(1, errmes);
    pvinc5::allmli(2, errmes);
    pvinc5::allsh(1, errmes);
    s.endlst(1) = 2;
    s.exlst(1) = 1;
    s.shlst(1) = 1;
    s.shock(1) = 3.0f;
    s.tshock = 1;
    s.cumcol(1) = 9.0f;
    s.mstsol_at(1, 1, 1) = 70.0f;
    s.mstsol_at(2, 1, 1) = 80.0f;
    pvinc1::run().totcol = 2;
    multistep::pass_slot slot;
    slot.kstepa = 2;
    slot.cpdoap = true;
    std::vector<float> fulsol(2, 0.0f);
    mgpbu(slot, fulsol, errmes);
    EXPECT_EQ(fulsol, (std::vector<float>{3.0f, 9.0f}));
    // The widened solution goes to cpfsol and the slot 1 values of mstsol to cpmsol, the same two
    // arrays that a redo with cprdos reads.
    EXPECT_EQ(s.cpfsol(1), 3.0f);
    EXPECT_EQ(s.cpfsol(2), 9.0f);
    EXPECT_EQ(s.cpmsol(1), 70.0f);
    EXPECT_EQ(s.cpmsol(2), 80.0f);
}

// Subtotal 1 of a step of the approximate complementarity run is saved on the current-step
// subtotals work file and read back, scaled, when the step is redone more gradually.
class SubtotalRedo : public run_state::dir_test {
protected:
    void SetUp() override {
        run_state::dir_test::SetUp();
        result_tables::set_up({{"cone", "c", 2}}, 1, errmes);
        auto& s = pvinc5::sol();
        pvinc5::allmnc(2, errmes);
        pvinc5::allmnr(1, errmes);
        pvinc5::allsh(1, errmes);
        // Two columns for each of two slots: column 1 is endogenous, and column 2 is shocked in
        // the cumulative slot and again in subtotal 1.
        s.shenv.store() = {"n", "s", " ", "s"};
        s.shock(1) = 6.0f;
        s.tshock = 1;
        // With totrow = 1 each slot has one row, so the solution of slot 2 begins at element 2.
        s.cumcol(2) = 10.0f;  // row 1 of subtotal 1
        pvinc1::run().totcol = 2;
        pvinc1::run().totrow = 1;
        s.mstsol_at(1, 2, 1) = 40.0f;
        s.mstsol_at(2, 2, 1) = 30.0f;
        std::string desc = "CSTS";
        // Obtains the unit number that the open below needs, so it has to come first.
        kvuni2("new", slot.cstsun, desc, errmes);
        units::open_options o;
        o.status = units::file_status::replace;
        o.form = units::file_form::unformatted;
        EXPECT_EQ(units::open(slot.cstsun, "csts.wk", o), 0);
        slot.cstsop = true;
        slot.mmr = 100;
        slot.kstepa = 2;
        // Slot 2 is subtotal 1, as slot 1 holds the cumulative results.
        slot.ksubto = 2;
    }
    multistep::pass_slot slot;
    std::vector<float> fulsol = std::vector<float>(2, 0.0f);
    std::string errmes = fixed::blanks(80);
};

TEST_F(SubtotalRedo, SavedThenReadBackScaled) {
    slot.cpdoap = true;
    slot.cprsar = true;
    mgpbu(slot, fulsol, errmes);
    EXPECT_EQ(fulsol, (std::vector<float>{10.0f, 6.0f}));
    auto& s = pvinc5::sol();
    // Overwritten so that the 40 and 30 expected at the end can come only from the work file.
    s.mstsol_at(1, 2, 1) = -1.0f;
    s.mstsol_at(2, 2, 1) = -1.0f;
    // The save leaves the unit positioned after what it wrote, so it must be rewound before the
    // redo reads.
    units::rewind(slot.cstsun);
    slot.cpdoap = false;
    slot.cprsar = false;
    slot.cprdos = true;
    // The file holds the unscaled 10 and 6, and the redo halves them to 5 and 3.
    slot.cpslfr = 0.5;
    mgpbu(slot, fulsol, errmes);
    EXPECT_EQ(fulsol, (std::vector<float>{5.0f, 3.0f}));
    EXPECT_EQ(s.mstsol_at(1, 2, 1), 40.0f);
    EXPECT_EQ(s.mstsol_at(2, 2, 1), 30.0f);
}

TEST_F(SubtotalRedo, TheConsistencyCheckComparesSubtotal1WithTheCumulativeCopy) {
    slot.cpdoap = true;
    slot.cprsar = true;
    mgpbu(slot, fulsol, errmes);
    units::rewind(slot.cstsun);
    auto& s = pvinc5::sol();
    // Agrees with the saved subtotal (10, 6) in column 1 and differs in column 2, so exactly one
    // position should be reported. Set after the first mgpbu call, just before the comparison.
    s.cpfsol = {10.0f, 7.0f};
    slot.cprdos = true;
    // Debug option 131 is switched on for the redo, which then compares the two solutions and ends
    // the run when they differ.
    mgdebg::debg(131) = 1;
    const auto o = run_state::must_stop([&] { mgpbu(slot, fulsol, errmes); });
    EXPECT_TRUE(contains(o.out, "FULSOL,CPFSOL differ at position 2.")) << o.out;
    EXPECT_FALSE(contains(o.out, "differ at position 1.")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-FULSOL (subtotal 1) and CPFSOL are different")) << o.out;
}

}  // namespace
