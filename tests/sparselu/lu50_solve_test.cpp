// One block end to end (analysis, factorisation, solve) against LAPACK in double: forward
// errors within a bound scaled by dgecon's condition estimate, backward errors in long
// double; refactorisation jobs, storage shortage, dropping, and the flags of singular and
// nearly singular blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "block_lu.h"
#include "dense_oracle.h"
#include "sparse_fixture.h"

namespace {

using block_lu::block;
using block_lu::controls;
using sparse_fixture::entry;
using sparse_fixture::sparse;

constexpr double eps = std::numeric_limits<float>::epsilon();

std::vector<double> random_vector(int32_t n, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v) x = u(rng);
    return v;
}

std::vector<float> floats(const std::vector<double>& v) { return {v.begin(), v.end()}; }

double forward_error(const std::vector<float>& x, const std::vector<double>& reference) {
    double err = 0, norm = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        err = std::max(err, std::abs(x[i] - reference[i]));
        norm = std::max(norm, std::abs(reference[i]));
    }
    return err / norm;
}

// Solves with b and its transpose and checks both against LAPACK; returns a description of a
// failure, empty when none.
std::string check_solves(const block& lu, std::mt19937& rng) {
    std::ostringstream fault;
    const dense_oracle::matrix a = lu.s.dense();
    for (const bool trans : {false, true}) {
        const std::vector<double> b = random_vector(lu.s.n, rng);
        const dense_oracle::solution reference = dense_oracle::lapack_solve(a, b, trans);
        const std::vector<float> x = lu.solve(floats(b), trans);
        const double bound = 100 * lu.s.n * eps / reference.rcond;
        const long double berr = dense_oracle::backward_error(a, x, b, trans);
        if (forward_error(x, reference.x) > bound)
            fault << (trans ? " transposed" : "") << " forward error " << forward_error(x, reference.x) << " > "
                  << bound;
        if (berr > 20 * lu.s.n * eps)
            fault << (trans ? " transposed" : "") << " backward error " << static_cast<double>(berr);
    }
    return fault.str();
}

struct solve_case {
    std::string name;
    int32_t n;
    int32_t per_column;
    float spread;
    float density;   // CNTL(1)
    int32_t search;  // ICNTL(4)
    int32_t kernel;  // ICNTL(5)
};
void PrintTo(const solve_case& c, std::ostream* os) { *os << c.name; }

class Lu50Solve : public testing::TestWithParam<solve_case> {};

TEST_P(Lu50Solve, SolutionsAgreeWithLapack) {
    const solve_case& t = GetParam();
    std::mt19937 rng(static_cast<uint32_t>(t.n * 31 + t.kernel));
    const sparse s = sparse_fixture::random_sparse(t.n, t.per_column, t.spread, rng);
    controls c;
    c.cntl[0] = t.density;
    c.icntl[3] = t.search;
    c.icntl[4] = t.kernel;
    block lu(s, c);
    ASSERT_TRUE(lu.analyse());
    int32_t info = lu.factorise(1);
    if (info == -3) info = lu.factorise(1, lu.info[3]);
    ASSERT_EQ(info, 0);
    EXPECT_EQ(lu.info[4], t.n);
    EXPECT_EQ(lu.info[6], t.n - lu.np);
    EXPECT_EQ(check_solves(lu, rng), "");
}

INSTANTIATE_TEST_SUITE_P(Blocks, Lu50Solve,
                         testing::Values(solve_case{"one_by_one", 1, 0, 0.0f, 0.4f, 3, 256},
                                         solve_case{"small", 8, 2, 0.0f, 0.4f, 3, 256},
                                         solve_case{"sparse_only_blocks_of_3", 60, 2, 1.0f, 1.0f, 3, 3},
                                         solve_case{"wide_magnitudes", 200, 3, 3.0f, 0.4f, 3, 256},
                                         solve_case{"full_search_crout", 200, 3, 1.0f, 0.4f, 0, 1},
                                         solve_case{"column_by_column", 150, 3, 1.0f, 0.2f, -1, 0},
                                         solve_case{"all_dense", 50, 3, 1.0f, 0.0f, 3, 256},
                                         solve_case{"dense_tail_over_a_block", 700, 5, 1.0f, 0.1f, 3, 64}),
                         [](const testing::TestParamInfo<solve_case>& info) { return info.param.name; });

// The factorisation takes any split between the sparse and the dense phase.
TEST(Lu50Factorise, AnySplitBetweenSparseAndDense) {
    std::mt19937 rng(8);
    const sparse s = sparse_fixture::random_sparse(40, 3, 1.0f, rng);
    for (const int32_t np : {0, 1, 20, 39, 40}) {
        block lu(s, controls{});
        ASSERT_TRUE(lu.analyse());
        lu.np = np;
        ASSERT_EQ(lu.factorise(1, 4000), 0) << np;
        EXPECT_EQ(lu.irnf[1], 40 - np) << np;  // MF: the rows without a sparse pivot
        EXPECT_EQ(check_solves(lu, rng), "") << np;
    }
}

