// Scaling of a step's LHS: the scaled entries are the factors times the entries, the scaled
// system's solution brought back by the column factors agrees with the unscaled system's in
// double within the condition bound (LAPACK), the reports of the debug switches and the stop
// on an empty system.
#include "stepsolve/lhs_scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "equations/lu_factors.h"
#include "sparselu/dense_oracle.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

// A sparse system of order n, strong on the diagonal, with row i and column j then multiplied
// by 10^(decades u) for u uniform in [-1, 1].
struct system {
    int32_t n;
    std::vector<float> a;
    std::vector<int32_t> irn, icn;

    // The diagonal value lies between 5 and 7, and up to four others of magnitude at most 1 share
    // its row, so before the factors are applied the diagonal outweighs the rest of the row and
    // the system is nonsingular. With decades = 2 a factor lies between 0.01 and 100.
    system(int32_t order, float decades, std::mt19937& rng) : n(order) {
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        std::uniform_int_distribution<int32_t> column(1, n);
        std::vector<float> row_scale, column_scale;
        for (int32_t i = 0; i < n; ++i) {
            // The draws for rows and columns alternate on one generator, so their order is part of
            // what a seed stands for; reordering them changes the system under test.
            row_scale.push_back(std::pow(10.0f, decades * u(rng)));
            column_scale.push_back(std::pow(10.0f, decades * u(rng)));
        }
        for (int32_t i = 1; i <= n; ++i) {
            // Starting the set with the diagonal makes a repeated column drop out instead of
            // adding a second entry at the same place. A row therefore has one to five entries,
            // and the order of the system does not fix nz.
            std::set<int32_t> used{i};
            add(i, i, 6.0f + u(rng), row_scale, column_scale);
            for (int k = 0; k < 4; ++k)
                if (const int32_t j = column(rng); used.insert(j).second) add(i, j, u(rng), row_scale, column_scale);
        }
    }
    void add(int32_t i, int32_t j, float v, const std::vector<float>& r, const std::vector<float>& c) {
        // Indices are 1-based as in irn and icn, while the factor vectors are 0-based.
        a.push_back(r[i - 1] * v * c[j - 1]);
        irn.push_back(i);
        icn.push_back(j);
    }
    int32_t nz() const { return static_cast<int32_t>(a.size()); }
    // Pairs the values with the stored pattern by position, so the scaled and the unscaled values
    // can share irn and icn. The vector must not be longer than those two.
    std::vector<lu_factors::entry> entries(const std::vector<float>& values) const {
        std::vector<lu_factors::entry> e;
        for (std::size_t k = 0; k < values.size(); ++k) e.push_back({irn[k], icn[k], values[k]});
        return e;
    }
    dense_oracle::matrix dense(const std::vector<float>& values) const {
        dense_oracle::matrix d(n, n);
        for (std::size_t k = 0; k < values.size(); ++k) d(irn[k], icn[k]) += values[k];
        return d;
    }
};

// Decades between the smallest and the largest magnitude of the entries.
double spread(const std::vector<float>& a) {
    // Compares by magnitude, since entries have either sign. The vector must not be empty, because
    // both iterators are dereferenced; entries 0.01 and -100 give a spread of 4.
    const auto [low, high] = std::minmax_element(a.begin(), a.end(), [](float x, float y) {
        return std::abs(x) < std::abs(y);
    });
    return std::log10(std::abs(*high) / std::abs(*low));
}

// Factorises and solves in single precision, taking the length of the factors from f.a. The same
// path serves the scaled and the unscaled system, so their results can be compared.
std::vector<float> lu_solve(int32_t n, const std::vector<lu_factors::entry>& e, const std::vector<float>& b) {
    const lu_factors::factorised f = lu_factors::factorise(n, e);
    return lu_factors::solve(f, static_cast<int32_t>(f.a.size()), f.a.data(), f.irn.data(), f.keep.data(), b);
}

