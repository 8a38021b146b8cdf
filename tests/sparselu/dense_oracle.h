// Independent references for the LU tests: LAPACK in double (factorisation, solve,
// condition estimate) and residuals in long double, on dense column-major matrices.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b, const int* ldb, int* info);
void dgecon_(const char* norm, const int* n, const double* a, const int* lda, const double* anorm, double* rcond,
             double* work, int* iwork, int* info, std::size_t norm_length);
}

namespace dense_oracle {

// A dense matrix in double, column-major, indexed from 1.
struct matrix {
    int m = 0;
    int n = 0;
    std::vector<double> v;
    matrix(int rows, int cols) : m(rows), n(cols), v(static_cast<std::size_t>(rows) * cols, 0.0) {}
    double& operator()(int i, int j) {
        return v[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * m];
    }
    double operator()(int i, int j) const {
        return v[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * m];
    }
};

// Entries uniform in [-1, 1], rounded to single precision so that both sides see the same data.
inline matrix random_matrix(int m, int n, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    matrix a(m, n);
    for (auto& x : a.v) x = u(rng);
    return a;
}

inline std::vector<float> as_floats(const matrix& a) { return {a.v.begin(), a.v.end()}; }

// dgetrf's pivot rows (1-based) of a copy of a.
inline std::vector<int> lapack_pivots(matrix a) {
    std::vector<int> ipiv(static_cast<std::size_t>(std::min(a.m, a.n)));
    int info = 0;
    dgetrf_(&a.m, &a.n, a.v.data(), &a.m, ipiv.data(), &info);
    return ipiv;
}

struct solution {
    std::vector<double> x;
    double rcond = 0.0;  // reciprocal 1-norm condition estimate
    int info = 0;
};

// x = A^-1 b (or A^-T b) by dgesv, with dgecon's estimate of the condition.
inline solution lapack_solve(matrix a, const std::vector<double>& b, bool transposed = false) {
    if (transposed) {
        matrix t(a.n, a.m);
        for (int i = 1; i <= a.m; ++i)
            for (int j = 1; j <= a.n; ++j) t(j, i) = a(i, j);
        a = t;
    }
    double anorm = 0.0;
    for (int j = 1; j <= a.n; ++j) {
        double s = 0.0;
        for (int i = 1; i <= a.m; ++i) s += std::abs(a(i, j));
        anorm = std::max(anorm, s);
    }
    solution s;
    s.x = b;
    std::vector<int> ipiv(static_cast<std::size_t>(a.n));
    const int one = 1;
    dgesv_(&a.n, &one, a.v.data(), &a.m, ipiv.data(), s.x.data(), &a.n, &s.info);
    if (s.info != 0) return s;
    std::vector<double> work(static_cast<std::size_t>(4 * a.n));
    std::vector<int> iwork(static_cast<std::size_t>(a.n));
    int info = 0;
    dgecon_("1", &a.n, a.v.data(), &a.m, &anorm, &s.rcond, work.data(), iwork.data(), &info, 1);
    return s;
}

// Normwise backward error |b - op(A) x|_inf / (|A|_inf |x|_inf + |b|_inf), in long double.
template <class X>
long double backward_error(const matrix& a, const std::vector<X>& x, const std::vector<double>& b,
                           bool transposed = false) {
    const int rows = transposed ? a.n : a.m;
    const int cols = transposed ? a.m : a.n;
    long double rnorm = 0, anorm = 0, xnorm = 0, bnorm = 0;
    for (int i = 1; i <= rows; ++i) {
        long double r = b[static_cast<std::size_t>(i - 1)], row = 0;
        for (int j = 1; j <= cols; ++j) {
            const long double aij = transposed ? a(j, i) : a(i, j);
            r -= aij * static_cast<long double>(x[static_cast<std::size_t>(j - 1)]);
            row += std::abs(aij);
        }
        rnorm = std::max(rnorm, std::abs(r));
        anorm = std::max(anorm, row);
        bnorm = std::max(bnorm, std::abs(static_cast<long double>(b[static_cast<std::size_t>(i - 1)])));
    }
    for (const X v : x) xnorm = std::max(xnorm, std::abs(static_cast<long double>(v)));
    return rnorm / (anorm * xnorm + bnorm);
}

}  // namespace dense_oracle
