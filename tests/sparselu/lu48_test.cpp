// The LU48 road on whole matrices: analysis, factorisation and solve against LAPACK in
// double (errors bounded by the condition from dgecon), backward errors in long double, the
// block structure against SuiteSparse BTF, and the information flags.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <numeric>
#include <random>

#include "lu48_checks.h"
#include "lu48_fixture.h"
#include "lu_bench/generated_matrices.h"
#include "sparselu/lu48_statistics.h"

namespace {

using lu48_fixture::entry;
using lu48_fixture::run;

using namespace lu48_checks;

// The ASSERT lines return from this helper only, so after a failed analysis or factorisation the
// calling test goes on to its own checks on whatever the run holds.
void expect_whole_road(run& r, std::mt19937& rng) {
    ASSERT_GE(r.analyse(), 0);
    expect_block_form(r);
    ASSERT_GE(r.factorise(), 0);
    for (const bool trans : {false, true})
        for (const int32_t job : {1, 2, 3, 4}) expect_solves(r, trans, job, rng);
}

TEST(Lu48, ManySmallBlocksAndTriangularRuns) {
    std::mt19937 rng(3);
    std::vector<int32_t> orders;
    // Nine of the 60 blocks are larger than 1 by 1 (k = 3, 10, ..., 59), with orders 5, 2, 4, 6,
    // 3, 5, 2, 4, 6. With the 51 single ones the matrix has order 37 + 51 = 88.
    for (int32_t k = 0; k < 60; ++k) orders.push_back(k % 7 == 3 ? 2 + k % 5 : 1);
    run r(std::accumulate(orders.begin(), orders.end(), 0), 0, blocks_matrix(orders, rng));
    // The column count was passed as 0 and must be set before the analysis, which would otherwise
    // see an 88 by 0 matrix.
    r.n = r.m;
    expect_whole_road(r, rng);
    EXPECT_GT(r.nb(), 5);
    expect_irreducible_blocks_as_btf(r);
    EXPECT_EQ(r.analyse_info[4], r.n);  // rank estimate
    EXPECT_EQ(r.analyse_info[9], r.n);  // structural rank
}

TEST(Lu48, TriangularMatricesAreOneTriangularBlock) {
    std::mt19937 rng(5);
    for (const bool lower : {false, true}) {
        std::vector<entry> e;
        for (int32_t j = 1; j <= 30; ++j) {
            // With 2 on the whole diagonal the determinant is 2^30 up to sign, whatever the other
            // entries are, so the factorisation cannot meet a singular matrix.
            e.push_back({j, j, 2.0f});
            for (int32_t i = 1; i <= 30; ++i)
                if (i != j && (lower ? i > j : i < j) && (i + j) % 3 == 0) e.push_back({i, j, 0.5f});
        }
        run r(30, 30, shuffled(30, e, rng));
        expect_whole_road(r, rng);
        EXPECT_EQ(r.nb(), 1);
        // A negative entry here marks a triangular block. For the single block found it is the
        // negated order, so nothing is left to be pivoted.
        EXPECT_EQ(r.k(r.layout().block_np(1)), -30);
        EXPECT_EQ(r.analyse_info[3], r.ne());  // the factors need nothing
    }
}

TEST(Lu48, GeneratedEquilibriumMatrices) {
    std::mt19937 rng(7);
    for (const int32_t order : {200, 600}) {
        lu_bench::equilibrium_shape shape;
        shape.order = order;
        shape.seed = static_cast<uint64_t>(order);
        run r(order, order, lu48_fixture::entries_of(lu_bench::equilibrium_matrix(shape)));
        expect_whole_road(r, rng);
        expect_irreducible_blocks_as_btf(r);
    }
}

TEST(Lu48, RealMatrices) {
    const std::filesystem::path folder = SHARED_MATRICES_DIR;
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no folder of real matrices at " << folder;
    std::mt19937 rng(9);
    int32_t files = 0;
    // The iteration order of a directory is unspecified, and the files share one generator, so the
    // random numbers a file gets can differ between machines.
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".mtx") continue;
        SCOPED_TRACE(file.path().string());
        const lu_bench::sparse_matrix s = lu_bench::read_matrix_market(file.path());
        run r(s.rows, s.columns, lu48_fixture::entries_of(s));
        ASSERT_GE(r.analyse(), 0);
        expect_block_form(r);
        ASSERT_GE(r.factorise(), 0);
        expect_solves(r, false, 2, rng);
        expect_solves(r, true, 4, rng);
        ++files;
    }
    // A folder that exists but holds fewer than three .mtx files fails here instead of passing
    // with little or nothing tested.
    EXPECT_GE(files, 3);
}