// Too short factor arrays: the call says how long they must be, and with that length gives the
// same factors as with plenty of room.
TEST(Lu50Factorise, ShortStorageGivesTheLengthToRetryWith) {
    std::mt19937 rng(12);
    const sparse s = sparse_fixture::random_sparse(300, 4, 1.0f, rng);
    controls c;
    c.cntl[0] = 0.15f;
    block roomy(s, c);
    ASSERT_TRUE(roomy.analyse());
    ASSERT_EQ(roomy.factorise(1, 200000), 0);
    const int32_t used = roomy.iptrl[299] + std::max(roomy.irnf[1] * 2, roomy.irnf[1] * (300 - roomy.np));
    for (const int32_t lfact : {s.ne() + 2, used / 2, used - 1}) {
        block tight(s, c);
        ASSERT_TRUE(tight.analyse());
        ASSERT_EQ(tight.factorise(1, lfact), -3) << lfact;
        const int32_t needed = tight.info[3];
        EXPECT_GE(needed, used) << lfact;
        ASSERT_EQ(tight.factorise(1, needed), 0) << lfact;
        EXPECT_EQ(std::vector<float>(tight.fact.begin(), tight.fact.begin() + used),
                  std::vector<float>(roomy.fact.begin(), roomy.fact.begin() + used));
        EXPECT_EQ(tight.iptrl, roomy.iptrl);
        EXPECT_EQ(tight.ip, roomy.ip);
    }
}

// New values on the same pattern: JOB 2 keeps pivots and structure, JOB 3 takes the earlier
// pivots as a recommendation; with ICNTL(6) = k the leading steps are kept.
TEST(Lu50Factorise, RefactorisationJobs) {
    std::mt19937 rng(4);
    const sparse s = sparse_fixture::random_sparse(120, 3, 1.0f, rng);
    std::uniform_real_distribution<float> u(0.8f, 1.25f);
    sparse changed = s;
    for (float& v : changed.a) v *= u(rng);
    for (const int32_t job : {2, 3}) {
        block lu(s, controls{});
        ASSERT_TRUE(lu.analyse());
        ASSERT_EQ(lu.factorise(1), 0);
        block again(changed, controls{});
        again.ip = lu.ip, again.iq = lu.iq, again.np = lu.np, again.analyse_info = lu.analyse_info;
        again.fact = lu.fact, again.irnf = lu.irnf, again.iptrl = lu.iptrl, again.iptru = lu.iptru;
        ASSERT_EQ(again.factorise(job, static_cast<int32_t>(lu.fact.size())), 0) << job;
        EXPECT_EQ(check_solves(again, rng), "") << job;
        if (job == 2) {
            EXPECT_EQ(again.ip, lu.ip);
        }
    }
    // Only the columns of the last k steps change: the factors of the others are kept.
    block lu(s, controls{});
    ASSERT_TRUE(lu.analyse());
    ASSERT_EQ(lu.factorise(1), 0);
    const int32_t k = 30;
    sparse tail = s;
    for (int32_t step = 120 - k + 1; step <= 120; ++step) {
        const int32_t col = lu.iq[step - 1];
        for (int32_t p = s.start[col - 1]; p < s.start[col]; ++p) tail.a[p - 1] *= u(rng);
    }
    for (const int32_t job : {2, 3}) {
        block again(tail, lu.c);
        again.c.icntl[5] = k;
        again.ip = lu.ip, again.iq = lu.iq, again.np = lu.np, again.analyse_info = lu.analyse_info;
        again.fact = lu.fact, again.irnf = lu.irnf, again.iptrl = lu.iptrl, again.iptru = lu.iptru;
        ASSERT_GE(again.factorise(job, static_cast<int32_t>(lu.fact.size())), 0) << job;
        EXPECT_EQ(check_solves(again, rng), "") << job;
    }
}

