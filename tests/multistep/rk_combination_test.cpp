// The Runge-Kutta method in the combination of pass solutions, worked out by hand for the
// midpoint rule (c2 = 1/2, a21 = 1/2, b = (0, 1)): nothing reaches the slots before the
// step's last stage; a percentage change's second stage is measured from the step's start
// (scaled by 1 + 0.5 k1 / 100); the step's result is added to changes and compounded onto
// percentage changes, subtotals scaled by the cumulative value from before the step.
#include "multistep/rk_combination.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "result_tables.h"
#include "rungekutta/rungekutta.h"
#include "support/run_state.h"

namespace {

class RkCombination : public run_state::test {
protected:
    multistep::combination_pass pass(int32_t kstepa, int32_t nsubto) { return {"RK", kstepa, kstepa, 4, 1, nsubto, false}; }
    float& x(int32_t col, int32_t slot = 1) { return pvinc5::sol().mstsol_at(col, slot, 1); }
    void combine(int32_t kstepa, int32_t slot, std::vector<float> s) {
        bool scpvoc = false;
        mgcbsl(pass(kstepa, 1), slot, s, scpvoc, errmes);
    }
    void end_pass(int32_t kstepa) {
        int32_t npass = 4, npassa = 4;
        rungekutta::rkenv().incrementstep(npass, npassa, kstepa);
        EXPECT_EQ(npass, 4);
    }
    std::string errmes = fixed::blanks(80);
};

TEST_F(RkCombination, MidpointStagesGiveTheStepsResult) {
    result_tables::set_up({{"cadd", "c"}, {"pgrow", "p"}}, 1, errmes);
    auto& rk = rungekutta::rkenv();
    rk.init(m_str::str("RK2"));
    rk.stepsize = 0.5;
    int32_t kstepa = 0;
    for (int32_t step = 1; step <= 2; ++step) {
        // The subtotal is half of the cumulative pass solution, in both stages.
        combine(++kstepa, 2, {1.0f, 10.0f});
        combine(kstepa, 1, {2.0f, 20.0f});
        if (step == 1) {
            EXPECT_EQ(x(1), 0.0f);
            EXPECT_EQ(x(2), 0.0f);
        }
        end_pass(kstepa);
        combine(++kstepa, 2, {1.0f, 10.0f});
        combine(kstepa, 1, {2.0f, 20.0f});
        end_pass(kstepa);
        if (step == 1) {
            EXPECT_FLOAT_EQ(x(1), 2.0f);
            EXPECT_FLOAT_EQ(x(1, 2), 1.0f);
            EXPECT_FLOAT_EQ(x(2), 22.0f);  // 20 (1 + 10 / 100)
            EXPECT_FLOAT_EQ(x(2, 2), 11.0f);
        }
    }
    EXPECT_FLOAT_EQ(x(1), 4.0f);
    EXPECT_FLOAT_EQ(x(2), static_cast<float>(22.0 + 1.22 * 22.0));
    EXPECT_FLOAT_EQ(x(2, 2), static_cast<float>(11.0 + 1.22 * 11.0));
    EXPECT_NEAR(rk.currentpos, 1.0, 1e-12);
}

// An error-estimate method keeps the estimate of every component; on the step that ends
// the integration it becomes relative for results above 1 in magnitude.
TEST_F(RkCombination, ErrorEstimatesBecomeRelativeAtTheEnd) {
    result_tables::set_up({{"cbig", "c"}, {"csmall", "c"}}, 0, errmes);
    auto& rk = rungekutta::rkenv();
    rk.init(m_str::str("BoSha32"));
    rk.stepsize = 1.0;
    // A slope that grows along the step: the two results of the pair differ.
    const std::vector<std::vector<float>> stages = {{40.0f, 0.1f}, {50.0f, 0.2f}, {60.0f, 0.3f}, {70.0f, 0.4f}};
    for (int32_t k = 1; k <= 4; ++k) {
        bool scpvoc = false;
        mgcbsl(multistep::combination_pass{"RK", k, k, 4, 1, 0, false}, 1, stages[static_cast<std::size_t>(k - 1)],
               scpvoc, errmes);
        if (k < 4) end_pass(k);
    }
    // Third-order weights (2/9, 1/3, 4/9, 0) and second-order ones (7/24, 1/4, 1/3, 1/8).
    const double y1 = 2.0 / 9 * 40 + 1.0 / 3 * 50 + 4.0 / 9 * 60;
    const double z1 = 7.0 / 24 * 40 + 0.25 * 50 + 1.0 / 3 * 60 + 0.125 * 70;
    const double y2 = 2.0 / 9 * 0.1 + 1.0 / 3 * 0.2 + 4.0 / 9 * 0.3;
    const double z2 = 7.0 / 24 * 0.1 + 0.25 * 0.2 + 1.0 / 3 * 0.3 + 0.125 * 0.4;
    EXPECT_NEAR(x(1), y1, 1e-4);
    EXPECT_NEAR(x(2), y2, 1e-6);
    EXPECT_NEAR(rk.errorestimate[0], std::fabs(y1 - z1) / y1, 1e-6);
    EXPECT_NEAR(rk.errorestimate[1], std::fabs(y2 - z2), 1e-7);
}

// A range check that fails in the formulas of a step's first stage: the data came from the
// step before, which is redone shorter from its own start, so its result is taken back out.
TEST_F(RkCombination, AStepGivenUpBeforeItsFirstStageTakesThePreviousStepBack) {
    result_tables::set_up({{"cadd", "c"}, {"pgrow", "p"}}, 0, errmes);
    auto& rk = rungekutta::rkenv();
    rk.init(m_str::str("BoSha32"));
    rk.activateadaptivestepsize(true);
    rk.tolerance = 1.0;
    rk.stepsize = 0.5;
    int32_t npass = 8, npassa = 8;
    const auto one_pass = [&](int32_t kstepa) {
        bool scpvoc = false;
        const auto o = run_state::run([&] {
            mgcbsl(multistep::combination_pass{"RK", kstepa, kstepa, 8, 1, 0, false}, 1, std::vector<float>{2.0f, 10.0f},
                   scpvoc, errmes);
            rk.incrementstep(npass, npassa, kstepa);
        });
        EXPECT_EQ(o.status, -1) << o.out;
    };
    for (int32_t k = 1; k <= 4; ++k) one_pass(k);
    EXPECT_DOUBLE_EQ(rk.currentpos, 0.5);
    EXPECT_FLOAT_EQ(x(1), 2.0f);
    EXPECT_GT(x(2), 10.0f);
    // The second step's first pass: the formulas' range check fails before the solve.
    rk.setearlyabort(1);
    one_pass(5);
    EXPECT_TRUE(rk.steppedback);
    EXPECT_DOUBLE_EQ(rk.currentpos, 0.0);
    EXPECT_DOUBLE_EQ(rk.stepsize, 0.25);
    EXPECT_EQ(rk.istep, 1);
    // The next pass starts the redone step from zero results.
    one_pass(6);
    EXPECT_FALSE(rk.steppedback);
    EXPECT_NEAR(x(1), 0.0f, 1e-6f);
    EXPECT_NEAR(x(2), 0.0f, 1e-5f);
}

}  // namespace
