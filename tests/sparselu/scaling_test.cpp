// Row and column scaling: the cases whose results are known exactly, the least-squares
// optimum found by a dense solve in long double, the errors of both routines and the
// messages of the square form.
#include "sparselu/scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include "support/run_state.h"

namespace {

using reals = std::vector<float>;
using ints = std::vector<int32_t>;

struct entries {
    int32_t m = 0, n = 0;
    reals a;
    ints irn, icn;
    int32_t ne() const { return static_cast<int32_t>(a.size()); }
};

struct factors {
    reals r, c;
    int32_t ifail = -99;
};

factors rectangular(const entries& e, std::ostream* lp = nullptr) {
    factors f;
    f.r.assign(std::max(e.m, 0), -5.0f);
    f.c.assign(std::max(e.n, 0), -5.0f);
    reals w(2 * f.r.size() + 3 * f.c.size(), -5.0f);
    ms29a(e.m, e.n, e.ne(), e.a, e.irn, e.icn, f.r, f.c, w, lp, f.ifail);
    return f;
}

factors square(const entries& e) {
    factors f;
    f.r.assign(std::max(e.n, 0), -5.0f);
    f.c.assign(std::max(e.n, 0), -5.0f);
    reals w(5 * f.c.size(), -5.0f);
    std::string errmes = "unchanged";
    ms19ax(e.n, e.ne(), e.a, e.irn, e.icn, f.r, f.c, w, errmes);
    EXPECT_EQ(errmes, "unchanged");
    f.ifail = ms19b::vars().ifail;
    return f;
}

bool counted(const entries& e, std::size_t k) {
    return e.a[k] != 0.0f && e.irn[k] >= 1 && e.irn[k] <= e.m && e.icn[k] >= 1 && e.icn[k] <= e.n;
}

// Sum of squares of the logarithms of the scaled counted entries, in long double.
long double spread(const entries& e, const std::vector<long double>& r, const std::vector<long double>& c) {
    long double sum = 0.0L;
    for (std::size_t k = 0; k < e.a.size(); ++k) {
        if (!counted(e, k)) continue;
        const long double v = std::log(std::fabs(static_cast<long double>(e.a[k]))) + r[e.irn[k] - 1] + c[e.icn[k] - 1];
        sum += v * v;
    }
    return sum;
}

// The least spread: normal equations of the least-squares problem in the unknowns
// (r, c), solved by symmetric elimination with diagonal pivoting; the directions in which
// the spread does not change (a constant added to the rows and taken from the columns of a
// connected part) are left at zero.
long double least_spread(const entries& e) {
    const int32_t size = e.m + e.n;
    std::vector<std::vector<long double>> normal(size, std::vector<long double>(size + 1, 0.0L));
    for (std::size_t k = 0; k < e.a.size(); ++k) {
        if (!counted(e, k)) continue;
        const int32_t i = e.irn[k] - 1, j = e.m + e.icn[k] - 1;
        const long double u = std::log(std::fabs(static_cast<long double>(e.a[k])));
        normal[i][i] += 1;
        normal[j][j] += 1;
        normal[i][j] += 1;
        normal[j][i] += 1;
        normal[i][size] -= u;
        normal[j][size] -= u;
    }
    std::vector<long double> x(size, 0.0L);
    std::vector<int32_t> order;
    std::vector<bool> done(size, false);
    for (int32_t step = 0; step < size; ++step) {
        int32_t p = -1;
        for (int32_t i = 0; i < size; ++i)
            if (!done[i] && (p < 0 || normal[i][i] > normal[p][p])) p = i;
        if (normal[p][p] < 1e-9L) break;
        done[p] = true;
        order.push_back(p);
        for (int32_t i = 0; i < size; ++i) {
            if (done[i]) continue;
            const long double factor = normal[i][p] / normal[p][p];
            for (int32_t j = 0; j <= size; ++j) normal[i][j] -= factor * normal[p][j];
        }
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const int32_t p = *it;
        long double sum = normal[p][size];
        for (int32_t j = 0; j < size; ++j)
            if (j != p && done[j]) sum -= normal[p][j] * x[j];
        x[p] = sum / normal[p][p];
    }
    return spread(e, std::vector<long double>(x.begin(), x.begin() + e.m),
                  std::vector<long double>(x.begin() + e.m, x.end()));
}

long double spread_of(const entries& e, const factors& f) {
    return spread(e, std::vector<long double>(f.r.begin(), f.r.end()),
                  std::vector<long double>(f.c.begin(), f.c.end()));
}

// m x n, about four entries a row at random places, magnitudes 1e-6 .. 1e6, either sign.
entries random_entries(int32_t m, int32_t n, uint32_t seed) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> exponent(-6.0f, 6.0f);
    entries e;
    e.m = m;
    e.n = n;
    for (int32_t k = 0; k < 4 * m; ++k) {
        e.irn.push_back(1 + static_cast<int32_t>(engine() % static_cast<uint32_t>(m)));
        e.icn.push_back(1 + static_cast<int32_t>(engine() % static_cast<uint32_t>(n)));
        e.a.push_back((engine() % 2 != 0 ? 1.0f : -1.0f) * std::pow(10.0f, exponent(engine)));
    }
    return e;
}

