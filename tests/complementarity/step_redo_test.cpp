// The lengths of the approximate run's steps: a step that stands moves the run on by one
// ordinary step, cut at the end of the run; a redone step is shortened to the crossing, never
// below the minimum fraction, lengthened a little on a second redo; and a step that keeps
// being redone ends the run.
#include "complementarity/step_redo.h"

#include <gtest/gtest.h>

#include "base/cpdbl2.h"
#include "base/cplog2.h"
#include "base/mgdebg.h"
#include "complementarity/cp_blocks.h"
#include "support/run_state.h"

namespace {

using complementarity::mgcprs;
using complementarity::redo_args;
using run_state::contains;

class StepRedo : public run_state::test {
protected:
    std::string errmes = std::string(70, ' ');
    redo_args a;
    std::string call() {
        const auto o = run_state::run([&] { mgcprs(a, errmes); });
        EXPECT_EQ(o.status, -1) << o.out;
        return o.out;
    }
};

TEST_F(StepRedo, AStepThatStandsMovesTheRunOn) {
    struct row {
        double cpsdon, cpslen, cpslor;
        double done, len, tot;  // after the call
    };
    const row rows[] = {
        {0.0, 0.25, 0.25, 0.25, 0.25, 0.5},
        {0.3, 0.05, 0.25, 0.35, 0.25, 0.6},        // after a shortened step: back to 1/N
        {0.6, 0.25, 0.25, 0.85, 0.15, 1.0},        // cut at the end
        {0.5, 0.25, 0.2499997, 0.75, 0.2499997, 1.0},  // within float rounding of 1: 1, length kept
        {0.75, 0.25, 0.25, 1.0, 0.25, 0.9},        // done: nothing more changes
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.cpsdon);
        auto& l = cpdbl2::vars();
        auto& m = cpdbl3::vars();
        l.cpsdon = r.cpsdon, l.cpslen = r.cpslen, m.cpslor = r.cpslor, m.cpstot = 0.9, m.cpslenpreviousstep = -1.0;
        cplog2::vars().cprdos = false;
        cplog3::vars().cprds2 = true;
        call();
        EXPECT_DOUBLE_EQ(l.cpsdon, r.done);
        EXPECT_DOUBLE_EQ(l.cpslen, r.len);
        EXPECT_DOUBLE_EQ(m.cpstot, r.tot);
        EXPECT_DOUBLE_EQ(m.cpslenpreviousstep, r.done < 1.0 ? r.cpslen : -1.0);
        EXPECT_FALSE(cplog3::vars().cprds2);
    }
}

TEST_F(StepRedo, ARedoneStepEndsJustPastTheCrossingAndNeverBelowTheMinimum) {
    struct row {
        double fraction;
        float minimum;
        int32_t switch190;
        double length;  // as a share of the old step
    };
    const row rows[] = {
        {0.5001, 0.005f, 0, 0.5001},
        {0.001, 0.005f, 0, static_cast<double>(0.005f)},
        {0.001, 0.005f, 190, 0.001},
        {0.2, 0.5f, 0, 0.5},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.fraction);
        run_state::reset_all();
        process_exit::throw_on_exit();
        if (r.switch190) mgdebg::debg(190) = 1;
        cplog2::vars().cprdos = true;
        cpdbl1::vars().cpslfr = r.fraction;
        cpdbl2::vars().cpsdon = 0.25, cpdbl2::vars().cpslen = 0.25;
        a.cpslmf = r.minimum;
        a.strhs = true, a.strhnz = 17;
        int rewound = 0;
        a.rewind_rhs = [&] { ++rewound; };
        const std::string out = call();
        const double fr = r.switch190 ? r.fraction : static_cast<double>(std::max(static_cast<float>(r.fraction), r.minimum));
        EXPECT_DOUBLE_EQ(cpdbl2::vars().cpslen, 0.25 * fr);
        EXPECT_NEAR(cpdbl2::vars().cpslen, 0.25 * r.length, 1e-7);  // the share passes through a float
        EXPECT_DOUBLE_EQ(cpdbl3::vars().cpstot, 0.25 + 0.25 * fr);
        EXPECT_DOUBLE_EQ(cpdbl1::vars().cpslfr, cpdbl2::vars().cpslen / 0.25);
        EXPECT_DOUBLE_EQ(cpdbl2::vars().cpsdon, 0.25);
        EXPECT_EQ(a.strhnz, 0);
        EXPECT_EQ(rewound, 1);
        EXPECT_TRUE(contains(out, "(Redoing this step to change state more gradually.)")) << out;
        EXPECT_TRUE(contains(out, " Have completed 0.2500000 of the approximate run so far.\n  Will have done ")) << out;
    }
}

TEST_F(StepRedo, ASecondRedoLengthensByTheFactorOfItsLength) {
    struct row {
        double old;
        float factor;
    };
    const row rows[] = {{0.002, 1.01f}, {0.001, 1.08f} /* below the float 0.001 */, {0.0005, 1.08f}, {0.00005, 1.15f}, {0.000005, 1.3f}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.old);
        run_state::reset_all();
        process_exit::throw_on_exit();
        cplog2::vars().cprdos = true;
        cplog3::vars().cprds2 = true;
        cpdbl1::vars().cpslfr = 0.4;
        cpdbl2::vars().cpsdon = 0.5, cpdbl2::vars().cpslen = r.old;
        cplog7::vars().cpskac = true;
        a.lfnowr = 3;
        call();
        EXPECT_DOUBLE_EQ(cpdbl2::vars().cpslen, r.old * static_cast<double>(r.factor));
        EXPECT_DOUBLE_EQ(cpdbl1::vars().cpslfr, (cpdbl2::vars().cpslen / r.old) * 0.4);
        EXPECT_EQ(a.lfnowr, 0);  // no accurate run follows
    }
}

TEST_F(StepRedo, ARedoPastTheEndOfTheRunIsCut) {
    cplog2::vars().cprdos = true;
    cplog3::vars().cprds2 = true;
    cpdbl2::vars().cpsdon = 0.9, cpdbl2::vars().cpslen = 0.1;
    call();
    EXPECT_DOUBLE_EQ(cpdbl2::vars().cpslen, 1.0 - 0.9);
    EXPECT_DOUBLE_EQ(cpdbl3::vars().cpstot, 1.0);
}

TEST_F(StepRedo, AStepRedoneTooOftenEndsTheRun) {
    cplog2::vars().cprdos = true;
    cplog3::vars().cprds2 = true;
    cpdbl2::vars().cpsdon = 0.0, cpdbl2::vars().cpslen = 1.0e-9;
    const auto quiet = run_state::run([&] {
        for (int32_t k = 0; k < complementarity::max_redos_of_a_step; ++k) mgcprs(a, errmes);
    });
    ASSERT_EQ(quiet.status, -1);
    const auto o = run_state::must_stop([&] { mgcprs(a, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "E-Too many redos of one step of the approximate run")) << o.out;
    EXPECT_TRUE(contains(o.out, "redone 1000 times")) << o.out;
    // A step that stands starts the count again.
    run_state::reset_all();
    process_exit::throw_on_exit();
    cplog2::vars().cprdos = true;
    cpdbl2::vars().cpslen = 0.5;
    call();
    EXPECT_EQ(cpdbl3::vars().redos, 1);
    cplog2::vars().cprdos = false;
    call();
    EXPECT_EQ(cpdbl3::vars().redos, 0);
}

}  // namespace
