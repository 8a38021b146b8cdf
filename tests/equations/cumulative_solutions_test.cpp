#include "equations/cumulative_solutions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "solve_fixture.h"
#include "sparselu/dense_oracle.h"
#include "sparselu/lu28.h"
#include "support/run_state.h"

namespace {

using lu48_fixture::entry;
using run_state::contains;
using solve_fixture::count_of;

// Systems the solve must handle, each built from a seed.
std::vector<entry> diagonally_dominant(int32_t n, std::mt19937& rng) { return solve_fixture::random_lhs(n, rng); }

// Blocks of sizes 1, 3, 1, 5, 2, ... on the diagonal, entries above them, rows and columns
// then shuffled.
std::vector<entry> permuted_block_triangular(int32_t n, std::mt19937& rng) {
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<int32_t> block_start;
    const int32_t sizes[] = {1, 3, 1, 5, 2, 4};
    for (int32_t start = 1, b = 0; start <= n; start += sizes[b % 6], ++b) block_start.push_back(start);
    block_start.push_back(n + 1);
    std::vector<int32_t> rows(static_cast<std::size_t>(n)), cols(rows.size());
    std::iota(rows.begin(), rows.end(), 1);
    std::iota(cols.begin(), cols.end(), 1);
    std::shuffle(rows.begin(), rows.end(), rng);
    std::shuffle(cols.begin(), cols.end(), rng);
    std::vector<entry> lhs;
    auto add = [&](int32_t i, int32_t j, float v) {
        lhs.push_back({rows[static_cast<std::size_t>(i - 1)], cols[static_cast<std::size_t>(j - 1)], v});
    };
    for (std::size_t b = 0; b + 1 < block_start.size(); ++b) {
        for (int32_t i = block_start[b]; i < block_start[b + 1]; ++i) {
            for (int32_t j = block_start[b]; j < block_start[b + 1]; ++j) {
                add(i, j, (i == j ? 4.0f : 0.0f) + value(rng));
            }
            if (block_start[b + 1] <= n) add(i, block_start[b + 1], value(rng));  // into the next block's columns
        }
    }
    return lhs;
}

// Entries given more than once (summed), and explicit zeros.
std::vector<entry> with_duplicates(int32_t n, std::mt19937& rng) {
    std::vector<entry> lhs = solve_fixture::random_lhs(n, rng);
    const std::size_t given = lhs.size();
    for (std::size_t k = 0; k < given; k += 3) {
        const float part = lhs[k].value / 4.0f;
        lhs[k].value -= part;
        lhs.push_back({lhs[k].row, lhs[k].col, part});
    }
    for (int32_t i = 1; i <= n; i += 5) lhs.push_back({i, n + 1 - i, 0.0f});
    return lhs;
}

// Two rows nearly equal, the others diagonally dominant: condition about 1e4.
std::vector<entry> ill_conditioned(int32_t n, std::mt19937& rng) {
    std::vector<entry> lhs = solve_fixture::random_lhs(n, rng);
    std::vector<entry> first;
    for (const entry& e : lhs) {
        if (e.row == 1) first.push_back(e);
    }
    std::erase_if(lhs, [](const entry& e) { return e.row == 2; });
    for (entry e : first) {
        e.row = 2;
        lhs.push_back(e);
    }
    lhs.push_back({2, 2, 1.0e-3f});
    return lhs;
}

struct system_case {
    std::string label;
    std::function<std::vector<entry>(int32_t, std::mt19937&)> build;
    int32_t n;
};

const std::vector<system_case> systems = {
    {"diagonally dominant", diagonally_dominant, 60},
    {"permuted block triangular", permuted_block_triangular, 41},
    {"duplicates and zeros", with_duplicates, 50},
    {"ill-conditioned", ill_conditioned, 30},
};

double largest(const std::vector<double>& v) {
    double m = 0.0;
    for (const double x : v) m = std::max(m, std::abs(x));
    return m;
}

class CumulativeSolutions : public solve_fixture::test {
protected:

