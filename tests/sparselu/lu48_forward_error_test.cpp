// The forward-error estimate of the LU48 solve (JOB 4) against the exact norms it estimates:
// ERROR(3) = OM1 COND(1) + OM2 COND(2), with COND(k) = || |S^-1| D_k ||_inf / ||x||_inf, S the
// matrix solved, D_1 = |b| + |S||x| over the equations of the first category and D_2 =
// ||row of S||_1 ||x||_inf + |S||x| over the others. The norms come from the dense inverse by
// LAPACK in double. The estimator is a lower bound of the norm it estimates, so the estimate
// never exceeds the exact figure; on matrices this small it comes near it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "dense_oracle.h"
#include "lu48_checks.h"
#include "lu48_fixture.h"

namespace {

using lu48_fixture::entry;
using lu48_fixture::run;

// S^-1 by dgesv on the identity.
dense_oracle::matrix inverse(dense_oracle::matrix s) {
    dense_oracle::matrix inv(s.n, s.n);
    for (int i = 1; i <= s.n; ++i) inv(i, i) = 1.0;
    std::vector<int> ipiv(static_cast<std::size_t>(s.n));
    int info = 0;
    dgesv_(&s.n, &s.n, s.v.data(), &s.n, ipiv.data(), inv.v.data(), &s.n, &info);
    EXPECT_EQ(info, 0);
    return inv;
}

dense_oracle::matrix solved_matrix(const run& r, bool trans) {
    const dense_oracle::matrix a = r.dense();
    if (!trans) return a;
    dense_oracle::matrix t(a.n, a.m);
    for (int i = 1; i <= a.m; ++i)
        for (int j = 1; j <= a.n; ++j) t(j, i) = a(i, j);
    return t;
}

// The exact figure that ERROR(3) estimates, for the solution x the solve returned and its
// backward errors om1, om2; the categories as the solve forms them, from |b|, |S||x| and the
// rounding level 1000 eps n (|b| + ||row||_1 ||x||_inf).
double exact_forward_error(const dense_oracle::matrix& s, const std::vector<float>& b, const std::vector<float>& x,
                           float om1, float om2) {
    const int n = s.n;
    double xmax = 0.0;
    for (const float v : x) xmax = std::max(xmax, static_cast<double>(std::abs(v)));
    std::vector<double> d1(static_cast<std::size_t>(n), 0.0), d2(d1.size(), 0.0);
    for (int i = 1; i <= n; ++i) {
        double sx = 0.0, row = 0.0;
        for (int j = 1; j <= n; ++j) {
            sx += std::abs(s(i, j) * x[static_cast<std::size_t>(j - 1)]);
            row += std::abs(s(i, j));
        }
        const double bi = std::abs(b[static_cast<std::size_t>(i - 1)]);
        const double tau = (bi + row * xmax) * n * 1000.0 * 1.19210e-7;
        if (bi + sx > tau) {
            d1[static_cast<std::size_t>(i - 1)] = bi + sx;
        } else {
            d2[static_cast<std::size_t>(i - 1)] = row * xmax + sx;
        }
    }
    const dense_oracle::matrix inv = inverse(s);
    const auto norm = [&](const std::vector<double>& d) {
        double largest = 0.0;
        for (int i = 1; i <= n; ++i) {
            double sum = 0.0;
            for (int j = 1; j <= n; ++j) sum += std::abs(inv(i, j)) * d[static_cast<std::size_t>(j - 1)];
            largest = std::max(largest, sum);
        }
        return largest / xmax;
    };
    return om1 * norm(d1) + om2 * norm(d2);
}

std::vector<entry> dense_entries(int n, std::mt19937& rng) {
    const dense_oracle::matrix a = dense_oracle::random_matrix(n, n, rng);
    std::vector<entry> e;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) e.push_back({i, j, static_cast<float>(a(i, j))});
    return e;
}

struct matrix_case {
    std::string name;
    std::vector<entry> (*make)(std::mt19937&);
};

TEST(Lu48ForwardError, EstimateIsTheExactNormOnSmallMatrices) {
    const std::vector<matrix_case> cases = {
        {"dense 3", [](std::mt19937& g) { return dense_entries(3, g); }},
        {"dense 5", [](std::mt19937& g) { return dense_entries(5, g); }},
        {"dense 8", [](std::mt19937& g) { return dense_entries(8, g); }},
        {"blocks 3 2 4", [](std::mt19937& g) { return lu48_checks::blocks_matrix({3, 2, 4}, g); }},
        {"blocks 1 6 1", [](std::mt19937& g) { return lu48_checks::blocks_matrix({1, 6, 1}, g); }},
    };
    std::mt19937 rng(31);
    int cases_run = 0;
    for (const matrix_case& c : cases) {
        for (int draw = 0; draw < 4; ++draw) {
            run r(0, 0, c.make(rng));
            for (const entry& e : r.entries) r.m = std::max({r.m, e.row, e.col});
            r.n = r.m;
            ASSERT_GE(r.analyse(), 0) << c.name;
            ASSERT_GE(r.factorise(), 0) << c.name;
            for (const bool trans : {false, true}) {
                SCOPED_TRACE(c.name + " draw " + std::to_string(draw) + (trans ? " transposed" : ""));
                const std::vector<float> b = lu48_checks::random_vector(r.n, rng);
                const auto s = r.solve(b, trans, 4);
                ASSERT_EQ(s.info[0], 0);
                const double exact = exact_forward_error(solved_matrix(r, trans), b, s.x, s.error[0], s.error[1]);
                if (exact == 0.0) continue;  // the solution is exact: nothing to estimate
                ++cases_run;
                // Lower bound of the exact figure (up to the rounding of the solve's own sums) ...
                EXPECT_LE(s.error[2], exact * (1 + 1e-3)) << s.error[2] << " exact " << exact;
                // ... and not far below it (the estimator tries at most five columns of the
                // inverse and one alternating vector, which need not find the largest sum).
                EXPECT_GE(s.error[2], exact / 3) << s.error[2] << " exact " << exact;
            }
        }
    }
    EXPECT_GE(cases_run, 20);
}

}  // namespace
