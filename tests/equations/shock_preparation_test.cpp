// The shock side of a step: the state of every column for the cumulative solution and each
// subtotal (the subtotals read back from the file the subtotal set-up writes), the step's
// shocks per column and the map to the endogenous columns, the other multi-step
// calculations' first-step shocks, and the stops.
#include "equations/shock_preparation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_control.h"
#include "shock_model.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using shock_model::totcol;
using shock_model::unset;

// One total per shocked column, in shock-list order: column 2 gets 10, columns 4 and 5 get 3 and
// -4, column 9 gets 6. The expected shocks below are all derived from these.
const std::vector<float> totals{10.0f, 3.0f, -4.0f, 6.0f};

class ShockPreparation : public run_state::dir_test {
protected:
    // Builds the tables first, then the work files that mgprs reads. The subtotals file holds two
    // subtotals whatever nsubto is, and nsubto is set again last so that the run sees the count
    // asked for here, whatever the file set-up left in it.
    void prepare(int32_t nsubto) {
        shock_model::fill(nsubto);
        a.totrow = shock_model::totrow;
        a.totcol = totcol;
        a.units.swkun = shock_model::work_file(totals);
        if (nsubto > 0) a.units.sbtun = shock_model::subtotals_file();
        pvinc5::sol().nsubto = nsubto;
    }
    // The tests take status -1 as a normal return from mgprs and 1 as a stop.
    run_state::outcome run() {
        return run_state::run([&] { mgprs(a, pvinc1::vars(), pvinc5::sol(), mrmgcom1::vars(), sbtdes, errmes); });
    }
    // Slot `slot` of SHENV as one text over the columns.
    static std::string slot_states(int32_t slot) {
        std::string states;
        // The slots lie one after another, totcol states each, so column 9 of slot 2 is element 9
        // + 9 = 18.
        for (int32_t j = 1; j <= totcol; ++j) states += pvinc5::sol().shenv(j + (slot - 1) * totcol);
        return states;
    }
    static std::vector<float> values(const mrmgcom1::column<float>& c) { return c.store(); }

    // Lasts for the whole test, so in a loop over cases prepare must put back the sizes and units,
    // and a case must set whatever other members it depends on.
    equations::mgprs_args a;
    std::string sbtdes = fixed::blanks(77);
    std::string errmes = fixed::blanks(80);
};

TEST_F(ShockPreparation, MarksTheClosureTheShocksAndEachSubtotalsShocks) {
    prepare(2);
    kvseha("on", errmes);
    const auto o = run();
    ASSERT_EQ(o.status, -1) << o.out;
    // One letter per column: n endogenous, s exogenous and shocked, x exogenous without a shock.
    // In a subtotal's slot the shocks that belong to the other subtotal turn from s to x, while
    // the n columns stay the same.
    EXPECT_EQ(slot_states(1), "nsnssxnns");
    EXPECT_EQ(slot_states(2), "nsnssxnnx");  // xcrop and qhaul
    EXPECT_EQ(slot_states(3), "nxnxxxnns");  // zdock
    // The description left behind is that of the last subtotal read.
    EXPECT_EQ(fixed::trim(sbtdes), "quays");
    // Right-hand sides formed after assembly: nothing else is touched.
    const auto& s = pvinc5::sol();
    EXPECT_EQ(values(s.shock), std::vector<float>(totcol, unset));
    EXPECT_EQ(values(s.xshock), std::vector<float>(totcol, unset));
    EXPECT_EQ(s.lhsmap.store(), std::vector<int32_t>(totcol, -1));
    EXPECT_EQ(values(s.cumcol), std::vector<float>(s.cumcol.store().size(), unset));
    EXPECT_EQ(mrmgcom1::vars().smnd.store(), (std::vector<std::string>{"?", "?", "?", "?"}));
    std::string eha(5, ' ');
    kveha(eha, errmes);
    EXPECT_EQ(eha, "on   ");
}

