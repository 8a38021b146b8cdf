// The threshold Markowitz analysis: permutations, the threshold property of every sparse
// pivot checked by an elimination in double, the positions of empty rows and columns, the
// switch to the full block, dropping, compaction and the error returns.
#include "sparselu/lu50_analyse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "sparse_fixture.h"

namespace {

using sparse_fixture::entry;
using sparse_fixture::sparse;

struct controls {
    std::array<float, 4> cntl{0.4f, 0.1f, 0.0f, 0.0f};
    std::array<int32_t, 7> icntl{0, 0, 0, 3, 256, 0, 0};
};

struct analysed {
    std::vector<int32_t> ip, iq, lastc;
    int32_t np = -1;
    std::array<int32_t, 7> info{};
    float rinfo = 0;
};

// Analyses s with LA = la_factor times its entry count.
analysed analyse(const sparse& s, const controls& c, double la_factor = 3.0, std::vector<int32_t> ip = {},
                 std::vector<int32_t> ifirst = {}) {
    const auto la = static_cast<int32_t>(la_factor * s.ne());
    std::vector<float> a(s.a);
    std::vector<int32_t> irn(s.irn);
    a.resize(static_cast<std::size_t>(std::max({la, s.ne(), 1})));
    irn.resize(a.size());
    std::vector<int32_t> jcn(a.size());
    const auto m = static_cast<std::size_t>(std::max(s.m, 1));
    const auto n = static_cast<std::size_t>(std::max(s.n, 1));
    analysed r;
    r.iq.assign(s.start.begin(), s.start.end() - 1);
    r.iq.resize(n);
    r.ip = ip.empty() ? std::vector<int32_t>(m) : ip;
    r.lastc.resize(n);
    std::vector<int32_t> jfirst(m), lenr(m), lastr(m), nextr(m), iw(m), lenc(n), nextc(n);
    ifirst.resize(n);
    lu50a_arguments args{s.m,           s.n,
                         s.ne(),        la,
                         a.data(),      irn.data(),
                         jcn.data(),    r.iq.data(),
                         c.cntl.data(), c.icntl.data(),
                         r.ip.data(),   0,
                         jfirst.data(), lenr.data(),
                         lastr.data(),  nextr.data(),
                         iw.data(),     ifirst.data(),
                         lenc.data(),   r.lastc.data(),
                         nextc.data(),  r.info.data(),
                         0.0f};
    lu50a(args);
    r.np = args.NP;
    r.rinfo = args.RINFO;
    return r;
}

bool is_permutation_of_1_to(const std::vector<int32_t>& v, int32_t n) {
    std::vector<int32_t> sorted(v.begin(), v.begin() + n);
    std::sort(sorted.begin(), sorted.end());
    for (int32_t k = 1; k <= n; ++k)
        if (sorted[k - 1] != k) return false;
    return true;
}

// Eliminates the dense copy in double in the analysis's order for the first np steps and
// returns the smallest ratio |pivot| / (largest magnitude of its reduced column).
double least_pivot_ratio(const sparse& s, const analysed& r) {
    dense_oracle::matrix d = s.dense();
    std::vector<int32_t> row_at(static_cast<std::size_t>(s.m));
    for (int32_t i = 1; i <= s.m; ++i) row_at[r.ip[i - 1] - 1] = i;
    std::vector<bool> done(static_cast<std::size_t>(s.m), false);
    double least = 1.0;
    for (int32_t k = 1; k <= r.np; ++k) {
        const int32_t col = r.iq[k - 1];
        const int32_t prow = row_at[k - 1];
        double amax = 0;
        for (int32_t i = 1; i <= s.m; ++i)
            if (!done[i - 1]) amax = std::max(amax, std::abs(d(i, col)));
        least = std::min(least, std::abs(d(prow, col)) / amax);
        done[prow - 1] = true;
        for (int32_t j = 1; j <= s.n; ++j) {
            if (d(prow, j) == 0 || j == col) continue;
            const double f = d(prow, j) / d(prow, col);
            for (int32_t i = 1; i <= s.m; ++i)
                if (!done[i - 1]) d(i, j) -= f * d(i, col);
        }
    }
    return least;
}

TEST(Lu50Analyse, RandomMatricesGetThresholdPivotsAndPermutations) {
    std::mt19937 rng(17);
    for (const int32_t search : {3, 0, -1}) {
        for (const int32_t n : {5, 40, 300}) {
            const sparse s = sparse_fixture::random_sparse(n, 3, 2.0f, rng);
            controls c;
            c.icntl[3] = search;
            const analysed r = analyse(s, c, 10.0);
            ASSERT_EQ(r.info[0], 0) << n << " search " << search;
            EXPECT_TRUE(is_permutation_of_1_to(r.ip, n));
            EXPECT_TRUE(is_permutation_of_1_to(r.iq, n));
            for (int32_t j = 1; j <= n; ++j) EXPECT_EQ(r.iq[r.lastc[j - 1] - 1], j);
            EXPECT_EQ(r.info[6], n - r.np);  // no empty rows or columns: the full block is square
            EXPECT_EQ(r.info[4], n);
            EXPECT_GE(least_pivot_ratio(s, r), 0.1 * (1 - 1e-4)) << n << " search " << search;
        }
    }
}

// An arrow matrix (full first row and column, diagonal): the diagonal of every other column is
// the cheapest pivot, and the reduced matrix turns full (density 0.4) with six rows left.
TEST(Lu50Analyse, ArrowMatrixPivotsOnTheDiagonalUntilTheReducedMatrixIsFull) {
    const int32_t n = 10;
    std::vector<entry> e;
    for (int32_t j = 1; j <= n; ++j) {
        e.push_back({j, j, 4.0f});
        if (j > 1) e.push_back({1, j, 1.0f}), e.push_back({j, 1, 1.0f});
    }
    const analysed r = analyse(sparse_fixture::from_entries(n, n, e), controls{});
    EXPECT_EQ(r.info[0], 0);
    EXPECT_EQ(r.np, 4);
    EXPECT_EQ(r.info[6], 6);
    EXPECT_EQ(r.iq, (std::vector<int32_t>{2, 3, 4, 5, 1, 6, 7, 8, 9, 10}));
    EXPECT_EQ(r.ip, (std::vector<int32_t>{5, 1, 2, 3, 4, 6, 7, 8, 9, 10}));
    // NEFACT = 4 steps of a 2-entry column and a 2-entry row; full block 6 by 6
    EXPECT_EQ(r.info[3], 4 * 3 + 2 + 2 * n + 36);
}

TEST(Lu50Analyse, EmptyRowsAndColumnsTakeTheirPositions) {
    // rows 2 and 4 empty, columns 1 and 3 empty
    const sparse s = sparse_fixture::from_entries(4, 4, {{1, 2, 1.0f}, {3, 4, 2.0f}, {1, 4, 1.0f}});
    controls c;
    c.cntl[0] = 1.0f;
    const analysed r = analyse(s, c);
    EXPECT_EQ(r.info[0], 1);  // rank 2 < 4
    EXPECT_EQ(r.info[4], 2);
    EXPECT_EQ(r.ip[3], 4);  // the empty row of highest index is last
    EXPECT_EQ(r.ip[1], 3);
    EXPECT_EQ(r.lastc[2], 1);  // the empty column of highest index is first
    EXPECT_EQ(r.lastc[0], 2);
    // With ICNTL(6) = 1 an empty last column keeps the last position.
    const sparse t = sparse_fixture::from_entries(3, 3, {{1, 1, 1.0f}, {2, 2, 1.0f}, {3, 1, 1.0f}});
    c.icntl[5] = 1;
    const analysed u = analyse(t, c);
    EXPECT_EQ(u.lastc[2], 3);
    EXPECT_EQ(u.info[4], 2);
}

TEST(Lu50Analyse, DensityZeroHandsEverythingToTheFullBlock) {
    std::mt19937 rng(2);
    const sparse s = sparse_fixture::random_sparse(12, 2, 0.0f, rng);
    controls c;
    c.cntl[0] = 0.0f;
    const analysed r = analyse(s, c);
    EXPECT_EQ(r.np, 0);
    EXPECT_EQ(r.info[6], 12);
    EXPECT_EQ(r.info[3], 2 + 2 * 12 + 144);
}

TEST(Lu50Analyse, DroppingAndNegligibleColumns) {
    // Entries of magnitude exactly the drop tolerance stay; smaller ones are dropped.
    const sparse s =
        sparse_fixture::from_entries(3, 3, {{1, 1, 1.0f}, {2, 1, 0.01f}, {3, 1, 0.009f}, {2, 2, 1.0f}, {3, 3, 1.0f}});
    controls c;
    c.cntl[2] = 0.01f;
    const analysed r = analyse(s, c);
    EXPECT_EQ(r.info[0], 0);
    EXPECT_EQ(r.info[5], 1);
    // A column at most the zero tolerance is eliminated without a pivot: rank falls short.
    const sparse t = sparse_fixture::from_entries(3, 3, {{1, 1, 1.0f}, {2, 2, 1e-8f}, {3, 2, -1e-8f}, {3, 3, 1.0f}});
    controls z;
    z.cntl[0] = 1.0f;
    z.cntl[3] = 1e-6f;
    const analysed u = analyse(t, z);
    EXPECT_EQ(u.info[0], 1);
    EXPECT_EQ(u.info[4], 2);
}

TEST(Lu50Analyse, DiagonalModeWithoutDiagonalSwitchesToFull) {
    const sparse s = sparse_fixture::from_entries(3, 3, {{1, 1, 1.0f}, {3, 2, 1.0f}, {2, 3, 1.0f}});
    controls c;
    c.cntl[0] = 1.0f;
    c.icntl[6] = 1;
    const analysed r = analyse(s, c);
    EXPECT_EQ(r.info[0], 2);
    EXPECT_EQ(r.np, 1);
    EXPECT_EQ(r.info[6], 2);
}

TEST(Lu50Analyse, GivenOrderIsFollowed) {
    // A diagonal with (5, 1) besides: the given row order puts row 5 first, so it is the pivot
    // of column 1 and fills (1, 5); the last row and column are the 1 by 1 full block.
    std::vector<entry> e{{1, 1, 1.0f}, {5, 1, 1.0f}};
    for (int32_t j = 2; j <= 5; ++j) e.push_back({j, j, 1.0f});
    const sparse s = sparse_fixture::from_entries(5, 5, e);
    controls c;
    c.icntl[3] = 1;
    c.icntl[6] = 2;
    c.cntl[0] = 1.0f;
    const std::vector<int32_t> rows{2, 3, 4, 5, 1};
    const analysed r = analyse(s, c, 3.0, rows, {1, 3, 2, 4, 5});
    EXPECT_EQ(r.info[0], 0);
    EXPECT_EQ(r.np, 4);
    EXPECT_EQ(r.iq, (std::vector<int32_t>{1, 3, 2, 4, 5}));
    EXPECT_EQ(r.ip, (std::vector<int32_t>{5, 3, 2, 4, 1}));
    EXPECT_EQ(analyse(s, c, 3.0, rows, {1, 3, 3, 4, 5}).info[0], -5);
    EXPECT_EQ(analyse(s, c, 3.0, rows, {1, 3, 9, 4, 5}).info[0], -5);
    c.icntl[3] = 3;
    EXPECT_EQ(analyse(s, c, 3.0, rows, {1, 3, 2, 4, 5}).info[0], -6);
}

TEST(Lu50Analyse, ErrorReturns) {
    const sparse s = sparse_fixture::from_entries(3, 3, {{1, 1, 1.0f}, {3, 2, 1.0f}, {3, 2, 2.0f}, {2, 3, 1.0f}});
    EXPECT_EQ(analyse(s, controls{}).info[0], -4);
    sparse empty = sparse_fixture::from_entries(2, 2, {{1, 1, 1.0f}});
    empty.m = 0;
    EXPECT_EQ(analyse(empty, controls{}).info[0], -1);
    sparse none = sparse_fixture::from_entries(2, 2, {});
    EXPECT_EQ(analyse(none, controls{}).info[0], -2);
    const analysed r = analyse(s, controls{}, 0.8);  // LA = NE - 1
    EXPECT_EQ(r.info[0], -3);
    EXPECT_EQ(r.info[2], s.ne());
}

// A store that is too short for the fill compacts its files and, when still too short, says
// how long it must be; with the length a roomy run reports the analysis succeeds (the pivots
// may differ where candidates tie: the order of the row file decides between them).
TEST(Lu50Analyse, ShortStoreCompactsAndReportsTheLengthNeeded) {
    for (const uint32_t seed : {29u, 30u, 31u})
        for (const int32_t search : {3, 0}) {
            std::mt19937 rng(seed);
            const sparse s = sparse_fixture::random_sparse(200, 4, 1.0f, rng);
            controls c;
            c.cntl[0] = 0.9f;
            c.icntl[3] = search;
            const analysed roomy = analyse(s, c, 20.0);
            ASSERT_EQ(roomy.info[0], 0);
            const analysed tight = analyse(s, c, static_cast<double>(roomy.info[2]) / s.ne());
            EXPECT_EQ(tight.info[0], 0) << seed << " " << search;
            EXPECT_GT(tight.info[1], 0);
            EXPECT_EQ(tight.info[4], 200);
            EXPECT_GE(least_pivot_ratio(s, tight), 0.1 * (1 - 1e-4));
            const analysed too_short = analyse(s, c, 1.0);
            EXPECT_EQ(too_short.info[0], -3);
            EXPECT_GT(too_short.info[2], s.ne());
        }
}

}  // namespace

