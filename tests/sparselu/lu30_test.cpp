// The LU30 block factorisation: solutions against LAPACK in double within the
// bound the condition gives, the pivot choices the search rules fix, singular
// and short-storage returns with their flags and messages, and the compaction
// policy (a run on files of the reported minimum lengths compacts and gives the
// same factors).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "dense_oracle.h"
#include "sparse_fixture.h"
#include "sparselu/lu30.h"

namespace {

using sparse_fixture::entry;
using sparselu::one_based;

// The arrays of one call: the diagonal-block rows at the end of A/ICN, the
// off-diagonal entries (columns before their row's block) at the start.
struct lu30_call {
    int32_t n = 0;
    std::vector<float> a;
    std::vector<int32_t> icn, irn, lenr, lenrl, ip, iq;
    int32_t idisp[2] = {0, 0};
    float u = 0.1f;
    sparselu::lu30_controls controls;
    sparselu::lu30_info info;
    sparselu::lu30_block_statistics statistics;
    int32_t iflag = 0;
    std::vector<entry> off_diagonal;

    // block_ends: the last row of every block but the last.
    lu30_call(int32_t order, const std::vector<entry>& entries, int32_t licn, int32_t lirn,
              const std::vector<int32_t>& block_ends = {})
        : n(order), a(licn), icn(licn), irn(lirn), lenr(order), lenrl(order), ip(order), iq(order) {
        std::vector<int32_t> block_start(order + 1, 1);
        for (int32_t i = 1, s = 1; i <= order; ++i) {
            block_start[i] = s;
            if (std::find(block_ends.begin(), block_ends.end(), i) != block_ends.end()) s = i + 1;
        }
        std::vector<entry>& off = off_diagonal;
        std::vector<entry> diagonal;
        for (int32_t i = 1; i <= order; ++i)
            for (const entry& e : entries)
                if (e.row == i) (e.col < block_start[i] ? off : diagonal).push_back(e);
        for (size_t k = 0; k < off.size(); ++k) {
            a[k] = off[k].value;
            icn[k] = off[k].col;
        }
        const size_t first = licn - diagonal.size();
        for (size_t k = 0; k < diagonal.size(); ++k) {
            a[first + k] = diagonal[k].value;
            icn[first + k] = diagonal[k].col;
            ++lenr[diagonal[k].row - 1];
        }
        idisp[0] = static_cast<int32_t>(off.size()) + 1;
        idisp[1] = static_cast<int32_t>(first) + 1;
        for (int32_t i = 1; i <= order; ++i) {
            ip[i - 1] = i;
            iq[i - 1] = i;
        }
        for (int32_t i : block_ends) ip[i - 1] = -i;
    }

    int32_t run() {
        iflag = sparselu::lu30ax(n, one_based(icn.data()), one_based(a.data()), static_cast<int32_t>(a.size()),
                                 one_based(lenr.data()), one_based(lenrl.data()), one_based(idisp),
                                 one_based(ip.data()), one_based(iq.data()), one_based(irn.data()),
                                 static_cast<int32_t>(irn.size()), u, controls, info, statistics);
        return iflag;
    }

    // The factors as stored: rows in pivotal order, each its L part, pivot, rest
    // of U.
    std::vector<float> factor_values() const { return {a.begin() + idisp[0] - 1, a.begin() + idisp[1]}; }
    std::vector<int32_t> factor_columns() const { return {icn.begin() + idisp[0] - 1, icn.begin() + idisp[1]}; }

