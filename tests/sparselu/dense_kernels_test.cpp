// The dense kernels against LAPACK's partial pivoting in double, against each other, and on
// blocks whose rank or rejected columns are known by construction.
#include "sparselu/dense_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dense_oracle.h"

namespace {

using dense_oracle::matrix;

struct kernel {
    std::string name;
    int32_t nb;  // block size of lu50g; 0: lu50f, -1: lu50e
};
void PrintTo(const kernel& k, std::ostream* os) { *os << k.name; }

const std::vector<kernel> kernels{
    {"level1", -1}, {"level2", 0}, {"blocks_of_1", 1}, {"blocks_of_3", 3}, {"blocks_of_256", 256}};

struct factors {
    int m, n;
    std::vector<float> a;
    std::vector<int32_t> ipiv;
    int32_t rank = -1;
    float at(int i, int j) const { return a[static_cast<std::size_t>(i - 1 + (j - 1) * m)]; }
};

factors factorise(const kernel& k, const matrix& a, float pivtol) {
    factors f{a.m, a.n, dense_oracle::as_floats(a), std::vector<int32_t>(static_cast<std::size_t>(a.n), 999)};
    if (k.nb < 0)
        lu50e(a.m, a.n, f.a.data(), a.m, pivtol, f.ipiv.data(), f.rank);
    else if (k.nb == 0)
        lu50f(a.m, a.n, f.a.data(), a.m, pivtol, f.ipiv.data(), f.rank);
    else
        lu50g(a.m, a.n, f.a.data(), a.m, k.nb, pivtol, f.ipiv.data(), f.rank);
    return f;
}

// The original column at each position after the rejections' exchanges.
std::vector<int> column_order(const factors& f) {
    std::vector<int> q(static_cast<std::size_t>(f.n));
    for (int j = 1; j <= f.n; ++j) q[static_cast<std::size_t>(j - 1)] = j;
    for (int p = f.n; p > f.rank; --p)
        std::swap(q[static_cast<std::size_t>(p - 1)],
                  q[static_cast<std::size_t>(-f.ipiv[static_cast<std::size_t>(p - 1)] - 1)]);
    return q;
}

// Largest |P A Q - L U| over the accepted columns, relative to the largest entry of |L| |U|;
// computed in long double.
long double factor_residual(const factors& f, const matrix& a) {
    std::vector<int> rows(static_cast<std::size_t>(f.m));
    for (int i = 1; i <= f.m; ++i) rows[static_cast<std::size_t>(i - 1)] = i;
    for (int k = 1; k <= f.rank; ++k)
        std::swap(rows[static_cast<std::size_t>(k - 1)],
                  rows[static_cast<std::size_t>(f.ipiv[static_cast<std::size_t>(k - 1)] - 1)]);
    const std::vector<int> cols = column_order(f);
    long double worst = 0, scale = 0;
    for (int j = 1; j <= f.rank; ++j)
        for (int i = 1; i <= f.m; ++i) {
            long double lu = 0, abs_lu = 0;
            for (int p = 1; p <= std::min(i, j); ++p) {
                const long double l = p == i ? 1.0L : f.at(i, p);
                lu += l * f.at(p, j);
                abs_lu += std::abs(l * f.at(p, j));
            }
            const long double paq = a(rows[static_cast<std::size_t>(i - 1)], cols[static_cast<std::size_t>(j - 1)]);
            worst = std::max(worst, std::abs(paq - lu));
            scale = std::max(scale, abs_lu);
        }
    return worst / scale;
}

constexpr long double eps = std::numeric_limits<float>::epsilon();

class DenseKernels : public testing::TestWithParam<kernel> {};

TEST_P(DenseKernels, FullRankBlocksPivotAsLapackAndReproduceTheMatrix) {
    std::mt19937 rng(11);
    for (const auto& [m, n] : std::vector<std::pair<int, int>>{{1, 1}, {6, 6}, {40, 40}, {300, 300}, {50, 20}}) {
        const matrix a = dense_oracle::random_matrix(m, n, rng);
        const factors f = factorise(GetParam(), a, 0.0f);
        ASSERT_EQ(f.rank, n) << m << "x" << n;
        const std::vector<int> reference = dense_oracle::lapack_pivots(a);
        for (int k = 1; k <= n; ++k)
            EXPECT_EQ(f.ipiv[static_cast<std::size_t>(k - 1)], reference[static_cast<std::size_t>(k - 1)])
                << m << "x" << n << " pivot " << k;
        EXPECT_LT(factor_residual(f, a), 4 * n * eps) << m << "x" << n;
    }
}

TEST_P(DenseKernels, LowRankBlocksRevealTheirRank) {
    std::mt19937 rng(5);
    for (const auto& [m, n, r] :
         std::vector<std::tuple<int, int, int>>{{8, 8, 5}, {30, 20, 7}, {20, 30, 12}, {280, 270, 120}}) {
        const matrix left = dense_oracle::random_matrix(m, r, rng);
        const matrix right = dense_oracle::random_matrix(r, n, rng);
        matrix a(m, n);
        for (int i = 1; i <= m; ++i)
            for (int j = 1; j <= n; ++j) {
                double s = 0;
                for (int p = 1; p <= r; ++p) s += left(i, p) * right(p, j);
                a(i, j) = static_cast<float>(s);
            }
        const factors f = factorise(GetParam(), a, 1.0e-3f);
        EXPECT_EQ(f.rank, r) << m << "x" << n;
        for (int p = f.rank + 1; p <= n; ++p) EXPECT_LT(f.ipiv[static_cast<std::size_t>(p - 1)], 0);
        EXPECT_LT(factor_residual(f, a), 4 * n * eps) << m << "x" << n;
    }
}

// Column 5 is a combination of columns 1 and 3, so it is the one set aside: at step 5 it is
// exchanged with the last column and ends at position 8.
TEST_P(DenseKernels, DependentColumnIsSetAsideAtTheEnd) {
    std::mt19937 rng(3);
    matrix a = dense_oracle::random_matrix(8, 8, rng);
    for (int i = 1; i <= 8; ++i) a(i, 5) = static_cast<float>(a(i, 1) + 2 * a(i, 3));
    const factors f = factorise(GetParam(), a, 1.0e-4f);
    EXPECT_EQ(f.rank, 7);
    EXPECT_EQ(f.ipiv[7], -5);
    EXPECT_EQ(column_order(f), (std::vector<int>{1, 2, 3, 4, 8, 6, 7, 5}));
    EXPECT_LT(factor_residual(f, a), 32 * eps);
}

TEST_P(DenseKernels, RejectionEdgeCases) {
    const kernel k = GetParam();
    {  // a wide block: the columns after the last row are rejected without a test
        std::mt19937 rng(7);
        const factors f = factorise(k, dense_oracle::random_matrix(4, 7, rng), 0.0f);
        EXPECT_EQ(f.rank, 4);
        EXPECT_EQ(std::vector<int32_t>(f.ipiv.begin() + 4, f.ipiv.end()), (std::vector<int32_t>{-5, -5, -5}));
    }
    {  // a zero first column goes to the end and the last column is decided first
        matrix a(3, 3);
        a(1, 2) = 1, a(2, 2) = 2, a(3, 2) = 1, a(3, 3) = 4, a(2, 3) = 1;
        const factors f = factorise(k, a, 0.0f);
        EXPECT_EQ(f.rank, 2);
        EXPECT_EQ(f.ipiv[2], -1);
        EXPECT_EQ(f.ipiv[0], 3);  // former column 3, largest entry in row 3
        EXPECT_EQ(column_order(f), (std::vector<int>{3, 2, 1}));
    }
    {  // the last column fails and stays where it is
        matrix a(3, 3);
        a(1, 1) = 2, a(2, 2) = 3, a(1, 3) = 1;
        const factors f = factorise(k, a, 0.0f);
        EXPECT_EQ(f.rank, 2);
        EXPECT_EQ(f.ipiv[2], -3);
    }
    {  // a pivot of magnitude equal to the tolerance is rejected
        matrix a(2, 2);
        a(1, 1) = 0.5, a(2, 2) = 0.25;
        const factors f = factorise(k, a, 0.25f);
        EXPECT_EQ(f.rank, 1);
        EXPECT_EQ(f.ipiv[1], -2);
    }
    {  // a column of NaNs is rejected
        matrix a(2, 2);
        a(1, 1) = std::nan(""), a(2, 1) = std::nan(""), a(1, 2) = 1;
        const factors f = factorise(k, a, 0.0f);
        EXPECT_EQ(f.rank, 1);
        EXPECT_EQ(f.ipiv[1], -1);
    }
    {  // no columns: only the rank is set
        int32_t ipiv = 999;
        int32_t rank = -1;
        float a = 0;
        if (k.nb < 0)
            lu50e(2, 0, &a, 2, 0.0f, &ipiv, rank);
        else if (k.nb == 0)
            lu50f(2, 0, &a, 2, 0.0f, &ipiv, rank);
        else
            lu50g(2, 0, &a, 2, k.nb, 0.0f, &ipiv, rank);
        EXPECT_EQ(rank, 0);
        EXPECT_EQ(ipiv, 999);
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, DenseKernels, testing::ValuesIn(kernels),
                         [](const testing::TestParamInfo<kernel>& info) { return info.param.name; });

// The kernels make the same decisions and the same factors to rounding, also when columns are
// rejected inside and beyond a block.
TEST(DenseKernelsAgree, OnRankDeficientBlocks) {
    std::mt19937 rng(23);
    const int m = 40, n = 36;
    matrix a = dense_oracle::random_matrix(m, n, rng);
    for (const int j : {2, 9, 10, 17, 30})
        for (int i = 1; i <= m; ++i) a(i, j) = static_cast<float>(a(i, j - 1) - 0.5 * a(i, 1));
    for (int i = 1; i <= m; ++i) a(i, 20) = 0;
    const factors reference = factorise(kernels[0], a, 1.0e-4f);
    EXPECT_EQ(reference.rank, 30);
    for (const kernel& k : kernels) {
        const factors f = factorise(k, a, 1.0e-4f);
        ASSERT_EQ(f.rank, reference.rank) << k.name;
        EXPECT_EQ(f.ipiv, reference.ipiv) << k.name;
        for (int j = 1; j <= f.rank; ++j)
            for (int i = 1; i <= m; ++i)
                EXPECT_NEAR(f.at(i, j), reference.at(i, j), 1.0e-4 * (1 + std::abs(reference.at(i, j)))) << k.name;
    }
}

}  // namespace

namespace {

// Only the blocked kernel's matrix-matrix updates add CPU time; one block makes none.
TEST(DenseKernelsTiming, OnlyBlockUpdatesAddTime) {
    std::mt19937 rng(9);
    const matrix a = dense_oracle::random_matrix(300, 300, rng);
    tsgemmcpu::vars().totalsgemmcpu = 5.0f;
    factorise({"one_block", 300}, a, 0.0f);
    factorise({"level2", 0}, a, 0.0f);
    EXPECT_EQ(tsgemmcpu::vars().totalsgemmcpu, 5.0f);
    factorise({"blocks_of_16", 16}, a, 0.0f);
    EXPECT_GE(tsgemmcpu::vars().totalsgemmcpu, 5.0f);
    tsgemmcpu::vars().reset();
}

}  // namespace
