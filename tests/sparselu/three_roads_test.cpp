// The sparse LU's roads (default, classic LU48, LU28) as a caller drives them: on random
// block-structured matrices, small generated equilibrium matrices and the real matrices,
// each road's solution lies within the bound the condition gives (about cond * n * eps of
// single precision, cond that of the row- and column-equilibrated matrix) of LAPACK's in
// double and of every other road's, with a backward error of single precision; and each
// road's refactorisation of a matrix of the same pattern with new values solves the new
// system. The default road's refactorisation, a simulation's next step, also solves a later
// matrix whose pattern gained or lost entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "dense_oracle.h"
#include "lu48_checks.h"
#include "lu48_fixture.h"
#include "lu_bench/generated_matrices.h"
#include "lu_bench/roads.h"

namespace {

using lu_bench::road_kind;
using lu_bench::sparse_matrix;

constexpr double single_eps = 1.1920929e-7;

struct named_road {
    road_kind kind;
    const char* name;
};
constexpr named_road roads[] = {{road_kind::standard, "default"}, {road_kind::classic, "classic"},
                                {road_kind::lu28, "lu28"}};

dense_oracle::matrix dense(const sparse_matrix& a) {
    dense_oracle::matrix d(a.rows, a.columns);
    for (std::size_t k = 0; k < a.value.size(); ++k) d(a.row[k], a.column[k]) += static_cast<float>(a.value[k]);
    return d;
}

// |x - y|_inf / |y|_inf.
double relative_difference(const std::vector<double>& x, const std::vector<double>& y) {
    double difference = 0, size = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        difference = std::max(difference, std::abs(x[i] - y[i]));
        size = std::max(size, std::abs(y[i]));
    }
    return difference / size;
}

// A system with LAPACK's solution in double, compared in the variables of the equilibrated
// matrix R A C (each row, then each column, scaled to largest magnitude 1; x = C y): the
// roads' pivoting does not depend on the column scales and only through the pivot choice on
// the row scales, so the condition of R A C gives the bound on the error of y, where the
// condition of A itself, up to 1e12 on the generated matrices, would bound nothing.
struct reference {
    dense_oracle::matrix a;
    std::vector<double> b, column_scale, y;
    double bound = 0;
    reference(const sparse_matrix& s, const std::vector<double>& rhs)
        : a(dense(s)), b(rhs), column_scale(static_cast<std::size_t>(s.columns), 0.0) {
        dense_oracle::matrix scaled = a;
        std::vector<double> scaled_b = b;
        for (int i = 1; i <= a.m; ++i) {
            double largest = 0;
            for (int j = 1; j <= a.n; ++j) largest = std::max(largest, std::abs(a(i, j)));
            for (int j = 1; j <= a.n; ++j) scaled(i, j) /= largest;
            scaled_b[static_cast<std::size_t>(i - 1)] /= largest;
        }
        for (int j = 1; j <= a.n; ++j) {
            double& c = column_scale[static_cast<std::size_t>(j - 1)];
            for (int i = 1; i <= a.m; ++i) c = std::max(c, std::abs(scaled(i, j)));
            c = 1.0 / c;
            for (int i = 1; i <= a.m; ++i) scaled(i, j) *= c;
        }
        const dense_oracle::solution solved = dense_oracle::lapack_solve(scaled, scaled_b);
        EXPECT_EQ(solved.info, 0) << s.name << " is singular";
        y = solved.x;
        bound = 10.0 * s.rows * single_eps / solved.rcond;
    }
    // y = C^-1 x.
    std::vector<double> equilibrated(std::vector<double> x) const {
        for (std::size_t j = 0; j < x.size(); ++j) x[j] /= column_scale[j];
        return x;
    }
    void expect_solved_by(const std::vector<double>& x, const std::string& what) const {
        EXPECT_LE(relative_difference(equilibrated(x), y), bound) << what;
        EXPECT_LE(dense_oracle::backward_error(a, x, b), 20.0L * a.n * single_eps) << what;
    }
};

// Every road factorises a, solves a x = b and, after refactorising a later matrix of the
// same pattern, solves that one; the solutions of a agree with each other.
void expect_roads_agree(const sparse_matrix& a, std::mt19937& rng) {
    SCOPED_TRACE(a.name);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> b(static_cast<std::size_t>(a.rows));
    for (double& v : b) v = u(rng);
    const sparse_matrix next = lu_bench::with_new_values(a, rng());
    const reference first(a, b), later(next, b);
    std::vector<std::vector<double>> solutions;
    for (const named_road& r : roads) {
        const std::unique_ptr<lu_bench::road> lu = lu_bench::make_road(r.kind);
        ASSERT_NE(lu, nullptr) << r.name;
        std::vector<double> x;
        ASSERT_TRUE(lu->factorise(a) && lu->solve(b, x)) << r.name;
        first.expect_solved_by(x, r.name);
        solutions.push_back(x);
        EXPECT_GE(lu->factor_entries(), a.rows) << r.name;
        ASSERT_TRUE(lu->refactorise(next) && lu->solve(b, x)) << r.name << " refactorised";
        later.expect_solved_by(x, std::string(r.name) + " refactorised");
    }
    for (std::size_t i = 0; i < solutions.size(); ++i)
        for (std::size_t j = i + 1; j < solutions.size(); ++j)
            EXPECT_LE(relative_difference(first.equilibrated(solutions[i]), first.equilibrated(solutions[j])),
                      2 * first.bound)
                << roads[i].name << " against " << roads[j].name;
}