double largest(const std::vector<double>& v) {
    double m = 0.0;
    for (const double x : v) m = std::max(m, std::abs(x));
    return m;
}

class LhsScaling : public run_state::test {
protected:
    // Scales a in place and leaves the factors in the solution storage, where the tests read them.
    // A status of -1 means that the run came back without stopping.
    run_state::outcome scale(int32_t n, std::vector<float>& a, const std::vector<int32_t>& irn,
                             const std::vector<int32_t>& icn, int32_t kstepa = 1) {
        auto& s = pvinc5::sol();
        // At least one element is kept even for n = 0, which the empty-system test passes.
        s.rscal.assign(std::max(n, 1), 0.0f);
        s.cscal.assign(std::max(n, 1), 0.0f);
        s.simrw.assign(5 * std::max(n, 1), 0.0f);
        const stepsolve::square_lhs lhs{n, static_cast<int32_t>(a.size()), a, irn, icn};
        return run_state::run([&] { mgsim2(lhs, kstepa, 1, 1, s, errmes); });
    }
    std::string errmes = fixed::blanks(80);
};

TEST_F(LhsScaling, TheScaledSolveBroughtBackAgreesWithTheUnscaledOne) {
    constexpr int32_t n = 40;
    struct scaling_case {
        float decades;
        bool other_routine;  // debug switch 74: the older scaling routine
    };
    // The last two cases share decades and therefore the seed 50, so both scaling routines get the
    // same system. At 5 decades an entry can be multiplied by factors from 1e-10 to 1e10, still
    // within single precision.
    for (const auto [decades, other_routine] :
         {scaling_case{0.5f, false}, scaling_case{2.0f, false}, scaling_case{5.0f, false}, scaling_case{5.0f, true}}) {
        SCOPED_TRACE(testing::Message() << decades << (other_routine ? " by switch 74" : ""));
        // The fixture is set up once per test, not once per loop pass, so the run state is reset
        // here, before the switch is set.
        run_state::reset_all();
        mgdebg::debg(74) = other_routine ? 1 : 0;
        std::mt19937 rng(static_cast<unsigned>(decades * 10));
        const system sys(n, decades, rng);
        // A copy goes in because scale overwrites its argument and the original entries are needed
        // for the comparison.
        std::vector<float> scaled = sys.a;
        ASSERT_EQ(scale(n, scaled, sys.irn, sys.icn).status, -1);
        const auto& s = pvinc5::sol();
        const std::vector<float> r(s.rscal.store().begin(), s.rscal.store().begin() + n);
        const std::vector<float> c(s.cscal.store().begin(), s.cscal.store().begin() + n);
        // The comparison is exact, so the product here must keep the order row factor, entry,
        // column factor; another order may round differently in single precision.
        for (int32_t k = 0; k < sys.nz(); ++k)
            ASSERT_EQ(scaled[k], r[sys.irn[k] - 1] * sys.a[k] * c[sys.icn[k] - 1]) << k;
        // At half a decade the entries are already close together, so a reduction is asked for at
        // 2 and 5 decades: a spread of 12 decades would have to fall below 6.
        if (decades > 1.0f) {
            EXPECT_LT(spread(scaled), spread(sys.a) / 2.0) << "scaling brings the entries together";
        }

        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        std::vector<float> b(n);
        for (float& v : b) v = u(rng);
        // Scaled: (R A C) y = R b, x = C y.
        std::vector<float> rb(n);
        for (int32_t i = 0; i < n; ++i) rb[i] = r[i] * b[i];
        const std::vector<float> y = lu_solve(n, sys.entries(scaled), rb);
        // The reference solves the scaled matrix as rounded to single precision, so the difference
        // from y measures the solve and not the rounding of the scaling.
        const dense_oracle::solution y_ref =
            dense_oracle::lapack_solve(sys.dense(scaled), std::vector<double>(rb.begin(), rb.end()));
        const dense_oracle::solution x_ref =
            dense_oracle::lapack_solve(sys.dense(sys.a), std::vector<double>(b.begin(), b.end()));
        // Both solutions must have succeeded before their rcond is divided by below.
        ASSERT_EQ(y_ref.info, 0);
        ASSERT_EQ(x_ref.info, 0);
        // The bound is a multiple of n, the condition number 1/rcond, the single precision
        // rounding unit 2^-24 and the largest solution component. For n = 40 the factor before
        // 1/rcond is 800 * 2^-24, about 4.8e-5, so rcond = 0.1 allows about 4.8e-4 relative to the
        // largest component.
        const double bound_y = 20.0 * n / y_ref.rcond * std::ldexp(1.0, -24) * largest(y_ref.x);
        const double bound_x = 20.0 * n / x_ref.rcond * std::ldexp(1.0, -24) * largest(x_ref.x);
        const std::vector<float> x = lu_solve(n, sys.entries(sys.a), b);
        for (int32_t j = 0; j < n; ++j) {
            // An error in y[j] grows by c[j] here, so the tolerances carry the same factor, which
            // must be positive. The relative 1e-6 term leaves room for rounding this product.
            const float brought_back = c[j] * y[j];
            // Within the scaled system's bound, carried back by the column factor ...
            EXPECT_NEAR(brought_back, x_ref.x[j], c[j] * (bound_y + 1e-30) * 1.01 + std::abs(x_ref.x[j]) * 1e-6) << j;
            // ... and with the unscaled solve within the two bounds.
            EXPECT_NEAR(brought_back, x[j], c[j] * bound_y + bound_x + std::abs(x_ref.x[j]) * 1e-6) << j;
        }
    }
}