    // x = A^-1 b block by block: the off-diagonal entries (rows and columns as given) move the
    // solved columns of earlier blocks to the right-hand side, the factors solve each block.
    std::vector<double> solve(const std::vector<double>& b) const {
        std::vector<double> y(n), x(n);
        std::vector<int32_t> start(n);
        for (int32_t k = 0, p = idisp[0] - 1; k < n; p += lenr[k], ++k) start[k] = p;
        for (int32_t first = 0, last = 0; first < n; first = last + 1) {
            last = first;
            while (last < n - 1 && ip[last] > 0) ++last;
            for (int32_t k = first; k <= last; ++k) {
                const int32_t row = std::abs(ip[k]);
                double s = b[row - 1];
                for (const entry& e : off_diagonal)
                    if (e.row == row) s -= double(e.value) * x[e.col - 1];
                for (int32_t p = start[k]; p < start[k] + lenrl[k]; ++p) s += double(a[p]) * y[icn[p] - 1];
                y[k] = s;
            }
            for (int32_t k = last; k >= first; --k) {
                const int32_t d = start[k] + lenrl[k];
                double s = y[k];
                for (int32_t p = d + 1; p < start[k] + lenr[k]; ++p) s -= double(a[p]) * y[icn[p] - 1];
                y[k] = s / a[d];
                x[std::abs(iq[k]) - 1] = y[k];
            }
        }
        return x;
    }
};

std::vector<entry> entries_of(const sparse_fixture::sparse& s) {
    std::vector<entry> out;
    for (int32_t j = 1; j <= s.n; ++j)
        for (int32_t p = s.start[j - 1]; p < s.start[j]; ++p) out.push_back({s.irn[p - 1], j, s.a[p - 1]});
    return out;
}

dense_oracle::matrix dense_of(int32_t n, const std::vector<entry>& entries) {
    dense_oracle::matrix d(n, n);
    for (const entry& e : entries) d(e.row, e.col) += e.value;
    return d;
}

double max_norm(const std::vector<double>& v) {
    double m = 0;
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
}

TEST(Lu30, SolutionsAgreeWithLapackWithinTheConditionBound) {
    struct case_row {
        int32_t n, per_column;
        float spread, u;
        int32_t nsrch;
    };
    const case_row cases[] = {{8, 3, 0.0f, 0.1f, 32768},   {40, 4, 1.0f, 0.1f, 32768}, {40, 4, 1.0f, 0.5f, 4},
                              {150, 3, 2.0f, 0.1f, 32768}, {150, 5, 1.0f, 0.01f, 100}, {300, 2, 1.0f, 0.9f, 5}};
    std::mt19937 rng(2026);
    for (const case_row& c : cases) {
        SCOPED_TRACE("n=" + std::to_string(c.n) + " nsrch=" + std::to_string(c.nsrch));
        const std::vector<entry> entries = entries_of(sparse_fixture::random_sparse(c.n, c.per_column, c.spread, rng));
        lu30_call call(c.n, entries, 40 * static_cast<int32_t>(entries.size()),
                       40 * static_cast<int32_t>(entries.size()));
        call.u = c.u;
        call.controls.nsrch = c.nsrch;
        ASSERT_EQ(call.run(), 0);
        EXPECT_EQ(call.info.irank, c.n);
        std::vector<double> b(c.n);
        for (int32_t i = 0; i < c.n; ++i) b[i] = std::sin(1.0 + i);
        const dense_oracle::solution ref = dense_oracle::lapack_solve(dense_of(c.n, entries), b);
        const std::vector<double> x = call.solve(b);
        std::vector<double> diff(c.n);
        for (int32_t i = 0; i < c.n; ++i) diff[i] = x[i] - ref.x[i];
        const double bound = 64.0 * c.n * std::ldexp(1.0, -24) / ref.rcond;
        EXPECT_LE(max_norm(diff) / max_norm(ref.x), bound);
    }
}

TEST(Lu30, TheSearchRulesFixThePivotOfATwoByTwoBlock) {
    const std::vector<entry> entries = {{1, 1, 1.0f}, {1, 2, 2.0f}, {2, 1, 3.0f}, {2, 2, 4.0f}};
    // With a search limit above the order + 1 the first entry of cost (2-1)^2
    // ends the search; at or below it the larger ratio of row 1 wins the tie.
    for (const auto& [nsrch, column] : std::vector<std::pair<int32_t, int32_t>>{{4, 1}, {3, 2}, {1, 2}}) {
        lu30_call call(2, entries, 20, 20);
        call.controls.nsrch = nsrch;
        ASSERT_EQ(call.run(), 0);
        EXPECT_EQ(call.ip[0], 1) << nsrch;
        EXPECT_EQ(call.iq[0], column) << nsrch;
    }
}

TEST(Lu30, ThresholdIsClampedAndOneByOneLeavesTheStatistics) {
    for (const auto& [given, used] :
         std::vector<std::pair<float, float>>{{1.5f, 0.9999f}, {-1.0f, 0.0f}, {0.3f, 0.3f}}) {
        lu30_call call(1, {{1, 1, 5.0f}}, 4, 4);
        call.u = given;
        call.statistics = {7, 8, 9, 10};
        ASSERT_EQ(call.run(), 0);
        EXPECT_EQ(call.u, used);
        EXPECT_EQ(call.statistics.maxdiagnumrows, 7);
        EXPECT_EQ(call.statistics.maxdiagblocknumber, 10);
        EXPECT_EQ(call.factor_values(), std::vector<float>{5.0f});
        EXPECT_EQ(call.info.big, 5.0f);
    }
}

// Blocks {1}, {2,3}, {4,5,6}: the first equally large block wins, entries
// counted per block.
TEST(Lu30, BlockStatisticsAndBlockMarks) {
    const std::vector<entry> entries = {{1, 1, 2.0f}, {2, 1, 1.0f}, {2, 2, 3.0f}, {2, 3, 1.0f},
                                        {3, 2, 1.0f}, {3, 3, 4.0f}, {4, 4, 5.0f}, {4, 2, 1.0f},
                                        {5, 5, 6.0f}, {5, 6, 1.0f}, {6, 6, 7.0f}, {6, 4, 1.0f}};
    lu30_call call(6, entries, 60, 60, {1, 3});
    ASSERT_EQ(call.run(), 0);
    EXPECT_EQ(call.statistics.maxdiagnumrows, 3);
    EXPECT_EQ(call.statistics.maxdiagnumnz, 5);
    EXPECT_EQ(call.statistics.maxdiagblocknumber, 3);
    EXPECT_EQ(call.statistics.totdiagnumnz, 10);
    EXPECT_LT(call.ip[0], 0);
    EXPECT_LT(call.ip[2], 0);
    EXPECT_GT(call.ip[5], 0);
    EXPECT_EQ(call.idisp[0], 3);  // the two off-diagonal entries stay in front
}

// Blocks of 30, 1 and 60 rows with entries below them: the solution through the off-diagonal
// entries and the block factors agrees with LAPACK.
TEST(Lu30, BlockTriangularSolutionAgreesWithLapack) {
    std::mt19937 rng(11);
    const int32_t sizes[] = {30, 1, 60};
    const int32_t n = 91;
    std::vector<entry> entries;
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    int32_t offset = 0;
    for (int32_t size : sizes) {
        for (const entry& e : entries_of(sparse_fixture::random_sparse(size, 3, 1.0f, rng)))
            entries.push_back({e.row + offset, e.col + offset, e.value});
        for (int32_t k = 0; k < 2 * offset; ++k)
            entries.push_back({offset + 1 + int32_t(rng() % size), 1 + int32_t(rng() % offset), value(rng)});
        offset += size;
    }
    // each position once, as the block form gives them: a repeated random position keeps its first value
    std::vector<entry> distinct;
    for (const entry& e : entries) {
        bool seen = false;
        for (const entry& d : distinct) seen = seen || (d.row == e.row && d.col == e.col);
        if (!seen) distinct.push_back(e);
    }
    lu30_call call(n, distinct, 20 * static_cast<int32_t>(distinct.size()), 20 * static_cast<int32_t>(distinct.size()),
                   {30, 31});
    ASSERT_EQ(call.run(), 0);
    std::vector<double> b(n);
    for (int32_t i = 0; i < n; ++i) b[i] = std::cos(0.5 + i);
    const dense_oracle::solution ref = dense_oracle::lapack_solve(dense_of(n, distinct), b);
    const std::vector<double> x = call.solve(b);
    std::vector<double> diff(n);
    for (int32_t i = 0; i < n; ++i) diff[i] = x[i] - ref.x[i];
    EXPECT_LE(max_norm(diff) / max_norm(ref.x), 64.0 * n * std::ldexp(1.0, -24) / ref.rcond);
}

TEST(Lu30, StructurallySingularBlocks) {
    // Row 2 of the 1 x 1 block {2} is empty; block {3,4} lacks column 4.
    const std::vector<entry> entries = {{1, 1, 2.0f}, {3, 3, 1.0f}, {4, 3, 2.0f}, {3, 1, 1.0f}};
    {
        lu30_call call(4, entries, 40, 40, {1, 2});
        call.controls.abort1 = false;
        EXPECT_EQ(call.run(), 1);
        EXPECT_EQ(call.info.irank, 2);
        int32_t marked = 0;
        for (int32_t q : call.iq) marked += q <= 0;
        EXPECT_EQ(marked, 2);
        EXPECT_LE(call.iq[1], 0);
    }
    {
        lu30_call call(4, entries, 40, 40, {1, 2});
        testing::internal::CaptureStdout();
        EXPECT_EQ(call.run(), -1);
        EXPECT_NE(
            testing::internal::GetCapturedStdout().find(" ERROR RETURN FROM LU30A/AD BECAUSE MATRIX IS STRUCTURALLY "
                                                        "SINGULAR"),
            std::string::npos);
        EXPECT_EQ(call.info.irank, 3);
    }
}

TEST(Lu30, NumericallySingularBlock) {
    // Row 3 = row 1 + row 2 exactly.
    const std::vector<entry> entries = {{1, 1, 1.0f}, {1, 2, 2.0f}, {2, 2, 1.0f}, {2, 3, 1.0f},
                                        {3, 1, 1.0f}, {3, 2, 3.0f}, {3, 3, 1.0f}};
    lu30_call call(3, entries, 40, 40);
    call.u = 0.0f;
    call.controls.abort2 = false;
    EXPECT_EQ(call.run(), 2);
    EXPECT_EQ(call.info.irank, 2);
    EXPECT_LE(call.iq[2], 0);
    lu30_call stop(3, entries, 40, 40);
    stop.u = 0.0f;
    testing::internal::CaptureStdout();
    EXPECT_EQ(stop.run(), -2);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("BECAUSE MATRIX IS NUMERICALLY SINGULAR"), std::string::npos);
}

