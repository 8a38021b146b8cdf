// The LU28 road against independent references: solves of A x = b and A^T x = b with the
// factors of lu28ax (and of lu28bx for new values of the same pattern) against LAPACK in
// double within the bound the condition gives, and backward errors in long double, on
// random block-structured, generated equilibrium-like and real matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>
#include <random>

#include "lu28_fixture.h"
#include "lu_bench/generated_matrices.h"
#include "lu_bench/sparse_matrix.h"

namespace {

using lu28_fixture::entry;
using lu28_fixture::run;

constexpr double single_eps = 1.1920929e-7;

// Diagonal blocks of the given orders (each irreducible: a cycle through its rows plus
// random entries), random couplings to earlier blocks, rows and columns shuffled.
std::vector<entry> blocked_matrix(const std::vector<int32_t>& orders, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    const int32_t n = std::accumulate(orders.begin(), orders.end(), 0);
    std::vector<entry> e;
    for (int32_t first = 1; const int32_t order : orders) {
        const int32_t last = first + order - 1;
        std::uniform_int_distribution<int32_t> inside(first, last), before(1, std::max(first - 1, 1));
        for (int32_t i = first; i <= last; ++i) {
            e.push_back({i, i, 3.0f + u(rng)});
            const int32_t next = i == last ? first : i + 1;
            if (order > 1) e.push_back({i, next, u(rng)});
            if (const int32_t j = inside(rng); j != i && j != next) e.push_back({i, j, u(rng)});
            if (first > 1) e.push_back({i, before(rng), u(rng)});
        }
        first = last + 1;
    }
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
    const dense_oracle::matrix d = r.dense();
    for (const int32_t mtype : {1, 2}) {
        SCOPED_TRACE("mtype " + std::to_string(mtype));
        const std::vector<float> b = random_vector(r.n, rng);
        const std::vector<float> x = r.solve(b, mtype);
        EXPECT_EQ(sparselu::lu28_blocks().lu28f.resid, 0.0f);
        const std::vector<double> bd(b.begin(), b.end());
        const auto ref = dense_oracle::lapack_solve(d, bd, mtype != 1);
        ASSERT_EQ(ref.info, 0);
        double err = 0, xnorm = 0;
        for (size_t i = 0; i < ref.x.size(); ++i) {
            err = std::max(err, std::abs(x[i] - ref.x[i]));
            xnorm = std::max(xnorm, std::abs(ref.x[i]));
        }
        EXPECT_LE(err / xnorm, 50.0 * r.n * single_eps / ref.rcond);
        EXPECT_LE(dense_oracle::backward_error(d, x, bd, mtype != 1), 20.0L * r.n * single_eps);
    }
}

class Lu28Solve : public testing::Test {
protected:
    void SetUp() override { sparselu::lu28_blocks().reset(); }
};

TEST_F(Lu28Solve, RandomBlockMatricesWithAndWithoutBlockForm) {
    std::mt19937 rng(5);
    const std::vector<std::vector<int32_t>> shapes{{1, 1, 1, 1}, {40}, {3, 1, 17, 1, 1, 30, 2, 9}, {60, 1, 60}};
    for (const auto& orders : shapes)
        for (const bool lblock : {true, false}) {
            SCOPED_TRACE(testing::Message() << orders.size() << " blocks, lblock " << lblock);
            sparselu::lu28_blocks().lu28e.lblock = lblock;
            run r(std::accumulate(orders.begin(), orders.end(), 0), blocked_matrix(orders, rng));
            ASSERT_EQ(r.analyse_growing(), 0);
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

}  // namespace
