// The right-hand sides of a step: the cumulative solution's and each subtotal's against the
// shocked columns times the step's shocks in double, the subtotals adding up to the
// cumulative one, the other multi-step calculations' first-step right-hand sides, the Newton
// correction, and when nothing is formed.
#include "stepsolve/step_rhs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "equations/shock_model.h"
#include "equations/shock_preparation.h"
#include "equations/shock_rhs.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using shock_model::totrow;

// One total for each of the four shocked components, in the order in which the subtotals below
// number them from 1 to 4.
const std::vector<float> totals{10.0f, 3.0f, -4.0f, 6.0f};

// The totals' shares for step 1 of an n-step calculation (xcrop "p", the rest "c").
std::vector<float> first_step_shares(int32_t n) {
    // At step 1 nothing has accumulated yet, so the percent change is divided by 100n alone. For n
    // = 2 the shares are 5, 1.5, -2 and 3; for n = 4 they are 2.5, 0.75, -1 and 1.5.
    return {static_cast<float>(100.0 * totals[0] / (100.0 * n)), totals[1] / static_cast<float>(n),
            totals[2] / static_cast<float>(n), totals[3] / static_cast<float>(n)};
}

// The bound is relative for large entries and falls back to 1e-5 absolute near zero, where a
// purely relative one would fail on single-precision rounding.
void expect_near(const std::vector<float>& got, const std::vector<double>& oracle) {
    for (int32_t i = 0; i < totrow; ++i) EXPECT_NEAR(got[i], oracle[i], 1e-5 * (1.0 + std::abs(oracle[i]))) << i;
}

// prepare() must come before run(), which dereferences the LHS made there. Settings of the pass
// and flags go in between, directly into the argument block.
class StepRhs : public run_state::dir_test {
protected:
    // The model with nsubto subtotals, its SHENV marked as the step's shock preparation does
    // it, and the full LHS sorted by column in the store.
    void prepare(int32_t nsubto, unsigned seed = 1) {
        // The tables are filled first because the shock preparation works on them.
        shock_model::fill(nsubto);
        equations::mgprs_args p;
        p.totrow = totrow;
        p.totcol = shock_model::totcol;
        p.units.swkun = shock_model::work_file(totals);
        if (nsubto > 0) p.units.sbtun = shock_model::subtotals_file();
        std::string sbtdes = fixed::blanks(77);
        mgprs(p, pvinc1::vars(), pvinc5::sol(), mrmgcom1::vars(), sbtdes, errmes);
        // The step gets the same shock work file that the preparation was given.
        a.swkun = p.units.swkun;
        a.totcol = shock_model::totcol;
        a.totrow = totrow;
        std::mt19937 rng(seed);
        l = std::make_unique<shock_model::lhs>(rng);
        // Only the column pointers go through the shared store; run() passes the values and row
        // numbers straight from the LHS object, so it has to outlive the call.
        pvinc5::sol().colptr.store() = l->colptr;
    }
    run_state::outcome run() {
        return run_state::run([&] { mgsim1(a, pvinc1::vars(), pvinc5::sol(), {l->a, l->irn}, errmes); });
    }
    // Copies slot `slot` of multi-step calculation m, both counted from 1, into a vector counted
    // from 0.
    std::vector<float> mstsol_slot(int32_t slot, int32_t m) {
        std::vector<float> v;
        for (int32_t i = 1; i <= totrow; ++i) v.push_back(pvinc5::sol().mstsol_at(i, slot, m));
        return v;
    }

    // Neither prepare() nor reset_all() gives this a fresh value, so pass settings and flags carry
    // over between rounds of one test unless they are set again.
    stepsolve::mgsim1_args a;
    std::unique_ptr<shock_model::lhs> l;
    std::string errmes = fixed::blanks(80);
};

TEST_F(StepRhs, WithoutSubtotalsSlotOneIsTheShockedColumnsTimesTheShocks) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        run_state::reset_all();
        prepare(0, seed);
        a.pass.nstep = 2;
        ASSERT_EQ(run().status, -1);
        expect_near(shock_model::cumcol_slot(1), shock_model::shocks_times_columns(l->dense(), first_step_shares(2)));
        // Slot 2 still holds the fill value, so without subtotals nothing is written past the
        // cumulative slot.
        EXPECT_EQ(shock_model::cumcol_slot(2), std::vector<float>(totrow, shock_model::unset));
    }
}

