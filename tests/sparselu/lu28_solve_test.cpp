// The LU28 road against independent references: solves of A x = b and A^T x = b with the
// factors of lu28ax (and of lu28bx for new values of the same pattern) against LAPACK in
// double within the bound the condition gives, and backward errors in long double, on
// random block-structured, generated equilibrium-like and real matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>
#include <random>
#include <utility>

#include "lu28_fixture.h"
#include "lu48_fixture.h"
#include "lu_bench/generated_matrices.h"
#include "lu_bench/sparse_matrix.h"

namespace {

using lu28_fixture::entry;
using lu28_fixture::run;

// The spacing of floats just above 1, 2^-23 or twice the single-precision rounding error. The
// bounds below multiply it by the order n, so they grow with the matrix.
constexpr double single_eps = 1.1920929e-7;

// Diagonal blocks of the given orders (each irreducible: a cycle through its rows plus
// random entries), random couplings to earlier blocks, rows and columns shuffled.
std::vector<entry> blocked_matrix(const std::vector<int32_t>& orders, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const int32_t n = std::accumulate(orders.begin(), orders.end(), 0);
    std::vector<entry> e;
    // first is the one-based first row of the current block and moves on by its order: for orders
    // {3, 1} the blocks hold rows 1 to 3 and row 4.
    for (int32_t first = 1; const int32_t order : orders) {
        const int32_t last = first + order - 1;
        // In the first block first - 1 is 0 and the range (1, 0) would be invalid for the
        // distribution, hence the max. Nothing is drawn from it there, since the coupling below is
        // added only for first > 1.
        std::uniform_int_distribution<int32_t> inside(first, last), before(1, std::max(first - 1, 1));
        for (int32_t i = first; i <= last; ++i) {
            e.push_back({i, i, 3.0f + u(rng)});
            const int32_t next = i == last ? first : i + 1;
            // In a block of order 1 next equals i, and the cycle entry would repeat the diagonal
            // position.
            if (order > 1) e.push_back({i, next, u(rng)});
            // Leaving out i and next keeps every position unique. A repeated one would be summed
            // and flagged with -14, while the tests using these matrices ask the analysis for 0.
            if (const int32_t j = inside(rng); j != i && j != next) e.push_back({i, j, u(rng)});
            if (first > 1) e.push_back({i, before(rng), u(rng)});
        }
        first = last + 1;
    }
    // Rows and columns get independent permutations, so the diagonal entries end up scattered and
    // the analysis has to find both the pivots and the blocks again.
    std::vector<int32_t> rp(static_cast<size_t>(n)), cp(rp.size());
    std::iota(rp.begin(), rp.end(), 1);
    std::iota(cp.begin(), cp.end(), 1);
    std::shuffle(rp.begin(), rp.end(), rng);
    std::shuffle(cp.begin(), cp.end(), rng);
    for (entry& x : e) {
        x.row = rp[static_cast<size_t>(x.row - 1)];
        x.col = cp[static_cast<size_t>(x.col - 1)];
    }
    return e;
}

std::vector<float> random_vector(int32_t n, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> b(static_cast<size_t>(n));
    for (float& v : b) v = u(rng);
    return b;
}

// Both solves within the condition-scaled bound of LAPACK's in double, with a small
// backward error, and no residual discarded.
void expect_solves(const run& r, std::mt19937& rng) {
    // r must already hold factors of the very matrix that dense() returns, since the reference
    // solution and the backward error are both computed from it.
    const dense_oracle::matrix d = r.dense();
    // mtype 1 solves A x = b and mtype 2 solves A^T x = b; the dense oracle takes the same choice
    // as the flag mtype != 1.
    for (const int32_t mtype : {1, 2}) {
        SCOPED_TRACE("mtype " + std::to_string(mtype));
        const std::vector<float> b = random_vector(r.n, rng);
        const std::vector<float> x = r.solve(b, mtype);
        // resid lives in the shared common block, so it is read right after the solve it belongs
        // to. It must be exactly zero, as a regular matrix leaves no equation without a pivot.
        EXPECT_EQ(sparselu::lu28_blocks().lu28f.resid, 0.0f);
        const std::vector<double> bd(b.begin(), b.end());
        const auto ref = dense_oracle::lapack_solve(d, bd, mtype != 1);
        // Without a reference solution the division by rcond below has no meaning. A failed ASSERT
        // leaves only this helper; the calling test goes on with its next matrix.
        ASSERT_EQ(ref.info, 0);
        double err = 0, xnorm = 0;
        for (size_t i = 0; i < ref.x.size(); ++i) {
            err = std::max(err, std::abs(x[i] - ref.x[i]));
            xnorm = std::max(xnorm, std::abs(ref.x[i]));
        }
        // The forward error, relative in the largest norm, may grow with the condition. For n = 40
        // and rcond = 0.01 the limit is 50 * 40 * 1.19e-7 / 0.01, about 0.024.
        EXPECT_LE(err / xnorm, 50.0 * r.n * single_eps / ref.rcond);
        // This limit has no rcond: for n = 40 it is about 9.5e-5. It still catches bad factors
        // when an ill-conditioned matrix makes the limit above very loose.
        EXPECT_LE(dense_oracle::backward_error(d, x, bd, mtype != 1), 20.0L * r.n * single_eps);
    }
}

class Lu28Solve : public testing::Test {
protected:
    // The common blocks are global to the process; controls set by one test, such as lblock or the
    // aborts, would otherwise reach the next.
    void SetUp() override { sparselu::lu28_blocks().reset(); }
};

TEST_F(Lu28Solve, RandomBlockMatricesWithAndWithoutBlockForm) {
    std::mt19937 rng(5);
    const std::vector<std::vector<int32_t>> shapes{{1, 1, 1, 1}, {40}, {3, 1, 17, 1, 1, 30, 2, 9}, {60, 1, 60}};
    for (const auto& orders : shapes)
        for (const bool lblock : {true, false}) {
            SCOPED_TRACE(testing::Message() << orders.size() << " blocks, lblock " << lblock);
            // The analysis reads this control, so it is set before analyse_growing. The matrix is
            // drawn anew for each setting, so the two settings see different values and shuffles
            // of the same shape.
            sparselu::lu28_blocks().lu28e.lblock = lblock;
            run r(std::accumulate(orders.begin(), orders.end(), 0), blocked_matrix(orders, rng));
            ASSERT_EQ(r.analyse_growing(), 0);
            // The cycles make each block irreducible and the couplings point only to earlier
            // blocks, so the finest block form has exactly the given blocks: 8 for the third
            // shape. With lblock off the whole matrix counts as one.
            EXPECT_EQ(r.blocks(), lblock ? static_cast<int32_t>(orders.size()) : 1);
            expect_solves(r, rng);
        }
}

TEST_F(Lu28Solve, GeneratedEquilibriumMatrices) {
    std::mt19937 rng(6);
    for (const int32_t order : {300, 2000}) {
        lu_bench::equilibrium_shape shape;
        shape.order = order;
        const lu_bench::sparse_matrix s = lu_bench::equilibrium_matrix(shape);
        SCOPED_TRACE(s.name);
        run r(s.rows, lu28_fixture::entries_of(s));
        ASSERT_EQ(r.analyse_growing(), 0);
        EXPECT_GT(r.blocks(), order / 2);
        expect_solves(r, rng);
    }
}

TEST_F(Lu28Solve, RealMatrices) {
    const std::filesystem::path folder = SHARED_MATRICES_DIR;
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no folder of real matrices at " << folder;
    std::mt19937 rng(7);
    int32_t files = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".mtx") continue;
        SCOPED_TRACE(file.path().string());
        const lu_bench::sparse_matrix s = lu_bench::read_matrix_market(file.path());
        run r(s.rows, lu28_fixture::entries_of(s));
        // A failure here ends the whole test, so the files that would follow are not tried.
        ASSERT_EQ(r.analyse_growing(), 0);
        expect_solves(r, rng);
        ++files;
    }
    // A folder that exists but holds fewer than three .mtx files fails the test; only an absent
    // folder skips it.
    EXPECT_GE(files, 3);
}