TEST(Lu48, OneLargeIrreducibleBlock) {
    std::mt19937 rng(11);
    std::vector<int32_t> orders{250};
    run r(250, 250, blocks_matrix(orders, rng));
    std::uniform_int_distribution<int32_t> any(1, 250);
    // These go in before the analysis, so that the pattern it sees includes them.
    for (int k = 0; k < 600; ++k) r.entries.push_back({any(rng), any(rng), 0.3f});  // duplicates among them
    expect_whole_road(r, rng);
    EXPECT_EQ(r.nb(), 1);
    // Zero or more means the block was not taken as triangular, unlike the -30 of the triangular
    // test above.
    EXPECT_GE(r.k(r.layout().block_np(1)), 0);
}

TEST(Lu48, DuplicatesAreSummedAndOutOfRangeEntriesLeftOut) {
    std::mt19937 rng(13);
    std::vector<int32_t> orders{1, 4, 1, 1, 3};
    std::vector<entry> e = blocks_matrix(orders, rng);
    const std::size_t kept = e.size();
    e.push_back(e[2]);  // a duplicate: the matrix has twice the value there
    // Inserting at index 1 shifts what follows by one: the twin moves from 2 to 3, its duplicate
    // from kept to kept + 1, and the entry pushed next lands at kept + 2. The index checks below
    // rely on this. Row 0 lies below the range, column 11 above it.
    e.insert(e.begin() + 1, entry{0, 3, 9.0f});
    e.push_back({3, 11, 9.0f});
    for (const int32_t job : {1, 3}) {
        // A new run for each job, since the analysis overwrites JCN with the map from entries to
        // positions.
        run r(10, 10, e);
        ASSERT_EQ(r.analyse(job) & 3, 1);  // JOB = 3 may add 4: no diagonal pivot in the shuffled matrix
        EXPECT_EQ(r.analyse_info[10], 1);  // duplicates
        EXPECT_EQ(r.analyse_info[11], 2);  // out of range
        // The sign of the first element carries this flag, so the map itself is compared at other
        // indices only.
        EXPECT_LT(r.jcn[0], 0);            // positions shared
        // The pointer one past the last column, less 1, counts the stored entries: the duplicate
        // is merged with its twin and the two out-of-range entries take no place.
        EXPECT_EQ(r.k(r.layout().iptro() + r.n + 1) - 1, static_cast<int32_t>(kept));
        EXPECT_EQ(r.jcn[kept + 1], r.jcn[3]);  // the duplicate maps where its twin does
        EXPECT_EQ(r.jcn[1], r.ne());           // the out-of-range entries
        EXPECT_EQ(r.jcn[kept + 2], r.ne());
        ASSERT_EQ(r.factorise(), 0);
        expect_solves(r, false, 3, rng);
        expect_solves(r, true, 2, rng);
    }
}

TEST(Lu48, StructurallySingular) {
    // Row 2 empty; column 3 empty; two columns sharing one row.
    const std::vector<std::vector<entry>> cases{
        {{1, 1, 1.0f}, {3, 1, 1.0f}, {1, 2, 2.0f}, {3, 2, 1.0f}, {1, 3, 0.5f}},
        {{1, 1, 1.0f}, {2, 1, 1.0f}, {2, 2, 2.0f}, {3, 2, 1.0f}, {3, 1, 0.5f}},
        {{1, 1, 1.0f}, {1, 2, 1.0f}, {2, 3, 2.0f}, {3, 3, 1.0f}}};
    for (const auto& e : cases) {
        run r(3, 3, e);
        EXPECT_EQ(r.analyse(), -4);
        EXPECT_EQ(r.analyse_info[9], 2);
        r.icntl[6] = 0;  // go on without the block form
        ASSERT_EQ(r.analyse(), 2);
        EXPECT_EQ(r.nb(), 1);
        // The rank estimate depends on the values too, so it may fall below the structural rank of
        // 2 but cannot exceed it.
        EXPECT_LE(r.analyse_info[4], 2);
        EXPECT_EQ(r.factorise(), 2);
        EXPECT_LE(r.factorise_info[4], 2);
    }
}