// With equal factors the smallest and the largest are both reported at index 1, so ties go to the
// first row and column. The matrix of ones is singular, which does not matter because nothing is
// factorised.
TEST_F(LhsScaling, EqualFactorsAreReportedAtRowAndColumnOne) {
    mgdebg::debg(73) = 1;
    std::vector<float> a{1.0f, 1.0f, 1.0f, 1.0f};
    const auto o = scale(2, a, {1, 2, 1, 2}, {1, 1, 2, 2});
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(pvinc5::sol().rscal.store(), (std::vector<float>{1.0f, 1.0f}));
    EXPECT_TRUE(contains(o.out, " [Equation row scalings vary from 1.000000 (row 1) to 1.000000 (row 1).]")) << o.out;
    EXPECT_TRUE(contains(o.out, " [Equation column scalings vary from 1.000000 (col 1) to 1.000000 (col 1).]"))
        << o.out;
}

TEST_F(LhsScaling, TheFactorsAreListedAtTheFirstStepOnly) {
    mgdebg::debg(72) = 1;
    std::vector<float> a{4.0f, 0.25f};
    const auto first = scale(2, a, {1, 2}, {1, 2});
    EXPECT_TRUE(contains(first.out, "RSCAL values:")) << first.out;
    EXPECT_TRUE(contains(first.out, "CSCAL values:")) << first.out;
    // The first call has scaled its vector in place, so the second step gets a fresh one with the
    // same values; just the step number differs.
    std::vector<float> again{4.0f, 0.25f};
    EXPECT_FALSE(contains(scale(2, again, {1, 2}, {1, 2}, 2).out, "RSCAL values:"));
}

TEST_F(LhsScaling, AnEmptySystemStops) {
    // Order 0 has no equations, and order 3 has equations but no entries; both have nz = 0 and
    // stop with status 4.
    for (const int32_t n : {0, 3}) {
        SCOPED_TRACE(n);
        std::vector<float> none;
        const auto o = scale(n, none, {}, {});
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(o.out, "Error scaling the LHS.")) << o.out;
        EXPECT_TRUE(contains(o.out, "E-Error scaling LHS")) << o.out;
    }
}

}  // namespace