TEST(Scaling, EntriesOfMagnitudeOneNeedNoScaling) {
    const entries e{3, 4, {1.0f, -1.0f, 1.0f, -1.0f, 1.0f}, {1, 2, 3, 1, 2}, {1, 2, 4, 3, 1}};
    const factors f = rectangular(e);
    EXPECT_EQ(f.ifail, 0);
    EXPECT_EQ(f.r, reals(3, 0.0f));
    EXPECT_EQ(f.c, reals(4, 0.0f));
}

// A diagonal matrix scales each diagonal entry to magnitude one at once, through the
// columns. Zero entries, entries out of range and a row with neither change nothing.
TEST(Scaling, ADiagonalIsScaledThroughItsColumns) {
    const entries e{4, 4, {2.0f, -0.5f, 1e4f, 0.0f, 7.0f, 3.0f}, {1, 2, 3, 4, 5, 0}, {1, 2, 3, 4, 1, 2}};
    entries in_range = e;
    in_range.a.resize(4);
    in_range.irn.resize(4);
    in_range.icn.resize(4);
    for (const factors& f : {rectangular(e), square(in_range)}) {
        EXPECT_EQ(f.r, reals(4, 0.0f));
        for (int32_t j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(f.c[j], -std::log(std::fabs(e.a[j])));
        EXPECT_EQ(f.c[3], 0.0f);
    }
    EXPECT_EQ(rectangular(e).ifail, 0);
}

TEST(Scaling, ComesCloseToTheLeastSpread) {
    uint32_t seed = 11;
    for (const auto& [m, n] : {std::pair{6, 6}, {12, 5}, {5, 12}, {40, 40}, {60, 45}}) {
        const entries e = random_entries(m, n, seed++);
        const long double best = least_spread(e);
        const long double before = spread(e, std::vector<long double>(m, 0.0L), std::vector<long double>(n, 0.0L));
        const factors f = rectangular(e);
        ASSERT_EQ(f.ifail, 0);
        const long double ours = spread_of(e, f);
        EXPECT_GE(ours, best * (1 - 1e-5L)) << "below the least spread: the oracle is wrong";
        // The iteration stops at a loose tolerance, having removed nearly all of the
        // spread that scaling can remove (it reaches the optimum when run on).
        EXPECT_GE((before - ours) / (before - best), 0.99L) << m << " x " << n;
        if (m == n) {
            EXPECT_EQ(square(e).r, f.r) << "the square form computes the same";
        }
    }
}

TEST(Scaling, RefusesAMatrixWithoutRowsColumnsOrEntries) {
    const entries no_rows{0, 3, {1.0f}, {1}, {1}};
    const entries no_entries{2, 3, {}, {}, {}};
    std::ostringstream lp;
    EXPECT_EQ(rectangular(no_rows, &lp).ifail, -1);
    EXPECT_EQ(lp.str(), "\n **** Error return from MS29A ****\n IFAIL = -1\n");
    factors f = rectangular(no_entries);
    EXPECT_EQ(f.ifail, -2);
    EXPECT_EQ(f.r, reals(2, -5.0f)) << "r and c are not set";
    EXPECT_EQ(f.c, reals(3, -5.0f));
}

class SquareScaling : public run_state::test {};

TEST_F(SquareScaling, ReportsEveryEntryOutOfRange) {
    bdms19();
    EXPECT_EQ(ms19b::vars().lp, 6);
    const entries e{3, 3, {1.0f, 2.0f, 0.0f, 3.0f}, {1, 4, 9, 2}, {1, 1, 9, -1}};
    factors f;
    const run_state::outcome o = run_state::run([&] { f = square(e); });
    EXPECT_EQ(f.ifail, 3);
    // Each line on the terminal starts with one blank of the output routing.
    EXPECT_EQ(o.out, "  MS19 ERROR. ELEMENT    2 IS IN ROW    4 AND COL    1\n"
                     "  MS19 ERROR. ELEMENT    4 IS IN ROW    2 AND COL   -1\n"
                     " \n  Error return 3 from MS19.\n");
}

TEST_F(SquareScaling, OfOrderZeroIsAnErrorAndWithoutEntriesGivesZeroFactors) {
    const run_state::outcome o = run_state::run([&] { EXPECT_EQ(square(entries{0, 0, {}, {}, {}}).ifail, 1); });
    EXPECT_EQ(o.out, " \n  Error return 1 from MS19.\n");
    const factors f = square(entries{2, 2, {}, {}, {}});
    EXPECT_EQ(f.ifail, 0);
    EXPECT_EQ(f.r, reals(2, 0.0f));
    EXPECT_EQ(f.c, reals(2, 0.0f));
}

}  // namespace