TEST_F(ShockPreparation, WithoutSubtotalsOnlySlotOneIsMarked) {
    prepare(0);
    ASSERT_EQ(run().status, -1);
    EXPECT_EQ(slot_states(1), "nsnssxnns");
    EXPECT_EQ(slot_states(2), std::string(totcol, '?'));
}

// The step's shock of each shocked column (2, 4, 5, 9) by the Newton action and the step.
struct step_case {
    const char* name;
    char newtan;
    // Both are 1 or both 2 in every case; the checks that depend on the first step of the run test
    // kstepa.
    int32_t kstep, kstepa;
    bool newton_variable;  // qhaul is the Newton variable
    std::vector<float> shocks;
};

TEST_F(ShockPreparation, SpreadsTheStepsShocksOverTheColumns) {
    // A percentage change applies to the level already reached. Half of 10 per cent adds 5 to 100
    // in each step, so the second step is 5 on 105, about 4.76, and not 5 again. The "c" variables
    // are changes and simply take total / 2 in both steps.
    const float p_second_of_two = static_cast<float>(100.0 * 10.0 / (200.0 + 10.0));
    // With the Newton variable present, only its first component (column 4) takes the shock of 1;
    // its second keeps 0 under 'n' and its ordinary share, -4 / 2, under 'c'.
    const std::vector<step_case> cases{
        {"first of two steps", 'u', 1, 1, false, {5.0f, 1.5f, -2.0f, 3.0f}},
        {"second of two steps", 'u', 2, 2, false, {p_second_of_two, 1.5f, -2.0f, 3.0f}},
        {"the totals as they are", 'x', 2, 2, false, totals},
        {"the Newton shock alone", 'n', 1, 1, true, {0.0f, 1.0f, 0.0f, 0.0f}},
        {"the shares and the Newton shock", 'c', 1, 1, true, {5.0f, 1.0f, -2.0f, 3.0f}},
    };
    for (const step_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case has overwritten the tables, and the checks for `unset` and "?" only
        // mean something on freshly filled ones.
        run_state::reset_all();
        prepare(2);
        // Must follow prepare, which writes the name qhaul back.
        if (c.newton_variable) pvinc1::vars().cvcnam(2) = fixed::make("$del_Newton", 15);
        a.fmrhsc = true;
        a.newtan = c.newtan;
        a.pass.kstep = c.kstep;
        a.pass.kstepa = c.kstepa;
        a.pass.nstep = 2;
        const auto o = run();
        ASSERT_EQ(o.status, -1) << o.out;
        const auto& s = pvinc5::sol();
        EXPECT_EQ(values(s.xshock),
                  (std::vector<float>{0, c.shocks[0], 0, c.shocks[1], c.shocks[2], 0, 0, 0, c.shocks[3]}));
        // SHOCK is indexed by position in the shock list, whereas XSHOCK above is indexed by
        // column, with 0 wherever there is no shock.
        EXPECT_EQ(std::vector<float>(s.shock.store().begin(), s.shock.store().begin() + 4), c.shocks);
        EXPECT_EQ(s.tshock, 4);
        // Endogenous columns 1, 3, 7 and 8 are numbered 1 to 4 in order; exogenous ones map to 0.
        EXPECT_EQ(s.lhsmap.store(), (std::vector<int32_t>{1, 0, 2, 0, 0, 0, 3, 4, 0}));
        EXPECT_EQ(values(s.cumcol), std::vector<float>(s.cumcol.store().size(), 0.0f));
        EXPECT_EQ(slot_states(1), "nsnssxnns");
        // Once per run: the submatrices of variables with endogenous or shocked components.
        const std::vector<std::string> smnd = c.kstepa == 1 ? std::vector<std::string>{"y", "n", "y", "y"}
                                                            : std::vector<std::string>{"?", "?", "?", "?"};
        // The "n" is the backsolved ashade, which has no condensed columns.
        EXPECT_EQ(mrmgcom1::vars().smnd.store(), smnd);
        // Only the first step of the first calculation clears the other calculations' shocks.
        EXPECT_EQ(values(s.xshoc2), std::vector<float>(totcol, c.kstepa == 1 ? 0.0f : unset));
    }
}