    // The solution storage of n rows (two more rows than the system, which the solve must
    // leave alone), nsubto subtotals and nmstsl multi-step calculations.
    void storage(int32_t n, int32_t nsubto, int32_t nmstsl = 1) {
        solve_fixture::one_variable(n, "c");
        auto& s = pvinc5::sol();
        s.mmsbt = nsubto;
        s.nsubto = nsubto;
        s.dmstsl = 3;
        s.nmstsl = nmstsl;
        std::string errmes(60, ' ');
        pvinc5::allmnr(n + 2, errmes);
        pvinc5::all_scal(n, errmes);
        pvinc5::all_mstsol(n + 2, errmes);
        lu.iww = s.iww.store();
    }
    equations::lu48_solve_arrays lu;
    std::string errmes = fixed::blanks(60);
};

// Each system solved for two subtotals and the cumulative right-hand side, with factors of
// the LHS or of its transpose or by LU28, scaled or not, against LAPACK in double: within the bound
// that the condition estimate gives, and the subtotal solutions add up to the cumulative.
TEST_F(CumulativeSolutions, AgreeWithLapackWithinTheConditionBound) {
    for (const system_case& c : systems) {
        for (const std::string road : {"LU48", "LU48 of the transpose", "LU28"}) {
            for (const bool scaleq : {false, true}) {
                SCOPED_TRACE(c.label + ", " + road + (scaleq ? ", scaled" : ""));
                run_state::reset_all();
                std::mt19937 rng(11);
                const int32_t n = c.n;
                const std::vector<entry> lhs = c.build(n, rng);
                storage(n, 2);
                auto& s = pvinc5::sol();
                std::uniform_real_distribution<float> factor(0.5f, 4.0f), shock(-1.0f, 1.0f);
                std::vector<entry> factorised_lhs = lhs;
                if (scaleq) {
                    for (int32_t i = 1; i <= n; ++i) s.rscal(i) = factor(rng), s.cscal(i) = factor(rng);
                    for (entry& e : factorised_lhs) e.value *= s.rscal(e.row) * s.cscal(e.col);
                }
                std::optional<solve_fixture::factorised> lu48;
                std::optional<solve_fixture::factorised28> lu28;
                equations::step_factors factors;
                if (road == "LU28") {
                    factors = lu28.emplace(n, factorised_lhs).factors();
                } else {
                    factors = lu48.emplace(n, factorised_lhs, road != "LU48").factors();
                }
                // Right-hand-side builders' columns: two subtotals and their sum.
                const int32_t mmnrow = n + 2;
                std::vector<std::vector<float>> given(3, std::vector<float>(static_cast<std::size_t>(mmnrow)));
                for (int32_t i = 1; i <= mmnrow; ++i) {
                    const auto p = static_cast<std::size_t>(i - 1);
                    given[0][p] = shock(rng);
                    given[1][p] = shock(rng);
                    given[2][p] = given[0][p] + given[1][p];
                    for (int32_t k = 0; k < 3; ++k) s.cumcol(i + k * mmnrow) = given[static_cast<std::size_t>(k)][p];
                }
                const auto o = run_state::run([&] {
                    mgs3c(n, s, factors, lu, {true, true, false}, scaleq, 2, 1, errmes);
                });
                ASSERT_EQ(o.status, -1) << o.out;
                EXPECT_EQ(count_of(o.out, " (Cumulative solution obtained.)"), 1u);
                EXPECT_FALSE(contains(o.out, "Second cumulative"));

                const dense_oracle::matrix a = lu48_fixture::run(n, n, lhs).dense();
                std::vector<std::vector<double>> exact;
                double bound = 0.0;
                for (int32_t k = 0; k < 3; ++k) {
                    std::vector<double> b(static_cast<std::size_t>(n));
                    for (std::size_t i = 0; i < b.size(); ++i) b[i] = -given[static_cast<std::size_t>(k)][i];
                    const dense_oracle::solution ref = dense_oracle::lapack_solve(a, b);
                    ASSERT_EQ(ref.info, 0);
                    exact.push_back(ref.x);
                    bound = 64.0 * std::ldexp(1.0, -24) / ref.rcond;
                }
                for (int32_t k = 0; k < 3; ++k) {
                    const auto& x = exact[static_cast<std::size_t>(k)];
                    double error = 0.0;
                    for (int32_t i = 1; i <= n; ++i) {
                        const float got = s.cumcol(i + k * mmnrow);
                        error = std::max(error, std::abs(got - x[static_cast<std::size_t>(i - 1)]));
                    }
                    EXPECT_LE(error, bound * largest(x)) << "column " << k + 1 << ", bound " << bound;
                    for (int32_t i = n + 1; i <= mmnrow; ++i) {
                        EXPECT_EQ(s.cumcol(i + k * mmnrow),
                                  given[static_cast<std::size_t>(k)][static_cast<std::size_t>(i - 1)]);
                    }
                }
                double sum_error = 0.0;
                for (int32_t i = 1; i <= n; ++i) {
                    const double parts = double{s.cumcol(i)} + double{s.cumcol(i + mmnrow)};
                    sum_error = std::max(sum_error, std::abs(double{s.cumcol(i + 2 * mmnrow)} - parts));
                }
                EXPECT_LE(sum_error, 2.0 * bound * largest(exact[2]));
                if (c.label == "ill-conditioned") {
                    EXPECT_GT(sparselu::lu28_blocks().lu28h.noiter, 0) << "the refinement worked";
                }
            }
        }
    }
}

// At the first step of the first calculation the first-step solutions of the other
// calculations come from the same factors; at a later step only the running one.
TEST_F(CumulativeSolutions, FirstStepSolvesEveryCalculation) {
    const int32_t n = 20;
    std::mt19937 rng(5);
    const std::vector<entry> lhs = diagonally_dominant(n, rng);
    const solve_fixture::factorised system(n, lhs);
    for (const int32_t kstepa : {1, 2}) {
        SCOPED_TRACE(kstepa);
        run_state::reset_all();
        storage(n, 0, 3);
        auto& s = pvinc5::sol();
        for (int32_t i = 1; i <= n; ++i) {
            s.cumcol(i) = 1.0f;
            for (int32_t c = 2; c <= 3; ++c) s.mstsol_at(i, 1, c) = static_cast<float>(c);
        }
        const auto o = run_state::run(
            [&] { mgs3c(n, s, system.factors(), lu, {true, false, false}, false, kstepa, 1, errmes); });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(contains(o.out, "  (Second cumulative solution obtained.)\n  (Third cumulative solution obtained.)"),
                  kstepa == 1) << o.out;
        for (int32_t i = 1; i <= n; ++i) {
            // The systems are linear: the right-hand sides 1, 2 and 3 give solutions in proportion.
            const float first = s.cumcol(i);
            EXPECT_NEAR(s.mstsol_at(i, 1, 2), kstepa == 1 ? 2.0f * first : 2.0f, 1.0e-5f);
            EXPECT_NEAR(s.mstsol_at(i, 1, 3), kstepa == 1 ? 3.0f * first : 3.0f, 1.0e-5f);
        }
    }
}

// A refinement of LU48C's own (the second pass of the comparison mode, debug switch 228)
// that does not converge is one counted warning for its right-hand side.
TEST_F(CumulativeSolutions, NonConvergedSolveCountsOnce) {
    storage(2, 0);
    const solve_fixture::diagonal_system system({3, 7}, {8, 4});
    equations::step_factors f = system.factors();
    f.icntl[8] = 1;
    mgdebg::debg(228) = 1;
    auto& s = pvinc5::sol();
    s.cumcol(1) = -1.0f;
    s.cumcol(2) = -1.0f;
    const auto o = run_state::run([&] { mgs3c(2, s, f, lu, {true, false, false}, false, 2, 1, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(count_of(o.out, "Iterative refinement in LU48C has not converged."), 1u);
    EXPECT_EQ(solve_fixture::accuracy_warnings(), 1);
    EXPECT_EQ(fixed::trim(errmes), "W-Iterative refinement in LU48C did not converge");
}

// A floating-point problem left from before a solve is reported before it, naming the column
// (by default such a problem ends the run).
TEST_F(CumulativeSolutions, ArithmeticProblemsBeforeASolveAreNamed) {
    const int32_t n = 10;
    std::mt19937 rng(9);
    const solve_fixture::factorised system(n, diagonally_dominant(n, rng));
    storage(n, 1);
    std::feraiseexcept(FE_OVERFLOW);
    const auto o = run_state::run([&] {
        mgs3c(n, pvinc5::sol(), system.factors(), lu, {true, true, false}, false, 2, 1, errmes);
    });
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "  This problem occurred  before calculating Subtotal number 1\n")) << o.out;
}

// CPU lines: per solve and per check with one right-hand side, one line for all of them
// with subtotals.
TEST_F(CumulativeSolutions, CpuTimeLines) {
    const int32_t n = 10;
    std::mt19937 rng(3);
    const solve_fixture::factorised system(n, diagonally_dominant(n, rng));
    for (const int32_t nsubto : {0, 2}) {
        run_state::reset_all();
        storage(n, nsubto);
        const auto o = run_state::run([&] {
            mgs3c(n, pvinc5::sol(), system.factors(), lu, {true, true, true}, false, 2, 1, errmes);
        });
        EXPECT_EQ(contains(o.out, " [CPU time for LU48C/LU28I is "), nsubto == 0);
        EXPECT_EQ(contains(o.out, " [CPU time for solution accuracy check is "), nsubto == 0);
        EXPECT_EQ(contains(o.out, " [CPU time for solving all RH sides is "), nsubto > 0);
    }
}

}  // namespace
