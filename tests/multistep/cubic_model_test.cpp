// A model with an exact answer driven through the pass combination, the extrapolation and
// the combination of subintervals: y = a^3 + b^3 with change variables, a shocked from 1 to
// 2 and b from 1 to 3, so that y rises by 7 + 26 = 33. Each pass solution comes from the
// linearised equation dy = 3 a^2 da + 3 b^2 db at the point the pass starts from; subtotal
// 1 holds a's shock and subtotal 2 b's. The Euler, midpoint and Gragg errors in the a part
// are -4.5/n + 0.5/n^2, -1/n^2 and +0.5/n^2, so three calculations extrapolate to the exact
// change however many subintervals there are.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "multistep/richardson.h"
#include "multistep/shock_shares.h"
#include "multistep/step_combination.h"
#include "multistep/subinterval_results.h"
#include "result_tables.h"
#include "support/run_state.h"

namespace {

constexpr int32_t col_a = 1, col_b = 2, col_y = 3;
const std::array<int32_t, 3> steps{2, 4, 6};

struct method_case {
    const char* method;
    std::array<double, 3> a_part;  // the y change of subtotal 1 after 2, 4, 6 steps
    int32_t code;                  // accuracy code of those three
};

const std::vector<method_case> cases{
    {"euler", {4.875, 5.90625, 6.2638889}, 7},
    {"midpt", {6.75, 6.9375, 6.9722222}, 3},
    {"gragg", {7.125, 7.03125, 7.0138889}, 3},
};

class CubicModel : public run_state::test, public testing::WithParamInterface<method_case> {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        result_tables::set_up({{"acub", "c"}, {"bcub", "c"}, {"ycub", "c"}}, 2, errmes);
        for (auto& e : endsol) e.assign(3, 0.0f);
    }

    float& running(int32_t col, int32_t slot, int32_t m) { return pvinc5::sol().mstsol_at(col, slot, m); }

    // One multi-step calculation m of subinterval ksint from the levels a0, b0.
    void calculate(int32_t m, int32_t ksint, int32_t nsint, double a0, double b0) {
        const std::string method = GetParam().method;
        const int32_t n = steps[static_cast<std::size_t>(m - 1)];
        const int32_t npass = method == "gragg" ? n + 1 : n;
        for (int32_t k = 1; k <= npass; ++k) {
            multistep::pass_position where;
            where.kstep = k;
            where.kstepa = k;
            where.nstep = n;
            where.ksint = ksint;
            where.nsint = nsint;
            std::vector<float> shock{1.0f, 2.0f};
            mgpshk(0, where, 2, std::vector<int32_t>{1, 1}, std::vector<std::string>{"c", "c"}, shock, 2,
                   std::vector<std::string>{"acub", "bcub"}, errmes);
            const double a = a0 + (k == 1 ? 0.0 : running(col_a, 1, m));
            const double b = b0 + (k == 1 ? 0.0 : running(col_b, 1, m));
            const float dya = static_cast<float>(3.0 * a * a * shock[0]);
            const float dyb = static_cast<float>(3.0 * b * b * shock[1]);
            multistep::combination_pass pass{method, k, k, n, m, 2, false};
            mgcbsl(pass, 2, std::vector<float>{shock[0], 0.0f, dya}, scpvoc, errmes);
            mgcbsl(pass, 3, std::vector<float>{0.0f, shock[1], dyb}, scpvoc, errmes);
            mgcbsl(pass, 1, std::vector<float>{shock[0], shock[1], dya + dyb}, scpvoc, errmes);
        }
    }

    // The whole simulation in nsint subintervals; the subtotal slots are combined first.
    void simulate(int32_t nsint) {
        const multistep::extrapolation_setting setting{GetParam().method, 6, 0};
        for (int32_t ksint = 1; ksint <= nsint; ++ksint) {
            const double a0 = 1.0 + endsol[0][col_a - 1];
            const double b0 = 1.0 + endsol[0][col_b - 1];
            for (int32_t m = 1; m <= 3; ++m) calculate(m, ksint, nsint, a0, b0);
            const std::vector<float> before = endsol[0];
            for (const int32_t slot : {2, 3, 1}) {
                std::vector<float> ext(3, 0.0f);
                mgrext(3, steps, slot, 2, setting, ext, errmes);
                mgcbs2(ksint, ext, endsol[static_cast<std::size_t>(slot - 1)], before, scpvoc, errmes);
            }
        }
    }

    std::array<std::vector<float>, 3> endsol;  // result of each slot over the subintervals so far
    bool scpvoc = false;
    std::string errmes = fixed::blanks(80);
};

TEST_P(CubicModel, EachCalculationHasTheMethodsErrorAndTheSubtotalsAddUp) {
    testing::internal::CaptureStdout();
    simulate(1);
    testing::internal::GetCapturedStdout();
    for (int32_t m = 1; m <= 3; ++m) {
        SCOPED_TRACE(m);
        const int32_t n = steps[static_cast<std::size_t>(m - 1)];
        EXPECT_NEAR(running(col_y, 2, m), GetParam().a_part[static_cast<std::size_t>(m - 1)], 2e-6);
        EXPECT_NEAR(running(col_a, 2, m), 1.0, 1e-6);
        EXPECT_FLOAT_EQ(running(col_b, 2, m), 0.0f);
        EXPECT_NEAR(running(col_b, 3, m), 2.0, 1e-6);
        EXPECT_NEAR(running(col_y, 1, m), running(col_y, 2, m) + running(col_y, 3, m), 1e-5);
        (void)n;
    }
    int32_t code = 0, nfig = 0, lnfig = 0;
    mgtds(3, steps, running(col_y, 2, 1), running(col_y, 2, 2), running(col_y, 2, 3),
          {GetParam().method, 6, 0}, code, nfig, ' ', lnfig, errmes);
    EXPECT_EQ(code, GetParam().code);
    mgtds(3, steps, running(col_a, 1, 1), running(col_a, 1, 2), running(col_a, 1, 3), {GetParam().method, 6, 0},
          code, nfig, ' ', lnfig, errmes);
    EXPECT_EQ(code, 3);  // a moves linearly: every calculation gets it exactly
    EXPECT_EQ(nfig, 6);
    EXPECT_FALSE(scpvoc);
}

TEST_P(CubicModel, ExtrapolationRecoversTheExactChangeOverAnyNumberOfSubintervals) {
    for (const int32_t nsint : {1, 2, 3}) {
        SCOPED_TRACE(nsint);
        SetUp();
        testing::internal::CaptureStdout();
        simulate(nsint);
        testing::internal::GetCapturedStdout();
        EXPECT_NEAR(endsol[1][col_y - 1], 7.0, 2e-4);
        EXPECT_NEAR(endsol[2][col_y - 1], 26.0, 5e-4);
        EXPECT_NEAR(endsol[0][col_y - 1], 33.0, 5e-4);
        EXPECT_NEAR(endsol[0][col_a - 1], 1.0, 1e-6);
        EXPECT_NEAR(endsol[0][col_b - 1], 2.0, 1e-6);
        EXPECT_NEAR(endsol[1][col_y - 1] + endsol[2][col_y - 1], endsol[0][col_y - 1], 1e-4);
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, CubicModel, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.method); });

}  // namespace
