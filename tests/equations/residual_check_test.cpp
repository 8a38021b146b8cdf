/*
 * Checks how well a solution satisfies its equations. Most tests build a left-hand side as an
 * entry list or as factors, pass it with a right-hand side and a solution through the check helper
 * to nvrsid, and compare residuals, equation sums and ratios with values known exactly or summed
 * in long double. With warnings on, the printed text and the global counters are examined as well.
 * The last test calls nvrsos, which does the same for the original system while holding only the
 * scaled one.
 */
#include "equations/residual_check.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cfenv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "equations/nvwens.h"
#include "solve_fixture.h"
#include "support/run_state.h"
#include "tables/run_options.h"

namespace {

using lu48_fixture::entry;
using solve_fixture::random_lhs;
using run_state::contains;
using solve_fixture::accuracy_warnings;
using solve_fixture::count_of;

// The results of one check.
struct check_result {
    // resid is declared first because the constructor sizes the other vectors from it.
    std::vector<float> resid, lhsabv, mxsleq;
    std::vector<double> lhsval;
    // A ratio is never negative, so -1 shows that the check did not set it.
    double sumresidrat = -1.0, maxresidrat = -1.0;
    std::string errmes = fixed::blanks(60);
    explicit check_result(int32_t n)
        : resid(static_cast<std::size_t>(n)), lhsabv(resid.size()), mxsleq(resid.size()), lhsval(resid.size()) {}
    // The order here is that of residual_arrays, not that of the members above. The check writes
    // its results into these vectors, so the object must outlive the call.
    equations::residual_arrays arrays() { return {resid, lhsval, lhsabv, mxsleq}; }
};

// The system size is taken from rhs, so x must have the same length.
check_result check(const equations::step_factors& f, const std::vector<float>& rhs, const std::vector<float>& x,
                   bool warn) {
    const auto n = static_cast<int32_t>(rhs.size());
    check_result c(n);
    nvrsid(n, f, warn, "Subtotal number 1", rhs, x, c.arrays(), 0, c.sumresidrat, c.maxresidrat, c.errmes);
    return c;
}

class ResidualCheck : public solve_fixture::test {};

// Equation sums of lhs x and sums of the absolute terms in long double.
struct exact_sums {
    // Long double accumulates the terms with far less rounding than the sums under test. Rows and
    // columns count from 1, and repeated entries for one position would simply add up.
    std::vector<long double> value, size;
    exact_sums(const std::vector<entry>& lhs, const std::vector<float>& x)
        : value(x.size(), 0.0L), size(x.size(), 0.0L) {
        for (const entry& e : lhs) {
            const long double term = static_cast<long double>(e.value) * x[static_cast<std::size_t>(e.col - 1)];
            value[static_cast<std::size_t>(e.row - 1)] += term;
            size[static_cast<std::size_t>(e.row - 1)] += std::abs(term);
        }
    }
    // lhsval within single-precision rounding of every term.
    void expect_near(const std::vector<double>& lhsval) const {
        // The tolerance scales with the sum of absolute terms, not with the result: large terms
        // that cancel leave a small value whose error is still that of the large terms.
        for (std::size_t i = 0; i < value.size(); ++i) {
            EXPECT_NEAR(lhsval[i], static_cast<double>(value[i]), static_cast<double>(size[i]) * 1.0e-6) << i + 1;
        }
    }
};

// One equation c x = b: its size |b| + |c x| decides its class and how large a residual it
// may keep; an equation with zero right-hand side is left out when no component with a
// nonzero coefficient moved by more than 1.0E-5 either way.
TEST_F(ResidualCheck, SizeClassesAndSkippedEquations) {
    struct row {
        std::string label;
        float b, c, x;
        bool warned;
        // Number of the MaxResidRat line and of the whole-simulation maximum that the equation
        // must enter.
        int32_t size_class;  // 0 none
        double ratio;
    };
    // Powers of two make every sum, difference and ratio exact. With c = 1, b = 0.5 + d6 and x =
    // 0.5 - d6 the size is 1 and the residual 2 * d6 = 1/32, above the limit 1/50; with d7 it is
    // 1/64, below it.
    const float d6 = std::ldexp(1.0f, -6), d7 = std::ldexp(1.0f, -7);
    const float e7 = std::ldexp(1.0f, -7), e10 = std::ldexp(1.0f, -10), e11 = std::ldexp(1.0f, -11);
    // f8 is 2^-9, so b + x has the size 1/256. The residual ratio is 1/4 with f11 and 1/8 with
    // f12, on either side of a fifth.
    const float f8 = std::ldexp(1.0f, -9), f11 = std::ldexp(1.0f, -11), f12 = std::ldexp(1.0f, -12);
    // The classes start at different sizes: 1 and 3 fall in the first, 1/64 and 0.01 in the
    // second, 0.0099 and 1/256 in the third. The single-precision 0.01f lies slightly below 0.01,
    // so comparing it with a double-precision limit would move that case to the third class.
    const std::vector<row> rows = {
        {"size 1, residual 1/32", 0.5f + d6, 1, 0.5f - d6, true, 1, 2.0 * d6},
        {"size 1, residual 1/64 below 1/50", 0.5f + d7, 1, 0.5f - d7, false, 1, 2.0 * d7},
        {"size 1/64, residual above a tenth", e7 + e10, 1, e7 - e10, true, 2, 2.0 * e10 / (2.0 * e7)},
        {"size 1/64, residual below a tenth", e7 + e11, 1, e7 - e11, false, 2, 2.0 * e11 / (2.0 * e7)},
        {"size 0.01 is the second class", 0.01f, 2, 0, true, 2, 1.0},
        {"size 1/256, residual above a fifth", f8 + f11, 1, f8 - f11, true, 3, 2.0 * f11 / (2.0 * f8)},
        {"size 1/256, residual below a fifth", f8 + f12, 1, f8 - f12, false, 3, 2.0 * f12 / (2.0 * f8)},
        {"size just below 0.01 is the third class", 0.0099f, 2, 0, true, 3, 1.0},
        {"size 5.0E-6: no ratio, no class", 5.0E-6f, 2, 0, false, 0, 0.0},
        {"zero right-hand side, small component: skipped", 0, 1, 1.0E-5f, false, 0, 0.0},
        {"zero right-hand side, large negative component is checked", 0, 1, -3, true, 1, 1.0},
        {"zero right-hand side, zero coefficient: skipped", 0, 0, 7, false, 0, 0.0},
    };
    mgdebg::debg(226) = 1;
    for (const row& r : rows) {
        SCOPED_TRACE(r.label);
        run_state::reset_all();
        solve_fixture::one_variable(1, "c");
        // Set after the reset, so that it holds for the check that follows.
        mgdebg::debg(226) = 1;
        const solve_fixture::lu28_kept_copy lhs({{1, 1, r.c}});
        check_result c(1);
        const auto o = run_state::run([&] { c = check(lhs.factors(), {r.b}, {r.x}, true); });
        // Both measures equal the one ratio, as there is a single equation; a skipped one
        // contributes 0.
        EXPECT_EQ(c.sumresidrat, r.ratio);
        EXPECT_EQ(c.maxresidrat, r.ratio);
        EXPECT_EQ(contains(o.out, " %%WARNING. Equation eq_1 is not satisfied very accurately."), r.warned) << o.out;
        EXPECT_EQ(accuracy_warnings(), r.warned ? 1 : 0);
        EXPECT_EQ(nvwens::vars().nwens, r.warned ? 1 : 0);
        for (int32_t k = 1; k <= 3; ++k) {
            EXPECT_EQ(contains(o.out, "MaxResidRat" + std::to_string(k) + "="), k == r.size_class) << k;
        }
        // These maxima are kept in single precision, hence the cast. The two classes the equation
        // does not belong to must stay at zero.
        const auto& whole = mgbas1::vars();
        const float largest[] = {whole.maxresidrat1wholesim, whole.maxresidrat2wholesim, whole.maxresidrat3wholesim};
        for (int32_t k = 1; k <= 3; ++k) {
            EXPECT_EQ(largest[k - 1], k == r.size_class ? static_cast<float>(r.ratio) : 0.0f) << k;
        }
    }
}

// Twelve inaccurate equations: ten warnings with their notes, the rest counted.
TEST_F(ResidualCheck, TenWarningsPerRightHandSide) {
    solve_fixture::one_variable(12, "c", 10);
    std::vector<entry> lhs;
    // An identity matrix with x = 0 and b = 1 gives each equation the residual 1 and the size 1,
    // hence the ratio 1, far above the limit.
    for (int32_t i = 1; i <= 12; ++i) lhs.push_back({i, i, 1.0f});
    const solve_fixture::lu28_kept_copy list(lhs);
    check_result c(12);
    const auto o = run_state::run(
        [&] { c = check(list.factors(), std::vector<float>(12, 1.0f), std::vector<float>(12, 0.0f), true); });
    EXPECT_TRUE(o.out.starts_with(" \n  Subtotal number 1\n")) << o.out;
    EXPECT_EQ(count_of(o.out, "is not satisfied very accurately.\n  (Sum of its terms is 1.000000 while"), 10u);
    EXPECT_EQ(count_of(o.out, " sum of their absolute values is 1.000000.)"), 10u);
    EXPECT_EQ(count_of(o.out, "This is serious since"), 10u);
    EXPECT_EQ(count_of(o.out, "Zorbel"), 1u) << "only equation 10 of the printed ones is named by its number";
    EXPECT_TRUE(contains(o.out, " (%% Another 2 such warnings for this RHS have been suppressed.)\n"));
    EXPECT_EQ(accuracy_warnings(), 10);
    // nwens counts all twelve inaccurate equations, while the accuracy counter above counts just
    // the ten that are printed.
    EXPECT_EQ(nvwens::vars().nwens, 12);
    EXPECT_EQ(fixed::trim(c.errmes), "W-One equation is not satisfied very accurately");
}

// The measures of the refinement print, count and raise nothing.
TEST_F(ResidualCheck, MeasuresOnlyWithoutWarnings) {
    solve_fixture::one_variable(2, "c");
    // The equations are x1 + 2 x2 = 1 and x2 = 4. With x = {0, 1} the sums are 2 and 1 and the
    // residuals -1 and 3. The sizes 1 + 2 = 3 and 4 + 1 = 5 give the ratios 1/3 and 3/5, both
    // large enough to warn if warnings were on.
    const solve_fixture::lu28_kept_copy lhs({{1, 1, 1.0f}, {2, 2, 1.0f}, {1, 2, 2.0f}});
    check_result c(2);
    const auto o = run_state::run([&] { c = check(lhs.factors(), {1.0f, 4.0f}, {0.0f, 1.0f}, false); });
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(c.resid, (std::vector<float>{-1.0f, 3.0f}));
    EXPECT_EQ(c.lhsval, (std::vector<double>{2.0, 1.0}));
    // The absolute sums leave out the right-hand side; it is added only in the denominators of the
    // ratios.
    EXPECT_EQ(c.lhsabv, (std::vector<float>{2.0f, 1.0f}));
    // The largest component of x in each equation, not the largest term: the first equation has
    // the term 2 * 1 but the entry 1.
    EXPECT_EQ(c.mxsleq, (std::vector<float>{1.0f, 1.0f}));
    EXPECT_EQ(c.sumresidrat, 1.0 / 3.0 + 3.0 / 5.0);
    EXPECT_EQ(c.maxresidrat, 3.0 / 5.0);
    EXPECT_EQ(accuracy_warnings(), 0);
    EXPECT_EQ(nvwens::vars().nwens, 0);
    EXPECT_EQ(mgbas1::vars().maxresidrat1wholesim, 0.0f);
    EXPECT_TRUE(fixed::is_blank(c.errmes));
}

// Every form of the kept copy keeps the equation sums in double precision: 1 + 2^-30 is no
// single-precision number, and its residual against 1 is -2^-30, not 0.
TEST_F(ResidualCheck, EquationSumsStayInDoublePrecision) {
    solve_fixture::one_variable(2, "c");
    const float tiny = std::ldexp(1.0f, -30);
    const std::vector<entry> lhs = {{1, 1, 1.0f}, {1, 2, tiny}, {2, 2, 1.0f}, {2, 1, 0.5f}};
    const solve_fixture::lu28_kept_copy list(lhs);
    // The same system in two more forms, factors of the matrix and of its transpose, which must
    // give the same sums as the entry list.
    const solve_fixture::factorised plain(2, lhs), transposed(2, lhs, true);
    for (const equations::step_factors& f : {list.factors(), plain.factors(), transposed.factors()}) {
        const check_result c = check(f, {1.0f, 1.5f}, {1.0f, 1.0f}, false);
        EXPECT_EQ(c.lhsval, (std::vector<double>{1.0 + std::ldexp(1.0, -30), 1.5}));
        EXPECT_EQ(c.resid, (std::vector<float>{-tiny, 0.0f}));
    }
}

// With factors of the transposed LHS the equations are shared among the threads: the
// results do not depend on their number, and agree with sums in long double.
TEST_F(ResidualCheck, ThreadsGiveIdenticalResults) {
    // 1201 equations do not divide evenly among 8 threads, so the shares are unequal.
    const int32_t n = 1201;
    std::mt19937 rng(24);
    const std::vector<entry> lhs = random_lhs(n, rng);
    const solve_fixture::factorised system(n, lhs, true);
    std::uniform_real_distribution<float> value(-10.0f, 10.0f);
    std::vector<float> x(static_cast<std::size_t>(n)), rhs(x.size());
    for (auto& v : x) v = value(rng);
    for (auto& v : rhs) v = value(rng);
    // The thread count outlasts this test, so it is put back before the comparisons.
    const int saved = omp_get_max_threads();
    omp_set_num_threads(1);
    const check_result one = check(system.factors(), rhs, x, false);
    omp_set_num_threads(8);
    const check_result eight = check(system.factors(), rhs, x, false);
    omp_set_num_threads(saved);
    EXPECT_EQ(one.lhsval, eight.lhsval);
    EXPECT_EQ(one.resid, eight.resid);
    EXPECT_EQ(one.lhsabv, eight.lhsabv);
    EXPECT_EQ(one.mxsleq, eight.mxsleq);
    // Exact equality also for the sum: floating-point addition depends on its order, so adding up
    // partial sums of each thread could change the last digits with the thread count.
    EXPECT_EQ(one.sumresidrat, eight.sumresidrat);
    EXPECT_EQ(one.maxresidrat, eight.maxresidrat);
    exact_sums(lhs, x).expect_near(one.lhsval);
}

// A floating-point problem raised on another thread reaches the checks of the calling
// thread, and one raised before is kept.
TEST_F(ResidualCheck, ThreadsReportTheirArithmeticProblems) {
    const int32_t n = 64;
    std::vector<entry> lhs;
    // Only the last equation overflows: 3.0e38 * 10 exceeds the single-precision range. Being
    // last, it falls outside the calling thread's share when the equations are divided in order.
    for (int32_t i = 1; i <= n; ++i) lhs.push_back({i, i, i == n ? 3.0e38f : 1.0f});
    const solve_fixture::factorised system(n, lhs, true);
    std::vector<float> x(static_cast<std::size_t>(n), 1.0f), rhs(x.size(), 1.0f);
    x.back() = 10.0f;
    const int saved = omp_get_max_threads();
    omp_set_num_threads(8);
    // Cleared after the system is built, so that flags from the factorisation do not count. The
    // division flag is then raised by hand, to show that the check adds to the caller's flags and
    // does not replace them.
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_DIVBYZERO);
    const check_result c = check(system.factors(), rhs, x, false);
    const int raised = std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO);
    // The flags are read first and then cleared, so that they do not carry over into later tests.
    std::feclearexcept(FE_ALL_EXCEPT);
    omp_set_num_threads(saved);
    EXPECT_EQ(raised, FE_OVERFLOW | FE_DIVBYZERO);
    // lhsval is double precision and could hold 3.0e39; the infinity shows that each term is
    // formed in single precision before it is added.
    EXPECT_TRUE(std::isinf(c.lhsval.back()));
}

