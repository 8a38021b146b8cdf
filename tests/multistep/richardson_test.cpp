// Richardson extrapolation to zero step length, the accuracy codes of three solutions and
// the figures to which two values agree, on cases worked out by hand.
#include "multistep/richardson.h"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_dict_str_int.h"
#include "base/mgdebg.h"
#include "base/termination.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

const std::array<int32_t, 3> steps{2, 4, 6};

class Richardson : public run_state::test {
protected:
    std::string errmes = fixed::blanks(80);
};

TEST_F(Richardson, FiguresOfAgreement) {
    const float nan = std::nanf("");
    struct figures_case {
        float a, b;
        int32_t machf, nfig;
    };
    const std::vector<figures_case> cases{
        {1.0f, 1.0000004f, 6, 6}, {123.4f, 123.5f, 6, 3}, {0.0f, 0.001f, 6, 0}, {1.0f, 1.2f, 6, 1},
        {50.5f, 50.6f, 6, 2},     {2.0f, 2.0f, 6, 6},     {1.0f, 3.0f, 6, 0},   {0.0123f, 0.01231f, 6, 3},
        {-7.0f, -7.001f, 6, 3},   {5.0f, 5.0001f, 4, 4},
        // A value that is not a number agrees with nothing, itself included.
        {nan, 1.0f, 6, 0},        {1.0f, nan, 6, 0},      {nan, nan, 6, 0},     {0.0f, nan, 6, 0},
        {nan, 0.0f, 6, 0},        {nan, 1e-30f, 6, 0},
    };
    for (const figures_case& c : cases) {
        int32_t nfig = -9;
        mgnfa(c.a, c.b, c.machf, nfig, errmes);
        EXPECT_EQ(nfig, c.nfig) << c.a << " " << c.b << " machf " << c.machf;
    }
    EXPECT_EQ(fixed::trim(errmes), "");

    // An infinite reference (the second value, the first not a number: any other first value
    // meets the infinite reference's bound of agreement first) cannot be brought down to a
    // figure: 0 figures and a warning, counted and printed once while errmes keeps its text.
    termination::kvwrn("st", 0);
    for (const int time : {1, 2}) {
        SCOPED_TRACE(time);
        int32_t nfig = -9;
        const auto o = run_state::run([&] { mgnfa(nan, INFINITY, 6, nfig, errmes); });
        EXPECT_EQ(o.status, -1);
        EXPECT_EQ(nfig, 0);
        EXPECT_EQ(fixed::trim(errmes), "W-Implied floating point overflow detected in routineMGNFA");
        EXPECT_EQ(contains(o.out, "\n  %%Warning. Implied floating point overflow detected while extrapolating.\n"),
                  time == 1)
            << o.out;
        EXPECT_EQ(kv_dict_str_int::dict_str_int_get(termination::module_state().warning_count, m_str::str("general")),
                  1);
    }
}

TEST_F(Richardson, ExtrapolatedValues) {
    double r = 0.0;
    // Two Euler solutions: 4/2 1.5 - 2/2 1.0.
    mgrex1(2, steps, 1.0, 1.5, 0.0, {"euler", 6, 0}, r, errmes);
    EXPECT_DOUBLE_EQ(r, 2.0);
    // The midpoint weights of 2, 4, 6 steps (N = 4, 16, 36): 1/24, -16/15, 81/40.
    mgdebg::debg(194) = 1;
    const std::array<std::array<double, 3>, 3> unit{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const std::array<double, 3> weight{1.0 / 24.0, -16.0 / 15.0, 81.0 / 40.0};
    for (std::size_t i = 0; i < 3; ++i) {
        mgrex1(3, steps, unit[i][0], unit[i][1], unit[i][2], {"midpt", 6, 0}, r, errmes);
        EXPECT_NEAR(r, weight[i], 1e-14);
        mgrex1(3, steps, unit[i][0], unit[i][1], unit[i][2], {"gragg", 6, 0}, r, errmes);
        EXPECT_NEAR(r, weight[i], 1e-14);
    }
    // Other counts leave the result alone.
    r = 17.0;
    mgrex1(1, steps, 1.0, 2.0, 3.0, {"euler", 6, 0}, r, errmes);
    EXPECT_EQ(r, 17.0);
}

TEST_F(Richardson, AccuracyCodes) {
    struct code_case {
        const char* what;
        std::array<float, 3> x;
        const char* method;
        int32_t reqf;
        int32_t code, nfig, lnfig;  // -9: not checked
    };
    const std::vector<code_case> cases{
        {"equal", {3.0f, 3.0f, 3.0f}, "euler", 0, 3, 6, 6},
        {"cubic model Euler", {4.875f, 5.90625f, 6.2638889f}, "euler", 0, 7, 2, 2},
        {"required figures met", {4.875f, 5.90625f, 6.2638889f}, "euler", 2, 4, 2, 2},
        {"cubic model midpoint", {6.75f, 6.9375f, 6.9722222f}, "midpt", 0, 3, 6, 6},
        {"zero", {1e-9f, 2e-9f, 3e-9f}, "euler", 0, 5, -1, 6},
        {"fairly zero", {1e-6f, 2e-6f, 3e-6f}, "euler", 0, 6, -1, 6},
        {"near zero", {1e-5f, 2e-5f, 4e-5f}, "euler", 0, 10, -9, 5},
        {"first two equal", {1.0f, 1.0f, 2.0f}, "euler", 0, 13, 0, -9},
        {"converging", {1.0f, 2.0f, 2.1f}, "euler", 0, 11, -9, -9},
        {"may diverge", {1.0f, 2.0f, 3.5f}, "euler", 0, 12, -9, -9},
        {"diverging", {1.0f, 2.0f, 5.0f}, "euler", 0, 13, -9, -9},
        {"oscillating", {1.0f, 2.0f, 1.9f}, "euler", 0, 16, -9, -9},
        {"oscillating, diverging", {1.0f, 2.0f, -5.0f}, "euler", 0, 18, -9, -9},
        {"very close together", {1.0f, 1.0000001f, 1.0000002f}, "euler", 0, 3, -9, -9},
        {"close, monotonic", {100.0f, 100.0004f, 100.0002f}, "euler", 0, 14, -9, -9},
    };
    for (const code_case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t code = 0, nfig = 0, lnfig = 0;
        mgtds(3, steps, c.x[0], c.x[1], c.x[2], {c.method, 6, c.reqf}, code, nfig, ' ', lnfig, errmes);
        EXPECT_EQ(code, c.code);
        if (c.nfig != -9) {
            EXPECT_EQ(nfig, c.nfig);
        }
        if (c.lnfig != -9) {
            EXPECT_EQ(lnfig, c.lnfig);
        }
    }
}

TEST_F(Richardson, DistrustedExtrapolationsGiveWayToTheMeanOrTheLastSolution) {
    struct keep_case {
        std::array<double, 3> x;
        int32_t option;  // debug option set, 0 none
        double expected;
    };
    const std::array<double, 3> converging{1.0, 2.0, 2.1};  // code 11
    const std::array<double, 3> diverging{1.0, 2.0, 5.0};   // code 13
    const std::array<double, 3> close{1e-5, 2e-5, 4e-5};    // code 10
    const double richardson_c = 9.0 / 2.0 * 2.1 + 1.0 / 2.0 * 1.0 - 4.0 * 2.0;
    const double richardson_d = 9.0 / 2.0 * 5.0 + 1.0 / 2.0 * 1.0 - 4.0 * 2.0;
    const std::vector<keep_case> cases{
        {converging, 0, 2.1},           {converging, 196, richardson_c}, {converging, 195, 2.1},
        {diverging, 0, 5.0},            {diverging, 195, richardson_d},  {diverging, 196, 5.0},
        {close, 0, 7e-5 / 3.0},         {diverging, 194, richardson_d},
    };
    for (const keep_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x[2] << " option " << c.option);
        mgdebg::vars().reset();
        if (c.option != 0) mgdebg::debg(c.option) = 1;
        double r = 0.0;
        mgrex1(3, steps, c.x[0], c.x[1], c.x[2], {"euler", 6, 0}, r, errmes);
        EXPECT_NEAR(r, c.expected, 1e-12);
    }
}