TEST_F(ShockPreparation, FirstStepPreparesTheOtherCalculations) {
    prepare(2);
    a.strhs = true;
    a.pass.nmstsl = 3;
    // Steps in each of the three calculations. XSHOCK, XSHOC2 and XSHOC3 receive the first-step
    // shocks for 2, 4 and 6 steps, so xcrop's 10 becomes 5, 2.5 and 10 / 6.
    a.pass.mstsl = {2, 4, 6};
    a.pass.nstep = 2;
    const auto o = run();
    ASSERT_EQ(o.status, -1) << o.out;
    const auto& s = pvinc5::sol();
    EXPECT_EQ(values(s.xshock), (std::vector<float>{0, 5.0f, 0, 1.5f, -2.0f, 0, 0, 0, 3.0f}));
    EXPECT_EQ(values(s.xshoc2), (std::vector<float>{0, 2.5f, 0, 0.75f, -1.0f, 0, 0, 0, 1.5f}));
    const float p6 = static_cast<float>(1000.0 / 600.0);
    EXPECT_EQ(values(s.xshoc3), (std::vector<float>{0, p6, 0, 0.5f, -4.0f / 6.0f, 0, 0, 0, 1.0f}));
    // Planes 2 and 3 cleared in every slot, plane 1 left alone.
    auto& sol = pvinc5::sol();
    for (int32_t m = 1; m <= 3; ++m)
        for (int32_t slot = 1; slot <= shock_model::slots; ++slot)
            for (int32_t i = 1; i <= shock_model::totrow; ++i)
                EXPECT_EQ(sol.mstsol_at(i, slot, m), m == 1 ? unset : 0.0f) << m << " " << slot << " " << i;
    // SHOCK keeps the last calculation's shocks.
    EXPECT_EQ(s.shock(1), p6);
}

TEST_F(ShockPreparation, TheAccurateComplementarityRunTakesItsOwnTotals) {
    shock_model::fill(0);
    a.totrow = shock_model::totrow;
    a.totcol = totcol;
    // The file has no "SHOC" record, so the totals can only be found under the tag "SHCI".
    a.units.swkun = shock_model::work_file({1.0f, 2.0f, 3.0f, 4.0f}, "SHCI");
    a.fmrhsc = true;
    // Takes the totals undivided, so the values in the file appear directly in XSHOCK.
    a.newtan = 'x';
    a.pass.cpdoac = true;
    ASSERT_EQ(run().status, -1);
    EXPECT_EQ(values(pvinc5::sol().xshock), (std::vector<float>{0, 1, 0, 2, 3, 0, 0, 0, 4}));
}

struct stop_case {
    const char* name;
    // A plain function pointer, so the lambdas capture nothing and reach the tables through the
    // module state or the argument.
    void (*spoil)(equations::mgprs_args&);
    const char* text;
};

TEST_F(ShockPreparation, StopsOnTablesThatDoNotFit) {
    // Each case breaks one thing. The third passes 8 columns while the variables' components add
    // up to 3 + 2 + 4 = 9. The last asks for three subtotals, which the slots have room for, so
    // the stop comes from reading past the two in the file.
    const std::vector<stop_case> cases{
        {"columns", [](equations::mgprs_args&) { pvinc5::sol().mmncol = totcol - 1; }, "mmncol < totcol"},
        {"rows", [](equations::mgprs_args&) { pvinc5::sol().mmnrow = shock_model::totrow - 1; }, "mmnrow < totrow"},
        {"lists short of the columns", [](equations::mgprs_args& a) { a.totcol = totcol - 1; }, "totcol /= skip"},
        {"a subtotal beyond the file", [](equations::mgprs_args&) { pvinc5::sol().nsubto = 3; },
         "END OF FILE DURING READ"},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.name);
        run_state::reset_all();
        prepare(2);
        // Comes after prepare, which would otherwise overwrite the spoiled value; the next prepare
        // also restores totcol.
        c.spoil(a);
        const auto o = run();
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, c.text)) << o.out;
    }
}

}  // namespace