TEST(Lu48, NumericallySingularBlockIsReportedAndTheRestFactorised) {
    // Block {1,2} singular (rows equal), block {3} and an irreducible {4,5} regular.
    const std::vector<entry> e{{1, 1, 1.0f}, {2, 1, 1.0f}, {1, 2, 2.0f}, {2, 2, 2.0f}, {3, 3, 5.0f},
                               {1, 3, 1.0f}, {4, 4, 3.0f}, {5, 4, 1.0f}, {4, 5, 1.0f}, {5, 5, 3.0f}, {3, 4, 1.0f}};
    run r(5, 5, e);
    ASSERT_GE(r.analyse(), 0);
    EXPECT_EQ(r.factorise(), 2);
    // The rank adds up over the diagonal blocks: 1 from {1,2}, 1 from {3} and 2 from {4,5}, whose
    // determinant is 3 * 3 - 1 * 1 = 8.
    EXPECT_EQ(r.factorise_info[4], 4);
}

TEST(Lu48, RectangularMatrixIsOneBlockOfAllRows) {
    std::mt19937 rng(17);
    std::vector<entry> e;
    for (int32_t j = 1; j <= 3; ++j)
        for (int32_t i = 1; i <= 4; ++i)
            if ((i + j) % 2 == 0 || i == j) e.push_back({i, j, static_cast<float>(i + 2 * j) / 7.0f});
    run r(4, 3, e);
    ASSERT_GE(r.analyse(), 0);
    EXPECT_EQ(r.nb(), 1);
    EXPECT_EQ(r.analyse_info[6], 4);  // NR of the largest block
    ASSERT_GE(r.factorise(), 0);
    // A consistent system: b = A x for a known x.
    const dense_oracle::matrix d = r.dense();
    // Four equations for three unknowns have a solution only if b lies in the range of A, hence b
    // is built from x. The columns are independent, so x is the one solution: rows 1 and 3
    // determine x1 and x3, and row 2 determines x2.
    const std::vector<float> x{1.0f, -2.0f, 0.5f};
    std::vector<float> b(4, 0.0f);
    for (int32_t i = 1; i <= 4; ++i)
        for (int32_t j = 1; j <= 3; ++j)
            b[static_cast<std::size_t>(i - 1)] += static_cast<float>(d(i, j)) * x[static_cast<std::size_t>(j - 1)];
    const auto s = r.solve(b);
    for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(s.x[j], x[j], 1e-5);
}

TEST(Lu48, RefactorisationWithSamePatternAndJobTwoFailures) {
    std::mt19937 rng(19);
    std::vector<int32_t> orders{1, 1, 6, 1, 1, 9, 2};
    run r(21, 21, blocks_matrix(orders, rng));
    ASSERT_GE(r.analyse(), 0);
    ASSERT_EQ(r.factorise(), 0);
    std::uniform_real_distribution<float> scale(0.5f, 1.5f);
    // The factors stay within 0.5 to 1.5, so no nonzero entry becomes zero and JOB = 2 can keep
    // the pivots already chosen.
    for (entry& x : r.entries) x.value *= scale(rng);
    ASSERT_EQ(r.factorise(2), 0);
    expect_solves(r, false, 1, rng);
    expect_solves(r, true, 1, rng);
    // Refactorising is repeatable bit for bit.
    const std::vector<float> a2(r.a);
    ASSERT_EQ(r.factorise(2), 0);
    EXPECT_EQ(r.a, a2);
    // A diagonal entry of a triangular block set to zero: JOB = 2 refuses, JOB = 1 factorises
    // the block through the LU50 road and marks it non-triangular.
    int32_t position = 0;
    // j2 counts the columns in the blocks before jb, so j2 + 1 is the first pivot position of the
    // first triangular block. The loop stops once that is found.
    for (int32_t jb = 1, j2 = 0; jb <= r.nb() && position == 0; ++jb) {
        if (r.k(r.layout().block_np(jb)) < 0) position = j2 + 1;
        j2 += r.k(r.layout().block_order(jb));
    }
    ASSERT_GT(position, 0);
    // The two halves of KEEP map in opposite directions: the row part gives the position of an
    // original row, the column part the original column at a position. Together they pick out the
    // diagonal entry at that position.
    for (entry& x : r.entries)
        if (r.k(x.row) == position && x.col == r.k(r.m + position)) x.value = 0.0f;
    EXPECT_EQ(r.factorise(2), -7);
    EXPECT_EQ(r.factorise(1), 2);
    // A zero on the diagonal of a triangular block makes the whole matrix singular, so the rank
    // must fall below n.
    EXPECT_LT(r.factorise_info[4], r.n);
}

