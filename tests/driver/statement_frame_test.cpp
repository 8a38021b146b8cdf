// The frame of generated formula routines and the sequencer steps that need no compiled
// arithmetic: the skip letter, the label, the error context, the arithmetic checks, the
// guarded division and its record, the ZERODIVIDE values and the once-per-step range check.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kvbas1_variables.h"
#include "base/run_passes.h"
#include "driver/statement_dispatch.h"
#include "driver/statement_frame.h"
#include "statements/aritherror.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"
#include "frame_test_text.h"

namespace {

using frame_test_text::top_label;
using run_state::contains;
namespace sf = statement_frame;

const sf::formula_statement share{"SHARE", 2, 1, 57};

class statement_frame_test : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        auto& m = mrmgcom1::vars();
        m.numig = 3;
        m.doig.assign(3, "y");
        m.ssz.assign(2, 3);
    }
    std::string errmes = std::string(70, ' ');
};

TEST_F(statement_frame_test, a_computing_formula_runs_inside_its_label_and_context) {
    const int32_t depth = kv_callinfo::cinfo().stack_ptr;
    bool ran = false;
    sf::run_formula(share, 0, errmes, [&](sf::formula&) {
        ran = true;
        EXPECT_EQ(top_label(), fixed::make("Coef formula SHARE", 32));
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(kv_callinfo::cinfo().stack_ptr, depth);
    const auto& ctx = aritherror::vars();
    EXPECT_EQ(ctx.currentaction, fixed::make("formula for coefficient \"SHARE\"", 120));
    EXPECT_EQ(ctx.currentaction2, fixed::make("at line 57 in the MIR file", 120));
    EXPECT_EQ(ctx.currentigno, 2);
    EXPECT_EQ(ctx.currentigtp, "fm");
    EXPECT_EQ(ctx.currentactno1, 1);
    EXPECT_EQ(ctx.currentactno2, 0);
}

// Letter "n": the label and the context still, but no computation.
TEST_F(statement_frame_test, a_skipped_formula_sets_its_context_but_computes_nothing) {
    mrmgcom1::vars().doig(2) = "n";
    bool ran = false;
    sf::run_formula(share, 0, errmes, [&](sf::formula&) { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(aritherror::vars().currentigno, 2);
}

// Flags left by earlier work are reported as before the formula; the formula's own after
// it, without the place (a fatal problem would get the statement's report instead).
TEST_F(statement_frame_test, arithmetic_problems_are_placed_before_or_while_the_formula) {
    kvbas1_variables::vars().arithmeticproblemfatal = false;
    volatile float zero = 0.0f;
    const auto before = run_state::run([&] {
        volatile float x = 1.0f / zero;
        (void)x;
        sf::run_formula(share, 0, errmes, [&](sf::formula&) {});
    });
    EXPECT_TRUE(contains(before.out, "before calculating formula for coefficient \"SHARE\"")) << before.out;
    const auto during = run_state::run([&] {
        sf::run_formula(share, 0, errmes, [&](sf::formula&) {
            volatile float x = 1.0f / zero;
            (void)x;
        });
    });
    // After the computation the warning stands alone (the place is the statement's report).
    EXPECT_TRUE(contains(during.out, "division by zero")) << during.out;
    EXPECT_FALSE(contains(during.out, "before calculating")) << during.out;
    EXPECT_EQ(errmes.substr(0, 23), "W-Arithmetic problem - ");
}

TEST_F(statement_frame_test, guarded_division_follows_the_zero_divide_rules) {
    pvinc1::run().zdzval = 7.0f;
    pvinc1::run().ndzval = -3.0f;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct division {
        const char* what;
        double x, y;
        sf::zero_divide_rules rules;
        bool ok;
        double quotient;  // NaN: a NaN result
    };
    const division cases[] = {
        {"ordinary", 3.0, 2.0, {}, true, 1.5},
        {"NaN divisor divides", 1.0, nan, {}, true, nan},
        {"0/0 allowed", 0.0, 0.0, {true, false}, true, 7.0},
        {"0/-0 allowed", 0.0, -0.0, {true, false}, true, 7.0},
        {"x/0 allowed", 2.0, -0.0, {false, true}, true, -3.0},
        {"NaN/0 counts as nonzero", nan, 0.0, {true, true}, true, -3.0},
        {"x/0 not allowed", 2.0, 0.0, {true, false}, false, 0.0},
        {"0/0 not allowed", 0.0, 0.0, {false, true}, false, 0.0},
    };
    for (const division& c : cases) {
        SCOPED_TRACE(c.what);
        aritherror::vars().reset();
        sf::formula f(share, 0, errmes);
        double q = 0.0;
        const bool ok = f.divide(c.x, c.y, c.rules, q, {{"c", 1, 2}, {"r", 2, 3}});
        EXPECT_EQ(ok, c.ok);
        if (!ok) {
            EXPECT_EQ(aritherror::vars().errordivno, 1);
            continue;
        }
        if (std::isnan(c.quotient)) {
            EXPECT_TRUE(std::isnan(q));
        } else {
            EXPECT_EQ(q, c.quotient);
        }
    }
}

// Only the first failing element is recorded, with its operands and indices.
TEST_F(statement_frame_test, the_first_failing_division_is_recorded) {
    sf::formula f(share, 0, errmes);
    double q = 0.0;
    EXPECT_FALSE(f.divide(5.0, 0.0, {}, q, {{"c", 1, 2}, {"r", 2, 3}}));
    EXPECT_FALSE(f.divide(9.0, 0.0, {}, q, {{"c", 1, 3}, {"r", 2, 1}}));
    const auto& ctx = aritherror::vars();
    EXPECT_EQ(ctx.errordivno, 1);
    EXPECT_EQ(ctx.errorrval1, 5.0f);
    EXPECT_EQ(ctx.errorrval2, 0.0f);
    ASSERT_EQ(ctx.numactiveind, 2);
    EXPECT_EQ(ctx.errorindname[1], fixed::make("c", 12));
    EXPECT_EQ(ctx.errorindsetno[1], 1);
    EXPECT_EQ(ctx.errorindval[1], 2);
    EXPECT_EQ(ctx.errorindname[2], fixed::make("r", 12));
    EXPECT_EQ(ctx.errorindval[2], 3);
}

// ZERODIVIDE values hold until the next assignment; the second and third post-simulation
// passes assign nothing.
TEST_F(statement_frame_test, zero_divide_values_are_set_outside_the_late_post_simulation_passes) {
    sf::zero_divide_step(sf::zero_divide_kind::zero_by_zero, 1.0f);
    sf::zero_divide_step(sf::zero_divide_kind::nonzero_by_zero, 2.0f);
    EXPECT_EQ(pvinc1::run().zdzval, 1.0f);
    EXPECT_EQ(pvinc1::run().ndzval, 2.0f);
    sf::zero_divide_step(sf::zero_divide_kind::both, 0.5f);
    EXPECT_EQ(pvinc1::run().zdzval, 0.5f);
    EXPECT_EQ(pvinc1::run().ndzval, 0.5f);
    psimmod1::vars().postsimpass2 = true;
    sf::zero_divide_step(sf::zero_divide_kind::both, 9.0f);
    psimmod1::vars().postsimpass2 = false;
    mgrun1::dispatch().postsimpass3 = true;
    sf::zero_divide_step(sf::zero_divide_kind::both, 9.0f);
    EXPECT_EQ(pvinc1::run().zdzval, 0.5f);
    EXPECT_EQ(pvinc1::run().ndzval, 0.5f);
}

// The range check of all coefficients runs in the first pass (or the third post-simulation
// pass), once per step.
TEST_F(statement_frame_test, the_range_check_runs_once_in_a_step_of_the_first_pass) {
    generated_program::sequencer_args a;
    a.fstpas = false;
    sf::range_check_step(a);
    EXPECT_FALSE(a.rangecheckdone);
    a.fstpas = true;
    sf::range_check_step(a);
    EXPECT_TRUE(a.rangecheckdone);
    a.fstpas = false;
    a.rangecheckdone = false;
    mgrun1::dispatch().postsimpass3 = true;
    sf::range_check_step(a);
    EXPECT_TRUE(a.rangecheckdone);
}

// A formula step with letter "n" neither echoes nor runs its routine.
TEST_F(statement_frame_test, a_formula_step_with_letter_n_does_nothing) {
    mrmgcom1::vars().doig(2) = "n";
    mgrun1::dispatch().echo1 = true;
    bool ran = false;
    const auto o = run_state::run([&] { sf::formula_step(2, "SHARE", errmes, [&] { ran = true; }); });
    EXPECT_FALSE(ran);
    EXPECT_FALSE(contains(o.out, "Formula for")) << o.out;
}

TEST_F(statement_frame_test, extents_are_never_negative) {
    auto& m = mrmgcom1::vars();
    m.ssz(1) = -1;
    m.ssz(2) = 4;
    EXPECT_EQ(sf::extent(1), 0);
    EXPECT_EQ(sf::extent(2), 4);
}

}  // namespace