// New values for the pattern of r's analysis, in another order, some entries of the
// off-diagonal blocks left out (zero; inside a block a pivot may rest on them).
std::vector<entry> new_values(const run& r, std::vector<entry> e, std::mt19937& rng) {
    // One place more than the order, so that the one-based row and column numbers index directly;
    // place 0 stays unused.
    std::vector<int32_t> row_block(static_cast<size_t>(r.n) + 1), column_block(row_block.size());
    // Positions are walked in pivotal order: keep(2, i) names the row and keep(3, i) the column at
    // position i. A negative row marks the end of its block, so the number goes up only after that
    // position has been assigned.
    for (int32_t i = 1, block = 1; i <= r.n; ++i) {
        row_block[static_cast<size_t>(std::abs(r.keep(2, i)))] = block;
        column_block[static_cast<size_t>(std::abs(r.keep(3, i)))] = block;
        if (r.keep(2, i) < 0) ++block;
    }
    std::uniform_real_distribution<float> u(-0.3f, 0.3f);
    std::vector<entry> out;
    for (entry& x : e) {
        // The factor lies between 0.7 and 1.3, so a value keeps its sign and never becomes zero
        // through the scaling.
        x.value *= 1.0f + u(rng);
        const bool off_diagonal = row_block[static_cast<size_t>(x.row)] != column_block[static_cast<size_t>(x.col)];
        // Draws run from -0.3 to 0.3 and those up to -0.15 drop the entry, about one off-diagonal
        // entry in four. Entries inside a block are kept without a draw.
        if (!off_diagonal || u(rng) > -0.15f) out.push_back(x);
    }
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

TEST_F(Lu28Solve, RefactorisationSolvesTheNewSystem) {
    std::mt19937 rng(8);
    lu_bench::equilibrium_shape shape;
    shape.order = 400;
    std::vector<run> runs;
    runs.emplace_back(77, blocked_matrix({20, 1, 1, 25, 3, 27}, rng));
    runs.emplace_back(shape.order, lu28_fixture::entries_of(lu_bench::equilibrium_matrix(shape)));
    for (run& r : runs) {
        SCOPED_TRACE(r.n);
        ASSERT_EQ(r.analyse_growing(), 0);
        // A copy, so that both rounds start from the analysed values and the full pattern,
        // whatever the refactorisation does to the entries of r.
        const std::vector<entry> analysed = r.entries;
        for (int round = 0; round < 2; ++round) {
            // Left-out entries of the first round come back in the second.
            ASSERT_GE(r.refactorise(new_values(r, analysed, rng)), 0);
            expect_solves(r, rng);
        }
    }
}

// The largest |b - op(A) x| in long double.
long double residual(const run& r, const std::vector<float>& x, const std::vector<float>& b, bool transposed) {
    const dense_oracle::matrix d = r.dense();
    long double largest = 0;
    for (int32_t i = 1; i <= r.n; ++i) {
        long double s = b[static_cast<size_t>(i - 1)];
        // Swapping the subscripts reads column i of A, which is row i of A^T. The matrix counts
        // from 1 and the vectors from 0.
        for (int32_t j = 1; j <= r.n; ++j) s -= (transposed ? d(j, i) : d(i, j)) * x[static_cast<size_t>(j - 1)];
        largest = std::max(largest, std::abs(s));
    }
    return largest;
}

TEST_F(Lu28Solve, SingularSystemsAcceptedSolveTheirConsistentPart) {
    // Structurally singular (column 3 empty, row 3 = row 1 + row 2) and numerically
    // singular (row 2 = 2 row 1): b consistent but for delta in one equation.
    struct singular {
        int32_t n;
        std::vector<entry> entries;
        int32_t iflag, rank;
        std::vector<float> direct, transposed;  // consistent right-hand sides
    };
    const std::vector<singular> cases{
        {3, {{1, 1, 1.0f}, {2, 2, 1.0f}, {3, 1, 1.0f}, {3, 2, 1.0f}}, 1, 2, {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 0.0f}},
        {2, {{1, 1, 1.0f}, {1, 2, 2.0f}, {2, 1, 2.0f}, {2, 2, 4.0f}}, 2, 1, {1.0f, 2.0f}, {1.0f, 2.0f}},
    };
    // With the aborts on, the analysis would end with -1 or -2 for these matrices instead of the
    // positive flags expected here.
    sparselu::lu28_blocks().lu28f.abort1 = false;
    sparselu::lu28_blocks().lu28f.abort2 = false;
    for (const singular& c : cases)
        for (const bool lblock : {true, false})
            for (const float delta : {0.0f, 0.25f}) {
                SCOPED_TRACE(testing::Message() << "n " << c.n << " lblock " << lblock << " delta " << delta);
                sparselu::lu28_blocks().lu28e.lblock = lblock;
                run r(c.n, c.entries);
                ASSERT_EQ(r.analyse(), c.iflag);
                EXPECT_EQ(sparselu::lu28_blocks().lu28f.irank, c.rank);
                for (const int32_t mtype : {1, 2}) {
                    std::vector<float> b = mtype == 1 ? c.direct : c.transposed;
                    // delta falls on the equation left without a pivot. In the second case, twice
                    // row 1 taken from row 2 leaves 2.25 - 2 = 0.25; a pivot in row 2 would
                    // instead leave 1 - 1.125 = -0.125 in row 1.
                    b.back() += delta;
                    const std::vector<float> x = r.solve(b, mtype);
                    const float resid = sparselu::lu28_blocks().lu28f.resid;
                    // The residual the solver reports and the one recomputed from x must both
                    // equal delta, so neither a wrong report nor a wrong solution can pass alone.
                    EXPECT_NEAR(resid, delta, 1e-6f) << "mtype " << mtype;
                    EXPECT_NEAR(static_cast<double>(residual(r, x, b, mtype != 1)), delta, 1e-6) << "mtype " << mtype;
                }
            }
}

TEST_F(Lu28Solve, AgreesWithTheClassicRoad) {
    // Both roads within the condition-scaled bound of each other on the same systems.
    std::mt19937 rng(10);
    lu_bench::equilibrium_shape shape;
    shape.order = 500;
    const std::vector<std::pair<int32_t, std::vector<entry>>> systems{
        {60, blocked_matrix({12, 1, 30, 2, 15}, rng)},
        {shape.order, lu28_fixture::entries_of(lu_bench::equilibrium_matrix(shape))}};
    for (const auto& [n, entries] : systems) {
        SCOPED_TRACE(n);
        run r(n, entries);
        ASSERT_EQ(r.analyse_growing(), 0);
        std::vector<lu48_fixture::entry> classic_entries;
        for (const entry& e : entries) classic_entries.push_back({e.row, e.col, e.value});
        lu48_fixture::run classic(n, n, classic_entries);
        ASSERT_GE(classic.analyse(), 0);
        ASSERT_GE(classic.factorise(), 0);
        // Only rcond is used from this solve; the right-hand side of ones has no influence on it.
        const double rcond = dense_oracle::lapack_solve(r.dense(), std::vector<double>(n, 1.0)).rcond;
        for (const bool transposed : {false, true}) {
            const std::vector<float> b = random_vector(n, rng);
            const std::vector<float> x = r.solve(b, transposed ? 2 : 1);
            const std::vector<float> y = classic.solve(b, transposed).x;
            double difference = 0, size = 0;
            for (size_t i = 0; i < x.size(); ++i) {
                difference = std::max(difference, double(std::abs(x[i] - y[i])));
                size = std::max(size, double(std::abs(y[i])));
            }
            // 100 is the sum of two bounds of 50 as in expect_solves: if each road stays that
            // close to the true solution, they can differ from each other by at most about both
            // together.
            EXPECT_LE(difference / size, 100.0 * n * single_eps / rcond) << "transposed " << transposed;
        }
    }
}

}  // namespace