// A matrix with a dependent column and one with a zero column: the rank falls short, INFO(1) is
// 1, and a consistent right-hand side is solved with a small residual and a zero component for
// the column that carries no pivot.
TEST(Lu50Factorise, SingularBlocksReportTheirRank) {
    std::mt19937 rng(41);
    const sparse base = sparse_fixture::random_sparse(30, 3, 0.0f, rng);
    dense_oracle::matrix d = base.dense();
    std::vector<entry> dependent, zero_column;
    for (int32_t j = 1; j <= 30; ++j)
        for (int32_t i = 1; i <= 30; ++i) {
            double v = d(i, j);
            if (j == 7) v = d(i, 3) + d(i, 11);
            if (v != 0) dependent.push_back({i, j, static_cast<float>(v)});
            if (v != 0 && j != 7) zero_column.push_back({i, j, static_cast<float>(v)});
        }
    for (const auto& entries : {dependent, zero_column}) {
        const sparse s = sparse_fixture::from_entries(30, 30, entries);
        for (const float density : {1.0f, 0.0f}) {  // the dependency found in the sparse or the dense phase
            controls c;
            c.cntl[0] = density;
            c.cntl[3] = 1.0e-5f;
            block lu(s, c);
            ASSERT_TRUE(lu.analyse());
            ASSERT_EQ(lu.factorise(1), 1) << density;
            EXPECT_EQ(lu.info[4], 29);
            std::vector<double> x_true = random_vector(30, rng);
            x_true[6] = 0;
            const dense_oracle::matrix a = s.dense();
            std::vector<double> b(30, 0.0);
            for (int32_t i = 1; i <= 30; ++i)
                for (int32_t j = 1; j <= 30; ++j) b[i - 1] += a(i, j) * x_true[j - 1];
            const std::vector<float> x = lu.solve(floats(b));
            EXPECT_LT(dense_oracle::backward_error(a, x, b), 100 * eps) << density;
            const int32_t zeros = static_cast<int32_t>(std::count(x.begin(), x.end(), 0.0f));
            EXPECT_GE(zeros, 1) << density;
        }
    }
}

// JOB 2 after a pivot has become negligible stops with -(7+J) for its step J.
TEST(Lu50Factorise, RefactorisationWithANegligiblePivot) {
    std::vector<entry> e;
    for (int32_t j = 1; j <= 6; ++j) e.push_back({j, j, 2.0f});
    e.push_back({6, 1, 1.0f});
    const sparse s = sparse_fixture::from_entries(6, 6, e);
    controls c;
    c.cntl[0] = 1.0f;
    c.cntl[3] = 1.0e-6f;
    block lu(s, c);
    ASSERT_TRUE(lu.analyse());
    ASSERT_EQ(lu.factorise(1), 0);
    ASSERT_GE(lu.np, 4);
    const int32_t step = 2;
    const int32_t col = lu.iq[step - 1];
    sparse tiny = s;
    for (int32_t p = s.start[col - 1]; p < s.start[col]; ++p) tiny.a[p - 1] = 1.0e-9f;
    block again(tiny, c);
    again.ip = lu.ip, again.iq = lu.iq, again.np = lu.np, again.analyse_info = lu.analyse_info;
    again.fact = lu.fact, again.irnf = lu.irnf, again.iptrl = lu.iptrl, again.iptru = lu.iptru;
    EXPECT_EQ(again.factorise(2, static_cast<int32_t>(lu.fact.size())), -(7 + step));
}

TEST(Lu50Factorise, DroppedEntriesAreCountedAndRefuseRefactorisation) {
    std::mt19937 rng(5);
    const sparse s = sparse_fixture::random_sparse(80, 3, 3.0f, rng);
    controls c;
    c.cntl[2] = 1.0e-2f;
    block lu(s, c);
    ASSERT_TRUE(lu.analyse());
    ASSERT_GE(lu.factorise(1), 0);
    EXPECT_GT(lu.info[5], 0);
    EXPECT_EQ(lu.irnf[0], lu.info[5]);
    EXPECT_EQ(lu.fact[0], 1.0e-2f);
    EXPECT_EQ(lu.factorise(2, static_cast<int32_t>(lu.fact.size())), -6);
}

TEST(Lu50Factorise, ErrorReturns) {
    const sparse s = sparse_fixture::from_entries(3, 3, {{1, 1, 1.0f}, {2, 2, 1.0f}, {3, 3, 1.0f}});
    block lu(s, controls{});
    ASSERT_TRUE(lu.analyse());
    EXPECT_EQ(lu.factorise(4), -5);
    EXPECT_EQ(lu.factorise(1, 4), -3);
    EXPECT_EQ(lu.info[3], 5);  // max(NE + 2, M)
    lu.np = 4;
    EXPECT_EQ(lu.factorise(1), -7);
    const sparse dup = sparse_fixture::from_entries(3, 3, {{1, 1, 1.0f}, {2, 2, 1.0f}, {2, 2, 1.0f}, {3, 3, 1.0f}});
    block d(dup, controls{});
    d.ip = {1, 2, 3}, d.iq = {1, 2, 3}, d.np = 3, d.analyse_info[3] = 10;
    EXPECT_EQ(d.factorise(1), -4);
    // The solve refuses an empty matrix and leaves X alone.
    float x = 5.0f, b = 1.0f, w = 0.0f;
    int32_t info = 0;
    lu50c(0, 3, lu.c.icntl.data(), lu.iq.data(), 0, false, 0, lu.fact.data(), lu.irnf.data(), lu.iptrl.data(),
          lu.iptru.data(), &b, &x, &w, &info);
    EXPECT_EQ(info, -1);
    EXPECT_EQ(x, 5.0f);
}

}  // namespace
