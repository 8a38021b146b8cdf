// The right-hand side of a step from the shocks and the full LHS in compressed columns, against
// the exogenous columns times the shocks in double, and the step's solution from it against a
// dense solve of the endogenous system in double.
#include "equations/shock_rhs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "lu_factors.h"
#include "shock_model.h"
#include "sparselu/dense_oracle.h"
#include "support/run_state.h"

namespace {

using shock_model::totrow;

class ShockRhs : public run_state::test {
protected:
    // nvcirh over the model's shock list.
    std::vector<float> rhs(const shock_model::lhs& l, const std::vector<float>& shock) {
        const auto& c = pvinc1::vars();
        const auto& s = pvinc5::sol();
        std::vector<float> b(totrow + 2, -9.0f);
        std::vector<int32_t> nshcol(4, -1);
        nvcirh(c.numcvc, c.cvcncp.store(), totrow, c.shcomp.store(), s.tshlst, s.shlst.store(), shock, l.a, l.irn,
               l.colptr, b, nshuse, nshcol, errmes);
        EXPECT_EQ(b[totrow], -9.0f) << "written beyond the rows";
        b.resize(totrow);
        return b;
    }
    void SetUp() override {
        run_state::test::SetUp();
        shock_model::fill(0);
    }
    std::string errmes = fixed::blanks(80);
    int32_t nshuse = -1;
};

TEST_F(ShockRhs, IsTheShockedColumnsTimesTheirShocks) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const shock_model::lhs l(rng);
        const std::vector<float> shock{2.5f, -1.25f, 7.0f, 0.5f};
        const std::vector<float> b = rhs(l, shock);
        const std::vector<double> oracle = shock_model::shocks_times_columns(l.dense(), shock);
        for (int32_t i = 0; i < totrow; ++i) EXPECT_NEAR(b[i], oracle[i], 1e-5 * (1.0 + std::abs(oracle[i]))) << i;
        EXPECT_EQ(nshuse, 4);
    }
}

TEST_F(ShockRhs, TakesShocksByListPositionAndSkipsEmptyColumns) {
    std::mt19937 rng(7);
    const shock_model::lhs l(rng);
    const dense_oracle::matrix d = l.dense();
    // One shock at a time: the right-hand side is that shocked column, and the shock of the
    // empty column 5 (the third in the list) gives nothing.
    for (int32_t k = 1; k <= 4; ++k) {
        std::vector<float> shock(4, 0.0f);
        shock[k - 1] = 1.0f;
        const std::vector<float> b = rhs(l, shock);
        const int32_t j = shock_model::shocked_columns[k - 1];
        for (int32_t i = 1; i <= totrow; ++i) EXPECT_EQ(b[i - 1], static_cast<float>(d(i, j))) << k << " " << i;
    }
}

TEST_F(ShockRhs, TheSolutionFromItSolvesTheEndogenousSystem) {
    for (const unsigned seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const shock_model::lhs l(rng);
        const dense_oracle::matrix d = l.dense();
        const std::vector<float> shock{4.0f, -3.0f, 1.5f, 2.0f};
        // The endogenous columns renumbered 1..4, as the solve road forms its LHS.
        std::vector<lu_factors::entry> endogenous;
        dense_oracle::matrix dn(totrow, totrow);
        for (int32_t e = 1; e <= totrow; ++e) {
            const int32_t j = shock_model::endogenous_columns[e - 1];
            for (int32_t k = l.colptr[j - 1]; k < l.colptr[j]; ++k) endogenous.push_back({l.irn[k - 1], e, l.a[k - 1]});
            for (int32_t i = 1; i <= totrow; ++i) dn(i, e) = d(i, j);
        }
        std::vector<float> minus_b = rhs(l, shock);
        for (float& v : minus_b) v = -v;
        const lu_factors::factorised f = lu_factors::factorise(totrow, endogenous);
        const std::vector<float> x = lu_factors::solve(f, static_cast<int32_t>(f.a.size()), f.a.data(), f.irn.data(),
                                                       f.keep.data(), minus_b);
        std::vector<double> minus_oracle = shock_model::shocks_times_columns(d, shock);
        for (double& v : minus_oracle) v = -v;
        const dense_oracle::solution ref = dense_oracle::lapack_solve(dn, minus_oracle);
        ASSERT_EQ(ref.info, 0);
        double xnorm = 0.0;
        for (const double v : ref.x) xnorm = std::max(xnorm, std::abs(v));
        const double bound = 20.0 * totrow / ref.rcond * std::ldexp(1.0, -24) * xnorm;
        for (int32_t e = 0; e < totrow; ++e) EXPECT_NEAR(x[e], ref.x[e], bound) << e;
        // The whole system, exogenous columns included, holds: A [x; z] = 0.
        for (int32_t i = 1; i <= totrow; ++i) {
            long double sum = 0;
            for (int32_t e = 1; e <= totrow; ++e) sum += d(i, shock_model::endogenous_columns[e - 1]) * x[e - 1];
            for (int32_t k = 1; k <= 4; ++k) sum += d(i, shock_model::shocked_columns[k - 1]) * shock[k - 1];
            EXPECT_LT(std::fabs(sum), bound * 40.0) << i;
        }
    }
}

}  // namespace