// Block upper triangular with diagonal blocks of the given orders, each irreducible (a cycle
// through its columns) with up to `links` further entries a column at random rows of the
// block, coupled above the diagonal, then shuffled; every value, the diagonal's too, uniform
// in [-1, 1], so that the roads must pivot.
std::vector<lu48_fixture::entry> pivoting_blocks(const std::vector<int32_t>& orders, int32_t links,
                                                 std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const int32_t n = std::accumulate(orders.begin(), orders.end(), 0);
    std::uniform_int_distribution<int32_t> any(1, n);
    std::vector<lu48_fixture::entry> e;
    int32_t first = 1;
    for (const int32_t order : orders) {
        const int32_t last = first + order - 1;
        std::uniform_int_distribution<int32_t> inside(first, last);
        for (int32_t j = first; j <= last; ++j) {
            std::vector<int32_t> rows{j};
            if (order > 1) rows.push_back(j == last ? first : j + 1);
            for (int32_t k = 0; k < links; ++k) rows.push_back(inside(rng));
            if (const int32_t above = any(rng); above < first) rows.push_back(above);
            std::sort(rows.begin(), rows.end());
            rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
            for (const int32_t i : rows) e.push_back({i, j, u(rng)});
        }
        first = last + 1;
    }
    return lu48_checks::shuffled(n, e, rng);
}

TEST(ThreeRoads, RandomBlockStructuredMatrices) {
    std::mt19937 rng(23);
    const std::vector<int32_t> small_blocks{1, 1, 1, 5, 1, 1, 30, 2, 1, 1, 1, 12, 1};
    const std::vector<int32_t> one_block{300};
    const std::vector<int32_t> several_blocks{1, 1, 40, 1, 1, 1, 80, 1, 1, 25, 1};
    const auto order = [](const std::vector<int32_t>& orders) {
        return std::accumulate(orders.begin(), orders.end(), 0);
    };
    // Diagonally dominant small blocks among triangular runs; blocks that must pivot.
    expect_roads_agree(lu48_fixture::matrix_of(order(small_blocks), lu48_checks::blocks_matrix(small_blocks, rng),
                                               "small blocks"),
                       rng);
    expect_roads_agree(lu48_fixture::matrix_of(order(one_block), pivoting_blocks(one_block, 3, rng), "one block"),
                       rng);
    expect_roads_agree(
        lu48_fixture::matrix_of(order(several_blocks), pivoting_blocks(several_blocks, 4, rng), "several blocks"),
        rng);
}

TEST(ThreeRoads, GeneratedEquilibriumMatrices) {
    std::mt19937 rng(29);
    for (const int32_t order : {100, 400, 1000}) {
        lu_bench::equilibrium_shape shape;
        shape.order = order;
        shape.seed = static_cast<uint64_t>(order) + 3;
        expect_roads_agree(lu_bench::equilibrium_matrix(shape), rng);
    }
}

// a with new values and `extra` positions more, in rows and columns at random, each as large
// as its row's largest entry: the zero coefficients of a step that become nonzero.
sparse_matrix with_extra_positions(const sparse_matrix& a, int32_t extra, std::mt19937& rng) {
    sparse_matrix next = lu_bench::with_new_values(a, rng());
    std::vector<std::pair<int32_t, int32_t>> positions;
    std::vector<double> row_largest(static_cast<std::size_t>(a.rows) + 1, 0.0);
    for (std::size_t k = 0; k < a.value.size(); ++k) {
        positions.emplace_back(a.row[k], a.column[k]);
        row_largest[a.row[k]] = std::max(row_largest[a.row[k]], std::abs(a.value[k]));
    }
    std::sort(positions.begin(), positions.end());
    std::uniform_int_distribution<int32_t> any(1, a.rows);
    std::bernoulli_distribution sign;
    while (extra > 0) {
        const std::pair<int32_t, int32_t> p{any(rng), any(rng)};
        const auto at = std::lower_bound(positions.begin(), positions.end(), p);
        if (at != positions.end() && *at == p) continue;
        positions.insert(at, p);
        next.row.push_back(p.first);
        next.column.push_back(p.second);
        next.value.push_back(sign(rng) ? row_largest[p.first] : -row_largest[p.first]);
        --extra;
    }
    return next;
}

TEST(ThreeRoads, DefaultRoadTakesLaterMatrixOfAnotherPattern) {
    std::mt19937 rng(37);
    const std::vector<int32_t> orders{1, 1, 60, 1, 1, 120, 1};
    const sparse_matrix a = lu48_fixture::matrix_of(185, pivoting_blocks(orders, 3, rng), "blocks");
    const sparse_matrix more = with_extra_positions(a, 3, rng), other = with_extra_positions(a, 5, rng);
    struct step_pair {
        const sparse_matrix& first;
        const sparse_matrix& later;
        const char* what;
    };
    const step_pair pairs[] = {{a, more, "entries gained"}, {more, a, "entries lost"}, {more, other, "both"}};
    const std::vector<double> b(static_cast<std::size_t>(a.rows), 1.0);
    for (const step_pair& p : pairs) {
        SCOPED_TRACE(p.what);
        const std::unique_ptr<lu_bench::road> lu = lu_bench::make_road(road_kind::standard);
        std::vector<double> x;
        ASSERT_TRUE(lu->factorise(p.first) && lu->solve(b, x));
        ASSERT_TRUE(lu->refactorise(p.later) && lu->solve(b, x));
        reference(p.later, b).expect_solved_by(x, "the later matrix");
    }
}

TEST(ThreeRoads, RealMatrices) {
    const std::filesystem::path folder = SHARED_MATRICES_DIR;
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no folder of real matrices at " << folder;
    std::mt19937 rng(31);
    int32_t files = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".mtx") continue;
        expect_roads_agree(lu_bench::read_matrix_market(file.path()), rng);
        ++files;
    }
    EXPECT_GE(files, 3);
}

}  // namespace