// The check of the unscaled system reads the scaled factors' copy divided by the scale
// factors as it goes, and leaves the factors as they were.
TEST_F(ResidualCheck, UnscaledCheckLeavesTheFactors) {
    const int32_t n = 40;
    std::mt19937 rng(7);
    const std::vector<entry> lhs = random_lhs(n, rng);
    std::uniform_int_distribution<int> power(-3, 3);
    std::vector<float> rscal(static_cast<std::size_t>(n)), cscal(rscal.size());
    // Scale factors are powers of two from 1/8 to 8, so scaling and unscaling change no digits and
    // the right-hand side can be compared exactly.
    for (auto& s : rscal) s = std::ldexp(1.0f, power(rng));
    for (auto& s : cscal) s = std::ldexp(1.0f, power(rng));
    std::vector<entry> scaled = lhs;
    for (entry& e : scaled) {
        // Entry (i, j) of the scaled system is rscal(i) * a(i, j) * cscal(j); the check has to
        // divide both factors out again.
        e.value *= rscal[static_cast<std::size_t>(e.row - 1)] * cscal[static_cast<std::size_t>(e.col - 1)];
    }
    solve_fixture::one_variable(n, "c");
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<float> x(static_cast<std::size_t>(n)), b(x.size());
    for (auto& v : x) v = value(rng);
    for (auto& v : b) v = value(rng);
    for (const bool transpose : {false, true}) {
        SCOPED_TRACE(transpose);
        const solve_fixture::factorised scaled_system(n, scaled, transpose);
        const std::vector<float> factors_before = scaled_system.lu.a;
        std::vector<float> rhs(x.size());
        // The right-hand side goes in scaled by its row factor and must come back as b, since
        // nvrsos unscales it in place. x is passed in original units and is not scaled here.
        for (std::size_t i = 0; i < rhs.size(); ++i) rhs[i] = b[i] * rscal[i];
        check_result unscaled(n);
        mgdebg::debg(10) = 0;
        const auto o = run_state::run([&] {
            nvrsos(n, scaled_system.factors(), "Cumulative solution", rhs, x, unscaled.arrays(), 0, rscal, cscal,
                   unscaled.errmes);
        });
        EXPECT_TRUE(o.out.starts_with(" \n  [Above relates to scaled problem, below to original.]\n"));
        EXPECT_EQ(rhs, b);
        EXPECT_EQ(scaled_system.lu.a, factors_before);
        // The reference uses the unscaled entries, so agreement shows that the scaling was removed
        // from the sums.
        const exact_sums exact(lhs, x);
        exact.expect_near(unscaled.lhsval);
        for (std::size_t i = 0; i < rhs.size(); ++i) {
            EXPECT_NEAR(unscaled.resid[i], static_cast<double>(b[i] - exact.value[i]), 1.0e-5) << i + 1;
            const auto size = static_cast<double>(exact.size[i]);
            // A relative tolerance fits here, because a sum of absolute terms has no cancellation;
            // the residual above can be close to zero and needs an absolute one.
            EXPECT_NEAR(unscaled.lhsabv[i], size, 1.0e-5 * size) << i + 1;
        }
    }
}

}  // namespace