TEST_F(Richardson, LevelsFiguresOfAPercentageChange) {
    // Euler 2, 4, 6 steps with pairwise extrapolations 2.0, 2.4 and 2.2: one figure of
    // agreement; as levels of 50 they are 51, 51.2 and 51.1, which agree to two.
    const float x1 = 1.6f, x2 = 1.8f, x3 = 2.0f;
    int32_t code = 0, nfig = 0, lnfig = 0;
    mgtds(3, steps, x1, x2, x3, {"euler", 6, 0}, code, nfig, 'p', lnfig, errmes);
    EXPECT_EQ(lnfig, 2);
    mgtds(3, steps, x1, x2, x3, {"euler", 6, 0}, code, nfig, 'c', lnfig, errmes);
    EXPECT_EQ(lnfig, 1);
}

TEST_F(Richardson, CodeTextsAndTheOnlySolutionCount) {
    EXPECT_EQ(multistep::accuracy_code_text(7), fixed::make("Confidence in the extrapolated result", 47));
    EXPECT_EQ(multistep::accuracy_code_text(18).size(), 47u);
    EXPECT_EQ(fixed::trim(multistep::accuracy_code_text(1)), "Last two results equal to machine accuracy");
    int32_t code = 0, nfig = 0, lnfig = 0;
    const auto o = run_state::must_stop(
        [&] { mgtds(2, steps, 1.0f, 2.0f, 3.0f, {"euler", 6, 0}, code, nfig, ' ', lnfig, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Not implemented")) << o.out;
}

// Solutions whose pairwise extrapolations cannot be compared in single precision: values that
// are not numbers, or extrapolations of opposite signs whose difference passes the largest
// real (Euler 2 4 6: 2e38 from the first two, -1.99e38 from the last two). The user's error,
// with a line giving the three values.
TEST_F(Richardson, SolutionsThatCannotBeComparedAreTheUsersError) {
    struct uncomparable_case {
        const char* what;
        std::array<float, 3> sol;
        const char* values;
    };
    const uncomparable_case cases[] = {
        {"not numbers", {std::nanf(""), std::nanf(""), std::nanf("")}, "(NaN, NaN and NaN)"},
        {"past the largest real", {-1.0e38f, 5.0e37f, -3.3e37f}, "(-9.9999997E+37, 4.9999998E+37 and -3.3000000E+37)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t code = 0, nfig = 0, lnfig = 0;
        std::feclearexcept(FE_ALL_EXCEPT);
        const auto o = run_state::must_stop(
            [&] { mgtds(3, steps, c.sol[0], c.sol[1], c.sol[2], {"euler", 6, 0}, code, nfig, ' ', lnfig, errmes); });
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, std::string("%% The figures of agreement of the three results\n   ") + c.values +
                                        " cannot be found"))
            << o.out;
        EXPECT_TRUE(contains(o.out, "E-Arithmetic problems in MGNFA")) << o.out;
    }
}

}  // namespace