namespace {

// Compaction keeps each list in order and contiguous and drops the free positions; a placed
// list (negative start) keeps its start; an empty file stays empty.
TEST(Lu50Compact, ListsMoveDownInOrder) {
    // list 1 at 2..3, an index of placed list 2 at 5, list 3 at 6..8 with a freed entry at 7
    std::vector<int32_t> ind{0, 4, 9, 0, 3, 1, 0, 2};
    std::vector<float> a{0, 4.0f, 9.0f, 0, 3.0f, 1.0f, 0, 2.0f};
    std::vector<int32_t> iptr{2, -5, 6};
    int32_t disp = 9;
    lu50d(8, a.data(), ind.data(), iptr.data(), 3, disp, true);
    EXPECT_EQ(disp, 6);
    EXPECT_EQ(iptr, (std::vector<int32_t>{1, -5, 4}));
    EXPECT_EQ(std::vector<int32_t>(ind.begin(), ind.begin() + 5), (std::vector<int32_t>{4, 9, 3, 1, 2}));
    EXPECT_EQ(std::vector<float>(a.begin(), a.begin() + 5), (std::vector<float>{4.0f, 9.0f, 3.0f, 1.0f, 2.0f}));
    int32_t empty = 1;
    lu50d(8, a.data(), ind.data(), iptr.data(), 0, empty, false);
    EXPECT_EQ(empty, 1);
}

}  // namespace
