// The rules of combining a pass solution into the running solution, worked out by hand:
// percentage changes compound (subtotals scaled by the cumulative value from before the
// pass), the midpoint leapfrog and Gragg's extra pass, values that are not accumulated,
// the change-variable warning, the cumulative percentage below -100, and the stops.
#include "multistep/step_combination.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "result_tables.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

// Exercises mgcbsl one slot at a time. The running solution is not a member: it sits in the shared
// pvinc5::sol(), so successive combine() calls build on each other, and a further case within one
// test has to call SetUp() and set_up() again.
class StepCombination : public run_state::test {
protected:
    void set_up(const std::vector<result_tables::variable>& vars, int32_t nsubto = 0) {
        result_tables::set_up(vars, nsubto, errmes);
    }
    // The pass kstep (= kstepa) of a calculation of nstep steps.
    multistep::combination_pass pass(const char* method, int32_t kstep, int32_t nstep = 4, int32_t nsubto = 0) {
        return {method, kstep, kstep, nstep, 1, nsubto, false};
    }
    // Slot 1 is the cumulative result, slots 2 and up are the subtotals. x() is the running value
    // X after the latest pass, last() the L that the midpoint rule steps from.
    float& x(int32_t col, int32_t slot = 1) { return pvinc5::sol().mstsol_at(col, slot, 1); }
    float& last(int32_t col, int32_t slot = 1) { return pvinc5::sol().lstsol_at(col, slot); }
    // s holds one value per column, the components of all variables in order: {"nlast", "n", 2}
    // and {"cadd", "c"} take columns 1, 2 and 3.
    void combine(const multistep::combination_pass& p, int32_t slot, std::vector<float> s) {
        mgcbsl(p, slot, s, scpvoc, errmes);
    }
    bool scpvoc = false;
    std::string errmes = fixed::blanks(80);
};

TEST_F(StepCombination, PercentageChangesCompoundAndSubtotalsUseTheCumulativeValueBeforeThePass) {
    set_up({{"pgrow", "p"}}, 2);
    // Subtotals 4 and 6 make up the cumulative 10 in both passes.
    combine(pass("euler", 1, 2, 2), 2, {4.0f});
    combine(pass("euler", 1, 2, 2), 3, {6.0f});
    combine(pass("euler", 1, 2, 2), 1, {10.0f});
    EXPECT_FLOAT_EQ(x(1), 10.0f);
    combine(pass("euler", 2, 2, 2), 2, {4.0f});
    combine(pass("euler", 2, 2, 2), 3, {6.0f});
    // The cumulative slot goes last in a pass, because its call replaces the value the subtotals
    // are scaled by. With slot 1 first, pass 2 would scale by 21 and add 4.84 to the first
    // subtotal instead of 4.4.
    combine(pass("euler", 2, 2, 2), 1, {10.0f});
    EXPECT_FLOAT_EQ(x(1, 2), 4.0f + 4.0f + 4.4f - 4.0f);  // 4 + 4 (1 + 10/100)
    EXPECT_FLOAT_EQ(x(1, 3), 12.6f);
    EXPECT_FLOAT_EQ(x(1), 21.0f);                          // 10 + 10 + 10 10/100
    // 8.4 + 12.6 = 21: the subtotals still add up because their cross terms share the cumulative
    // 10.
    EXPECT_FLOAT_EQ(x(1, 2) + x(1, 3), x(1));
    EXPECT_FALSE(scpvoc);
}

TEST_F(StepCombination, LeapfrogKeepsTheValueBeforeThePassAndGraggAveragesOnItsExtraPass) {
    set_up({{"cmove", "c"}, {"pmove", "p"}});
    combine(pass("midpt", 1, 3), 1, {1.0f, 2.0f});
    EXPECT_FLOAT_EQ(x(1), 1.0f);
    // The first pass starts from 0, so that is the L from which pass 2 takes its doubled step.
    EXPECT_FLOAT_EQ(last(1), 0.0f);
    combine(pass("midpt", 2, 3), 1, {3.0f, 2.0f});
    EXPECT_FLOAT_EQ(x(1), 6.0f);  // 0 + 2 3
    EXPECT_FLOAT_EQ(last(1), 1.0f);
    // L + 2s + T 2s / 100 with T = 2 the value before the pass.
    EXPECT_FLOAT_EQ(x(2), static_cast<float>(0.0 + 4.0 + 2.0 * 4.0 / 100.0));
    EXPECT_FLOAT_EQ(last(2), 2.0f);
    // For pmove, s = 0 gives neither step nor cross term, so X and L just trade places: X goes
    // from 4.08 to 2, L from 2 to 4.08.
    combine(pass("midpt", 3, 3), 1, {5.0f, 0.0f});
    EXPECT_FLOAT_EQ(x(1), 11.0f);  // 1 + 2 5
    EXPECT_FLOAT_EQ(last(1), 6.0f);
    // Gragg's extra pass: (L + X + s) / 2, and for "p" the cross term s T / 100 inside.
    combine(pass("gragg", 4, 3), 1, {1.0f, 10.0f});
    EXPECT_FLOAT_EQ(x(1), 9.0f);  // (6 + 11 + 1) / 2
    // pmove: pass 3 (s = 0) left X = L = 2 and L = 4.08.
    const double before = static_cast<float>(4.0 + 8.0 / 100.0);
    EXPECT_FLOAT_EQ(x(2), static_cast<float>(0.5 * (before + 2.0 + 10.0 + 10.0f * 2.0f / 100.0)));
}