TEST_F(StepRhs, SubtotalsAddUpToTheCumulativeRightHandSide) {
    for (const unsigned seed : {4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        run_state::reset_all();
        prepare(2, seed);
        a.pass.nstep = 2;
        ASSERT_EQ(run().status, -1);
        const std::vector<float> shares = first_step_shares(2);
        const dense_oracle::matrix d = l->dense();
        const std::vector<float> total = shock_model::cumcol_slot(1);
        expect_near(total, shock_model::shocks_times_columns(d, shares));
        // Subtotal k sits in slot k + 1. Components 1 to 3 and component 4 together cover each
        // shock once, which is why the two slots must sum to slot 1.
        expect_near(shock_model::cumcol_slot(2), shock_model::shocks_times_columns(d, shares, {1, 2, 3}));
        expect_near(shock_model::cumcol_slot(3), shock_model::shocks_times_columns(d, shares, {4}));
        for (int32_t i = 0; i < totrow; ++i) {
            const float sum = shock_model::cumcol_slot(2)[i] + shock_model::cumcol_slot(3)[i];
            EXPECT_NEAR(sum, total[i], 1e-5 * (1.0 + std::abs(total[i]))) << i;
        }
        // The cumulative slot goes through the same columns in the same order as the
        // single right-hand side without subtotals.
        std::vector<float> single(totrow);
        std::vector<int32_t> nshcol(4);
        int32_t nshuse = 0;
        const auto& c = pvinc1::vars();
        const auto& s = pvinc5::sol();
        // Runs after the step because it uses the shocks that the step left in the solution store.
        nvcirh(c.numcvc, c.cvcncp.store(), totrow, c.shcomp.store(), s.tshlst, s.shlst.store(), s.shock.store(), l->a,
               l->irn, l->colptr, single, nshuse, nshcol, errmes);
        EXPECT_EQ(total, single);
    }
}

TEST_F(StepRhs, FirstStepFormsTheOtherCalculationsRightHandSides) {
    prepare(2);
    a.pass.nmstsl = 3;
    // Calculations of 2, 4 and 6 steps. The first is the current one, matching nstep = 2.
    a.pass.mstsl = {2, 4, 6};
    a.pass.nstep = 2;
    ASSERT_EQ(run().status, -1);
    const dense_oracle::matrix d = l->dense();
    expect_near(shock_model::cumcol_slot(1), shock_model::shocks_times_columns(d, first_step_shares(2)));
    for (const int32_t m : {2, 3}) {
        SCOPED_TRACE(m);
        // Calculation m has 2m steps, so m = 2 takes quarter shares and m = 3 takes sixths.
        const std::vector<float> shares = first_step_shares(2 * m);
        expect_near(mstsol_slot(1, m), shock_model::shocks_times_columns(d, shares));
        expect_near(mstsol_slot(2, m), shock_model::shocks_times_columns(d, shares, {1, 2, 3}));
        expect_near(mstsol_slot(3, m), shock_model::shocks_times_columns(d, shares, {4}));
    }
    // The current calculation's right-hand side goes to the cumulative slots, so its own place
    // among the stored ones stays unset.
    EXPECT_EQ(mstsol_slot(1, 1), std::vector<float>(totrow, shock_model::unset));

    // Later steps form the current calculation's only.
    run_state::reset_all();
    // The reset and new preparation put the fill value back; otherwise the right-hand sides stored
    // by the first run would hide whether step 2 wrote any.
    prepare(2);
    a.pass.nmstsl = 3;
    a.pass.mstsl = {2, 4, 6};
    a.pass.kstep = a.pass.kstepa = 2;
    a.pass.nstep = 2;
    ASSERT_EQ(run().status, -1);
    EXPECT_EQ(mstsol_slot(1, 2), std::vector<float>(totrow, shock_model::unset));
}

TEST_F(StepRhs, ANewtonCorrectionIsTheNewtonVariablesColumn) {
    prepare(0);
    pvinc1::vars().cvcnam(2) = fixed::make("$DEL_NEWTON", 15);
    a.newtan = 'n';
    ASSERT_EQ(run().status, -1);
    const dense_oracle::matrix d = l->dense();
    // The column is taken with factor 1 and no shock share, so the comparison can be exact. Column
    // 4 is the first one of the second condensed variable, renamed above.
    for (int32_t i = 1; i <= totrow; ++i) EXPECT_EQ(shock_model::cumcol_slot(1)[i - 1], static_cast<float>(d(i, 4)));
}

TEST_F(StepRhs, NothingIsFormedWhenTheAssemblyFormedIt) {
    struct flags_case {
        bool rustp1;
        int32_t kstepa;
        bool formed;
    };
    // With lhrhdn set, the right-hand sides are formed again only if rustp1 holds and kstepa is 1;
    // either condition alone is not enough.
    for (const flags_case c : {flags_case{false, 1, false}, flags_case{true, 2, false}, flags_case{true, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.rustp1 << " " << c.kstepa);
        run_state::reset_all();
        prepare(0);
        a.lhrhdn = true;
        a.rustp1 = c.rustp1;
        a.pass.kstepa = c.kstepa;
        a.pass.nmstsl = 2;
        a.pass.mstsl = {1, 2, 0};
        ASSERT_EQ(run().status, -1);
        // A single entry that differs from the fill value counts as formed. The current
        // calculation and the stored one must agree on this.
        EXPECT_EQ(shock_model::cumcol_slot(1) != std::vector<float>(totrow, shock_model::unset), c.formed);
        EXPECT_EQ(mstsol_slot(1, 2) != std::vector<float>(totrow, shock_model::unset), c.formed);
    }
}

TEST_F(StepRhs, ANewtonShareOfTheOtherCalculationsStops) {
    prepare(0);
    pvinc1::vars().cvcnam(2) = fixed::make("$del_Newton", 15);
    a.newtan = 'c';
    // The second calculation is what makes 'c' unacceptable here. The third entry of mstsl lies
    // beyond nmstsl.
    a.pass.nmstsl = 2;
    a.pass.mstsl = {1, 2, 0};
    const auto o = run();
    EXPECT_EQ(o.status, 1);  // the user's: a correction typed with several calculations
    EXPECT_TRUE(contains(o.out, "NEWTAN should not be c here")) << o.out;
}

}  // namespace