TEST(Lu30, FillInBelowTheToleranceIsDropped) {
    // All costs are 1; pivot (1,1) wins on its ratio and fills 1e-3 * 1e-3 into
    // row 2, column 2.
    const std::vector<entry> entries = {{1, 1, 1.0f}, {1, 2, 1e-3f}, {2, 1, 1e-3f},
                                        {2, 3, 1.0f}, {3, 2, 1.0f},  {3, 3, 1.0f}};
    for (const auto& [tol, dropped] : std::vector<std::pair<float, int32_t>>{{0.0f, 0}, {1e-5f, 1}}) {
        lu30_call call(3, entries, 40, 40);
        call.u = 0.0f;
        call.controls.tol = tol;
        call.controls.nsrch = 1;
        ASSERT_EQ(call.run(), 0);
        EXPECT_EQ(call.info.ndrop, dropped) << tol;
    }
}

// Files compact only when a moved row or column finds no room; files of the
// reported minimum lengths compact and still give the same factors; shorter
// ones end with the flags.
TEST(Lu30, CompactionKeepsTheFactorsAndTheMinimumLengthsSuffice) {
    std::mt19937 rng(7);
    const int32_t n = 120;
    const std::vector<entry> entries = entries_of(sparse_fixture::random_sparse(n, 4, 1.0f, rng));
    const int32_t nz = static_cast<int32_t>(entries.size());
    lu30_call roomy(n, entries, 50 * nz, 50 * nz);
    ASSERT_EQ(roomy.run(), 0);
    EXPECT_EQ(roomy.info.icncp, 0);
    EXPECT_EQ(roomy.info.irncp, 0);
    lu30_call tight(n, entries, roomy.info.minicn, roomy.info.minirn);
    ASSERT_EQ(tight.run(), 0);
    EXPECT_GT(tight.info.icncp, 0);
    EXPECT_GT(tight.info.irncp, 0);
    EXPECT_EQ(tight.factor_values(), roomy.factor_values());
    EXPECT_EQ(tight.factor_columns(), roomy.factor_columns());
    EXPECT_EQ(tight.lenr, roomy.lenr);
    EXPECT_EQ(tight.ip, roomy.ip);
    EXPECT_EQ(tight.iq, roomy.iq);
    EXPECT_EQ(tight.info.minicn, roomy.info.minicn);

    lu30_call short_rows(n, entries, nz + n, 50 * nz);
    testing::internal::CaptureStdout();
    EXPECT_EQ(short_rows.run(), -5);
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_NE(lines.find(" LU DECOMPOSITION DESTROYED TO CREATE MORE SPACE"), std::string::npos);
    EXPECT_NE(lines.find(" ERROR RETURN FROM LU30A/AD BECAUSE LICN NOT BIG ENOUGH"), std::string::npos);
    // Without abort3 the run goes on past the loss to report the length it needs.
    lu30_call go_on(n, entries, roomy.info.minicn * 4 / 5, 50 * nz);
    go_on.controls.abort3 = false;
    go_on.controls.lp = 0;
    EXPECT_EQ(go_on.run(), -5);
    EXPECT_EQ(go_on.info.minicn, roomy.info.minicn);

    lu30_call short_columns(n, entries, 50 * nz, nz - 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(short_columns.run(), -3);
    const std::string stage_zero = testing::internal::GetCapturedStdout();
    EXPECT_NE(stage_zero.find(" AT STAGE     0 IN BLOCK     1 WITH FIRST ROW     1 AND LAST ROW   120\n"),
              std::string::npos);
    const std::string count = std::to_string(nz);
    EXPECT_NE(stage_zero.find(" TO CONTINUE SET LIRN TO AT LEAST " + std::string(8 - count.size(), ' ') + count),
              std::string::npos);
    EXPECT_EQ(short_columns.info.minirn, nz);

    // Room for the matrix but not for its fill-in: the error comes at a later stage.
    lu30_call short_fill(n, entries, 50 * nz, nz + 2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(short_fill.run(), -3);
    const std::string later = testing::internal::GetCapturedStdout();
    EXPECT_NE(later.find(" ERROR RETURN FROM LU30A/AD BECAUSE LIRN NOT BIG ENOUGH"), std::string::npos);
    EXPECT_NE(later.find(" IN BLOCK     1 WITH FIRST ROW     1 AND LAST ROW   120"), std::string::npos);
    EXPECT_EQ(later.find(" AT STAGE     0"), std::string::npos);
    EXPECT_EQ(later.find("TO CONTINUE"), std::string::npos);
}

}  // namespace