TEST(Lu48, ArgumentErrors) {
    const std::vector<entry> e{{1, 1, 1.0f}, {2, 2, 1.0f}, {1, 2, 1.0f}};
    run r(2, 2, e);
    EXPECT_EQ(r.analyse(1, 5), -3);
    // The length needed is reported as 6 for three entries; the 5 offered is one short.
    EXPECT_EQ(r.analyse_info[2], 6);
    EXPECT_EQ(r.analyse(4), -6);
    r.keep.assign(static_cast<std::size_t>(r.layout().length_for_any_nb(true)), 0);
    // The row order 1, 1 names a row twice and is refused with -5; the column order 1, 2 is valid.
    // Changing the second row to 2 below makes both permutations, and the same call succeeds.
    r.keep[0] = 1;
    r.keep[1] = 1;
    r.keep[2] = 1;
    r.keep[3] = 2;
    EXPECT_EQ(r.analyse(2), -5);
    r.keep[1] = 2;
    EXPECT_EQ(r.analyse(2), 0);
    EXPECT_EQ(r.factorise(1, 5), -3);
    EXPECT_EQ(r.factorise_info[3], 6);
    EXPECT_EQ(r.factorise(4), -6);
    run empty(0, 2, e);
    EXPECT_EQ(empty.analyse(), -1);
    const auto s = r.solve({1.0f, 1.0f}, false, 5);
    EXPECT_EQ(s.info[0], -6);
}

TEST(Lu48, RefinementEndsAndReportsAsSpecified) {
    std::mt19937 rng(23);
    std::vector<int32_t> orders{40};
    run r(40, 40, blocks_matrix(orders, rng));
    ASSERT_GE(r.analyse(), 0);
    ASSERT_EQ(r.factorise(), 0);
    const std::vector<float> b = random_vector(40, rng);
    const auto s2 = r.solve(b, false, 2);
    EXPECT_GE(s2.error[0], 0.0f);
    EXPECT_LT(s2.error[0] + s2.error[1], 1e-5f);
    // JOB = 2 leaves the forward-error estimate at zero; JOB = 4 below fills it.
    EXPECT_EQ(s2.error[2], 0.0f);
    const auto s1 = r.solve(b, false, 1);
    EXPECT_EQ(s1.rhs_after, b);  // JOB = 1 leaves the right-hand side
    EXPECT_EQ(s1.error[0], -1.0f);
    r.icntl[8] = 0;  // no solve at all
    const auto s0 = r.solve(b, false, 3);
    EXPECT_EQ(s0.info[0], -8);
    EXPECT_TRUE(std::all_of(s0.x.begin(), s0.x.end(), [](float v) { return v == 0.0f; }));
    // Must be restored before the next solve, which would otherwise return -8 again.
    r.icntl[8] = 10;
    // The forward-error estimate bounds the error against LAPACK (within a factor).
    const auto s4 = r.solve(b, false, 4);
    ASSERT_EQ(s4.info[0], 0);
    const auto ref = dense_oracle::lapack_solve(r.dense(), std::vector<double>(b.begin(), b.end()));
    double err = 0, xn = 0;
    for (std::size_t i = 0; i < ref.x.size(); ++i) {
        err = std::max(err, std::abs(s4.x[i] - ref.x[i]));
        xn = std::max(xn, std::abs(ref.x[i]));
    }
    EXPECT_GT(s4.error[2], 0.0f);
    // Both norms are largest magnitudes, so err / xn is a relative error. The few units of single
    // precision cover rounding when the estimate itself is tiny.
    EXPECT_LE(err / xn, 10.0 * s4.error[2] + 4 * single_eps);
}

TEST(Lu48, TransposedResidualDoesNotDependOnTheThreadCount) {
    std::mt19937 rng(29);
    lu_bench::equilibrium_shape shape;
    shape.order = 500;
    run r(500, 500, lu48_fixture::entries_of(lu_bench::equilibrium_matrix(shape)));
    ASSERT_GE(r.analyse(), 0);
    ASSERT_GE(r.factorise(), 0);
    const std::vector<float> b = random_vector(500, rng);
    // The thread count is a setting that outlives the test, so it is put back for the tests that
    // run after it. No ASSERT stands between the change and the restoration, as an early return
    // would skip it.
    const int was = omp_get_max_threads();
    omp_set_num_threads(1);
    const auto one = r.solve(b, true, 4);
    omp_set_num_threads(7);
    const auto seven = r.solve(b, true, 4);
    omp_set_num_threads(was);
    // Equality is exact here, with no tolerance: a sum whose order of additions depended on the
    // number of threads could differ in the last bits and fail.
    EXPECT_EQ(one.x, seven.x);
    EXPECT_EQ(one.error, seven.error);
    EXPECT_EQ(one.rhs_after, seven.rhs_after);
}

}  // namespace