TEST_F(StepCombination, ValuesNotAccumulatedCarryTheLastPassAndChangesAdd) {
    set_up({{"nlast", "n", 2}, {"cadd", "c"}});
    combine(pass("euler", 1), 1, {1.0f, 2.0f, 3.0f});
    combine(pass("euler", 2), 1, {7.0f, 8.0f, 4.0f});
    EXPECT_EQ(x(1), 7.0f);
    EXPECT_EQ(x(2), 8.0f);
    // Column 3 belongs to cadd: 3 + 4 = 7.
    EXPECT_EQ(x(3), 7.0f);
}

TEST_F(StepCombination, ARedoneComplementarityStepTakesTheSavedLevelInTheCrossTerm) {
    set_up({{"pgrow", "p"}});
    combine(pass("euler", 1), 1, {10.0f});
    // The saved level replaces the running 10 in the cross term alone; with cprdos false the
    // result would be 21.
    pvinc5::sol().cpmsol(1) = 50.0f;
    auto p = pass("euler", 2);
    p.cprdos = true;
    combine(p, 1, {10.0f});
    EXPECT_FLOAT_EQ(x(1), 25.0f);  // 10 + 10 + 50 10 / 100
}

TEST_F(StepCombination, ACumulativePercentageBelowMinus100IsFlagged) {
    set_up({{"pfall", "p"}});
    combine(pass("euler", 1), 1, {-60.0f});
    EXPECT_FALSE(scpvoc);
    combine(pass("euler", 2), 1, {-60.0f});  // -120 + 36 = -84
    EXPECT_FALSE(scpvoc);
    combine(pass("euler", 3), 1, {-60.0f});  // -144 + 50.4 = -93.6
    // -93.6 - 200 + 187.2 = -106.4. A pass of -60 leaves 0.4 of the remaining level and so cannot
    // cross -100; it takes a pass below -100 to do that.
    combine(pass("euler", 4), 1, {-200.0f});
    EXPECT_LT(x(1), -100.0f);
    EXPECT_TRUE(scpvoc);
}

TEST_F(StepCombination, HugeCrossTermsAskWhetherTheVariableIsAChangeOnceInTheCumulativeSlot) {
    struct warning_case {
        float value;
        int32_t slot;
        bool warned;
    };
    // In pass 2 the cross term is 30000 30000 / 100 = 9,000,000, which warns, or 1,000,000 for
    // 10000, which does not. The third case forms the large term in the subtotal slot alone.
    for (const warning_case& w : std::vector<warning_case>{{30000.0f, 1, true}, {10000.0f, 1, false},
                                                           {30000.0f, 2, false}}) {
        SCOPED_TRACE(w.value);
        SetUp();
        set_up({{"pwarn", "p", 2}}, 1);
        // The inherited SetUp() does not reach this fixture's own members, so the flag and message
        // of the previous case are cleared by hand.
        scpvoc = false;
        fixed::assign(errmes, " ");
        const auto o = run_state::run([&] {
            combine(pass("euler", 1, 4, 1), 2, {w.value, w.value});
            combine(pass("euler", 1, 4, 1), 1, {w.value, w.value});
            combine(pass("euler", 2, 4, 1), 2, {w.value, w.value});
            if (w.slot == 1) combine(pass("euler", 2, 4, 1), 1, {w.value, w.value});
        });
        EXPECT_EQ(o.status, -1);
        EXPECT_EQ(contains(o.out, "Should \"pwarn\" be a \"Variable (Change)\""), w.warned) << o.out;
        EXPECT_EQ(fixed::trim(errmes) == "W-Should pwarn be a Change variable?", w.warned) << errmes;
        if (w.warned) {
            // Once for the variable, naming its first component.
            const std::size_t first = o.out.find("Should \"pwarn\"");
            // Both components have the same huge term, yet one warning is expected. The search
            // belongs inside the w.warned branch: with no first match, npos + 1 would wrap to 0.
            EXPECT_EQ(o.out.find("Should \"pwarn\"", first + 1), std::string::npos);
            EXPECT_TRUE(contains(o.out, "[Warning generated from results for pwarn.]")) << o.out;
        }
    }
}

TEST_F(StepCombination, Stops) {
    struct stop_case {
        const char* text;
        std::function<void()> call;
    };
    const std::vector<stop_case> cases{
        {"E-Not implemented",
         [&] {
             set_up({{"qodd", "q"}});
             combine(pass("euler", 2), 1, {1.0f});
         }},
        {"E-Expect CPRDOS false except for Euler",
         [&] {
             set_up({{"pgrow", "p"}});
             auto p = pass("midpt", 2);
             // The redo test above passes cprdos with "euler", so it is the pairing with "midpt"
             // that stops here.
             p.cprdos = true;
             combine(p, 1, {1.0f});
         }},
        {"E-Runge-Kutta integrator not set up",
         [&] {
             set_up({{"pgrow", "p"}});
             combine(pass("RK", 1), 1, {1.0f});
         }},
    };
    for (const stop_case& c : cases) {
        SetUp();
        const auto o = run_state::must_stop(c.call);
        EXPECT_TRUE(contains(o.out, c.text)) << o.out;
    }
}

TEST_F(StepCombination, TheFirstPassStartsTheCalculationAndCountsTheColumns) {
    set_up({{"cone", "c", 2}, {"ptwo", "p", 3}});
    // Cleared so that the 5 expected below, 2 + 3 components, has to come from the first pass
    // itself.
    pvinc5::sol().tbcol = 0;
    combine(pass("gragg", 1), 1, {1, 2, 3, 4, 5});
    EXPECT_EQ(pvinc5::sol().tbcol, 5);
    for (int32_t k = 1; k <= 5; ++k) {
        EXPECT_EQ(x(k), static_cast<float>(k));
        EXPECT_EQ(last(k), 0.0f);
    }
}

}  // namespace
