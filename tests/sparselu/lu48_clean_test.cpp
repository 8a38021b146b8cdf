// The default road's analysis: its block form against the pattern and SuiteSparse BTF, its
// factors (lu48b with CNTL(2) = 0) solving as LAPACK does in double, on random block
// matrices, generated and real ones; what it reuses from one call to the next and says about
// it; structural and numerical singularity; duplicates and faulty arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>
#include <set>
#include <string>

#include "base/cplog9.h"
#include "base/run_state.h"
#include "lu48_checks.h"
#include "lu48_fixture.h"
#include "lu_bench/generated_matrices.h"
#include "sparselu/lu48_clean.h"
#include "sparselu/m_lu50flo.h"

namespace {

using lu48_checks::blocks_matrix;
using lu48_checks::expect_block_form;
using lu48_checks::expect_blocks_as_btf;
using lu48_checks::expect_solves;
using lu48_fixture::entry;
using lu48_fixture::run;

constexpr const char* reused_matching = "Reusing permutations for zero free diagonal";
constexpr const char* reused_form = "Reusing strong connect permutations";
constexpr const char* failed_form = "Failed reusing strong connect permutation: recomputing pivot structure";
constexpr const char* reused_pivots = "ReUse of pivots successful";
constexpr const char* reused_some_pivots = "Only part of previous pivots have been reused";

bool says(const std::string& out, const char* line) { return out.find(line) != std::string::npos; }

bool says_nothing_of_reuse(const std::string& out) {
    return !says(out, reused_matching) && !says(out, reused_form) && !says(out, failed_form) &&
           !says(out, reused_pivots) && !says(out, reused_some_pivots);
}

bool& attempt_reuse() { return m_lu50flo::vars().attempt_reuse; }

class Lu48Clean : public testing::Test {
protected:
    void SetUp() override { run_state::reset_all(); }
    void TearDown() override { run_state::reset_all(); }

    // The analysis with what it writes on the terminal.
    static std::string analysed(run& r, int32_t job = 1) {
        testing::internal::CaptureStdout();
        r.analyse_clean(job);
        return testing::internal::GetCapturedStdout();
    }
    // Analysis, block form, factorisation and solves against LAPACK.
    static void expect_road(run& r, std::mt19937& rng) {
        ASSERT_GE(r.analyse_clean(), 0);
        EXPECT_EQ(r.analyse_info[9], r.n);
        expect_block_form(r);
        expect_blocks_as_btf(r);
        ASSERT_GE(r.factorise(), 0);
        expect_solves(r, false, 2, rng);
        expect_solves(r, true, 4, rng);
    }
    // New values on the same pattern: the analysis reuses what it saved and the factors of
    // the new values still solve as LAPACK does.
    static void expect_reuse_solves(run& r, std::mt19937& rng) {
        std::uniform_real_distribution<float> scale(0.5f, 1.5f);
        for (entry& x : r.entries) x.value *= scale(rng);
        const std::string out = analysed(r);
        ASSERT_GE(r.analyse_info[0], 0);
        EXPECT_TRUE(says(out, reused_matching));
        EXPECT_TRUE(says(out, reused_form));
        expect_block_form(r);
        ASSERT_GE(r.factorise(), 0);
        expect_solves(r, false, 1, rng);
    }
};

TEST_F(Lu48Clean, FirstAndSecondCallOnOnePattern) {
    std::mt19937 rng(31);
    run r(15, 15, blocks_matrix({1, 3, 1, 1, 5, 2, 1, 1}, rng));
    const std::string first = analysed(r);
    ASSERT_EQ(r.analyse_info[0], 0);
    EXPECT_TRUE(says_nothing_of_reuse(first)) << first;
    EXPECT_EQ(r.analyse_info[9], 15);
    EXPECT_TRUE(attempt_reuse());
    expect_block_form(r);
    expect_blocks_as_btf(r);
    const std::vector<int32_t> permutations(r.keep.begin(), r.keep.begin() + 30);

    const std::string second = analysed(r);
    ASSERT_EQ(r.analyse_info[0], 0);
    EXPECT_TRUE(says(second, reused_matching)) << second;
    EXPECT_TRUE(says(second, reused_form));
    EXPECT_TRUE(says(second, reused_pivots));
    EXPECT_EQ(std::vector<int32_t>(r.keep.begin(), r.keep.begin() + 30), permutations);
    expect_reuse_solves(r, rng);
}

TEST_F(Lu48Clean, NewEntryBelowTheSavedBlockDiagonal) {
    std::mt19937 rng(37);
    run r(10, 10, blocks_matrix({4, 1, 3, 2}, rng));
    ASSERT_EQ(r.analyse_clean(), 0);
    ASSERT_GT(r.nb(), 2);
    // A row of the last block and a column of the first.
    int32_t row = 0;
    for (int32_t i = 1; i <= r.m; ++i)
        if (r.k(i) == r.n) row = i;
    r.entries.push_back({row, r.k(r.m + 1), 0.5f});

    const std::string out = analysed(r);
    ASSERT_EQ(r.analyse_info[0], 0);
    EXPECT_TRUE(says(out, reused_matching)) << out;
    EXPECT_TRUE(says(out, failed_form));
    EXPECT_FALSE(says(out, reused_pivots));
    EXPECT_FALSE(says(out, reused_some_pivots));
    EXPECT_TRUE(attempt_reuse());
    expect_block_form(r);
    expect_blocks_as_btf(r);
    ASSERT_GE(r.factorise(), 0);
    expect_solves(r, false, 2, rng);
}

// New values under which the saved pivots fall below the stability that reuse asks for: the
// pivots are searched anew where they fail.
TEST_F(Lu48Clean, SavedPivotsThatFailAreSearchedAnew) {
    std::mt19937 rng(39);
    run r(30, 30, blocks_matrix({12, 1, 1, 15, 1}, rng));
    ASSERT_EQ(r.analyse_clean(), 0);
    m_lu50flo::vars().lu_reuse_u = 0.5f;
    // The largest entry of every column, which the search took as pivot, made the smallest.
    std::vector<float> largest(31, 0.0f);
    for (const entry& x : r.entries) {
        float& l = largest[static_cast<std::size_t>(x.col)];
        l = std::max(l, std::abs(x.value));
    }
    for (entry& x : r.entries)
        if (std::abs(x.value) == largest[static_cast<std::size_t>(x.col)]) x.value *= 1e-3f;
    const std::string out = analysed(r);
    ASSERT_EQ(r.analyse_info[0], 0);
    EXPECT_TRUE(says(out, reused_form)) << out;
    EXPECT_TRUE(says(out, reused_some_pivots));
    EXPECT_FALSE(says(out, reused_pivots));
    EXPECT_TRUE(attempt_reuse());
    expect_block_form(r);
    ASSERT_GE(r.factorise(), 0);
    expect_solves(r, false, 2, rng);
}

TEST_F(Lu48Clean, StructurallySingularNamesTheUnmatchedRowsAndColumns) {
    // Column 2 and row 2 empty.
    run r(3, 3, {{1, 1, 1.0f}, {3, 3, 2.0f}, {1, 3, 0.5f}});
    EXPECT_EQ(r.analyse_clean(), -4);
    EXPECT_EQ(r.analyse_info[9], 2);
    EXPECT_EQ(r.k(r.m + 1), 2);
    EXPECT_EQ(r.k(1), 2);
    EXPECT_FALSE(attempt_reuse());
}

TEST_F(Lu48Clean, DuplicatesAreSummedAndOutOfRangeEntriesLeftOut) {
    std::mt19937 rng(41);
    std::vector<entry> e = blocks_matrix({1, 4, 1, 1, 3}, rng);
    const std::size_t kept = e.size();
    e.push_back(e[2]);
    e.push_back({3, 11, 9.0f});
    run r(10, 10, e);
    ASSERT_EQ(r.analyse_clean(), 1);
    EXPECT_EQ(r.analyse_info[10], 1);
    EXPECT_EQ(r.analyse_info[11], 1);
    EXPECT_LT(r.jcn[0], 0);
    EXPECT_EQ(r.jcn[kept], r.jcn[2]);  // the duplicate maps where its twin does
    EXPECT_EQ(r.jcn[kept + 1], r.ne());
    ASSERT_EQ(r.factorise(), 0);
    expect_solves(r, false, 3, rng);
}

TEST_F(Lu48Clean, JobFourIsRefusedAndJobsTwoAndThreeAreJobOne) {
    std::mt19937 rng(43);
    run r(12, 12, blocks_matrix({2, 1, 5, 1, 3}, rng));
    ASSERT_EQ(r.analyse_clean(1), 0);
    const std::vector<int32_t> keep = r.keep, irn = r.irn, jcn = r.jcn;
    const lu48::info_array info = r.analyse_info;
    for (const int32_t job : {2, 3}) {
        run_state::reset_all();
        ASSERT_EQ(r.analyse_clean(job), 0);
        EXPECT_EQ(r.keep, keep);
        EXPECT_EQ(r.irn, irn);
        EXPECT_EQ(r.jcn, jcn);
        EXPECT_EQ(r.analyse_info, info);
    }
    r.analyse_info.fill(77);
    attempt_reuse() = false;
    EXPECT_EQ(r.analyse_clean(4), -6);
    lu48::info_array refused;
    refused.fill(77);
    refused[0] = -6;
    EXPECT_EQ(r.analyse_info, refused);
    EXPECT_TRUE(std::all_of(r.keep.begin(), r.keep.end(), [](int32_t v) { return v == 0; }));
    EXPECT_FALSE(attempt_reuse());
}

TEST_F(Lu48Clean, ArgumentErrors) {
    const std::vector<entry> e{{1, 1, 1.0f}, {2, 2, 1.0f}, {1, 2, 1.0f}};
    run r(2, 2, e);
    EXPECT_EQ(r.analyse_clean(1, 5), -3);
    EXPECT_EQ(r.analyse_info[2], 6);
    run empty(0, 2, e);
    EXPECT_EQ(empty.analyse_clean(), -1);
    run taller(3, 2, e);  // more rows than columns
    EXPECT_EQ(taller.analyse_clean(), -1);
}

// Diagonal blocks {1,2,3}, {4,5,6}, {7}, {8,9,10}, the second and the last singular with
// their first two columns equal.
std::vector<entry> singular_blocks(std::mt19937& rng) {
    std::uniform_real_distribution<float> u(1.0f, 2.0f);
    std::vector<entry> e;
    auto full_block = [&](int32_t first, bool singular) {
        for (int32_t i = first; i < first + 3; ++i) {
            const float v = u(rng);
            e.push_back({i, first, v});
            e.push_back({i, first + 1, singular ? v : u(rng) + (i == first + 1 ? 3.0f : 0.0f)});
            e.push_back({i, first + 2, u(rng) + (i == first + 2 ? 3.0f : 0.0f)});
        }
    };
    full_block(1, false);
    full_block(4, true);
    e.push_back({7, 7, 2.0f});
    e.push_back({2, 7, 1.0f});
    full_block(8, true);
    e.push_back({5, 10, 1.0f});
    return lu48_checks::shuffled(10, e, rng);
}

TEST_F(Lu48Clean, SingularDiagonalBlockGivesDependentColumnsOfTheGivenMatrix) {
    std::mt19937 rng(47);
    const std::vector<entry> e = singular_blocks(rng);
    run r(10, 10, e);
    EXPECT_EQ(r.analyse_clean(), 2);
    EXPECT_EQ(r.analyse_info[4], 8);
    ASSERT_TRUE(r.lindepj.has_value());
    ASSERT_EQ(r.lindepj->size(), 2u);
    // Equal columns of the given matrix.
    const dense_oracle::matrix d = r.dense();
    const int32_t c1 = (*r.lindepj)[0], c2 = (*r.lindepj)[1];
    EXPECT_NE(c1, c2);
    for (int32_t i = 1; i <= 10; ++i) EXPECT_EQ(d(i, c1), d(i, c2)) << c1 << " " << c2;

    // Already set: left as it was.
    r.lindepj = std::vector<int32_t>{99};
    attempt_reuse() = false;
    ASSERT_EQ(r.analyse_clean(), 2);
    EXPECT_EQ(*r.lindepj, std::vector<int32_t>{99});
}

// The two singular blocks in a usable block form whose factors have the matrix's rank, fresh
// and with the saved pivots taken again (the analysis then finds the blocks regular: the
// dependency search left the pivots of its passes as the blocks' saved pivots).
TEST_F(Lu48Clean, SingularBlocksFactoriseToTheRankOfTheMatrix) {
    std::mt19937 rng(47);
    run r(10, 10, singular_blocks(rng));
    auto expect_factors_of_rank_8 = [&] {
        expect_block_form(r);
        EXPECT_EQ(r.factorise(), 2);
        EXPECT_EQ(r.factorise_info[4], 8);
    };
    EXPECT_EQ(r.analyse_clean(), 2);
    EXPECT_EQ(r.analyse_info[4], 8);
    expect_factors_of_rank_8();
    ASSERT_GE(r.analyse_clean(), 0);
    expect_factors_of_rank_8();
}

TEST_F(Lu48Clean, ComplementarityChangeInThePreviousStepAnalysesAfresh) {
    std::mt19937 rng(53);
    run r(11, 11, blocks_matrix({3, 1, 4, 1, 2}, rng));
    ASSERT_EQ(r.analyse_clean(), 0);
    cplog9::vars().cpstatechprevstep = true;
    const std::string out = analysed(r);
    ASSERT_EQ(r.analyse_info[0], 0);
    EXPECT_TRUE(says_nothing_of_reuse(out)) << out;
    EXPECT_TRUE(attempt_reuse());
}

// A saved matching whose entry in row 1 is gone: kept while the block that lost it still has
// a full matching, also when a new entry joins the blocks (the form is then found afresh on
// it); when the block has none, or a block of order 1 loses its entry, the matrix is
// structurally singular and the analysis finds that as a fresh one does. The matrix: an
// irreducible block of order 6 (the diagonal and a cycle, two perfect matchings), and two
// blocks of order 1 after it (rows and columns 7 and 8).
TEST_F(Lu48Clean, SavedMatchingThatLostEntries) {
    struct removed {
        int32_t row, col;
    };
    struct matching_case {
        const char* name;
        // The entries removed, for row 1 matched to column 1 (the diagonal) or to column 2.
        std::vector<removed> on_diagonal, on_cycle;
        std::vector<entry> added;
        const char* form;  // what the analysis says of the saved form when it keeps the matching
    };
    const std::vector<matching_case> cases = {
        {"row 1 left with another perfect matching", {{1, 1}}, {{1, 2}}, {}, reused_form},
        {"the same with an entry that joins the blocks", {{1, 1}}, {{1, 2}}, {{8, 1, 0.25f}}, failed_form},
        {"block of order 6 left without a full matching", {{1, 1}, {3, 4}}, {{1, 2}, {4, 4}}, {}, nullptr},
        {"block of order 1 left without its entry", {{7, 7}}, {{7, 7}}, {}, nullptr},
    };
    std::mt19937 rng(59);
    for (const matching_case& c : cases) {
        SCOPED_TRACE(c.name);
        run_state::reset_all();
        std::vector<entry> e{{1, 7, 0.5f}, {7, 7, 2.0f}, {7, 8, 0.5f}, {8, 8, 3.0f}};
        for (int32_t i = 1; i <= 6; ++i) {
            e.push_back({i, i, 4.0f});
            e.push_back({i, i % 6 + 1, 1.0f});
        }
        run r(8, 8, e);
        ASSERT_EQ(r.analyse_clean(), 0);
        const std::vector<int32_t> saved = lu48mod::vars().diag_perm;
        ASSERT_TRUE(saved[0] == 1 || saved[0] == 2);
        for (const removed x : saved[0] == 1 ? c.on_diagonal : c.on_cycle)
            std::erase_if(r.entries, [&](const entry& y) { return y.row == x.row && y.col == x.col; });
        r.entries.insert(r.entries.end(), c.added.begin(), c.added.end());

        const std::string out = analysed(r);
        if (c.form != nullptr) {
            ASSERT_EQ(r.analyse_info[0], 0);
            EXPECT_TRUE(says(out, reused_matching)) << out;
            EXPECT_TRUE(says(out, c.form));
            EXPECT_EQ(lu48mod::vars().diag_perm, saved);
            EXPECT_EQ(r.analyse_info[9], 8);
            EXPECT_TRUE(attempt_reuse());
            expect_block_form(r);
            ASSERT_GE(r.factorise(), 0);
            expect_solves(r, false, 2, rng);
            continue;
        }
        EXPECT_TRUE(says_nothing_of_reuse(out)) << out;
        EXPECT_FALSE(attempt_reuse());
        run fresh(8, 8, r.entries);
        run_state::reset_all();
        ASSERT_EQ(fresh.analyse_clean(), -4);
        EXPECT_EQ(r.analyse_info[0], -4);
        EXPECT_EQ(r.analyse_info[9], fresh.analyse_info[9]);
        EXPECT_EQ(r.k(1), fresh.k(1));
        EXPECT_EQ(r.k(r.m + 1), fresh.k(fresh.m + 1));
    }
}

// What was saved for a matrix of another order, or nothing saved at all, is not taken
// whatever the reuse switch says, and nothing is said about reuse.
TEST_F(Lu48Clean, NothingSavedForThisOrderIsReused) {
    std::mt19937 rng(63);
    run before(10, 10, blocks_matrix({4, 1, 5}, rng));
    run r(14, 14, blocks_matrix({6, 1, 7}, rng));
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved);
        run_state::reset_all();
        if (saved) {
            ASSERT_EQ(before.analyse_clean(), 0);
        }
        attempt_reuse() = true;
        const std::string out = analysed(r);
        ASSERT_EQ(r.analyse_info[0], 0);
        EXPECT_TRUE(says_nothing_of_reuse(out)) << out;
        expect_block_form(r);
        ASSERT_GE(r.factorise(), 0);
        expect_solves(r, false, 2, rng);
    }
}

TEST_F(Lu48Clean, RandomBlockMatrices) {
    std::mt19937 rng(61);
    std::uniform_int_distribution<int32_t> order(1, 12), count(5, 40);
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE(trial);
        run_state::reset_all();
        std::vector<int32_t> orders(static_cast<std::size_t>(count(rng)));
        for (int32_t& o : orders) o = order(rng) <= 6 ? 1 : order(rng);
        const int32_t n = std::accumulate(orders.begin(), orders.end(), 0);
        run r(n, n, blocks_matrix(orders, rng));
        expect_road(r, rng);
        expect_reuse_solves(r, rng);
    }
}

TEST_F(Lu48Clean, GeneratedEquilibriumMatrices) {
    std::mt19937 rng(67);
    for (const int32_t order : {300, 1500}) {
        SCOPED_TRACE(order);
        run_state::reset_all();
        lu_bench::equilibrium_shape shape;
        shape.order = order;
        shape.seed = static_cast<uint64_t>(order);
        run r(order, order, lu48_fixture::entries_of(lu_bench::equilibrium_matrix(shape)));
        expect_road(r, rng);
        expect_reuse_solves(r, rng);
    }
}

// Normwise backward error of x for A x = b from the entries, in long double.
long double sparse_backward_error(const run& r, const std::vector<float>& x, const std::vector<float>& b) {
    std::vector<long double> residual(b.begin(), b.end()), row_sum(b.size(), 0.0L);
    for (const entry& e : r.entries) {
        const auto i = static_cast<std::size_t>(e.row - 1);
        residual[i] -= static_cast<long double>(e.value) * x[static_cast<std::size_t>(e.col - 1)];
        row_sum[i] += std::abs(static_cast<long double>(e.value));
    }
    long double rnorm = 0, anorm = 0, xnorm = 0, bnorm = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        rnorm = std::max(rnorm, std::abs(residual[i]));
        anorm = std::max(anorm, row_sum[i]);
        bnorm = std::max(bnorm, std::abs(static_cast<long double>(b[i])));
        xnorm = std::max(xnorm, std::abs(static_cast<long double>(x[i])));
    }
    return rnorm / (anorm * xnorm + bnorm);
}

// Beyond the reach of the dense reference: the block form against BTF's and a small
// backward error, fresh and reusing.
TEST_F(Lu48Clean, LargeGeneratedEquilibriumMatrix) {
    std::mt19937 rng(73);
    lu_bench::equilibrium_shape shape;
    shape.order = 30000;
    shape.seed = 30000;
    run r(30000, 30000, lu48_fixture::entries_of(lu_bench::equilibrium_matrix(shape)));
    for (int call = 1; call <= 2; ++call) {
        SCOPED_TRACE(call);
        ASSERT_EQ(r.analyse_clean(), 0);
        expect_block_form(r);
        expect_blocks_as_btf(r);
        ASSERT_GE(r.factorise(), 0);
        const std::vector<float> b = lu48_checks::random_vector(r.n, rng);
        const auto s = r.solve(b, false, 2);
        ASSERT_EQ(s.info[0], 0);
        EXPECT_LE(sparse_backward_error(r, s.x, b), 10.0L * lu48_checks::single_eps);
    }
}

TEST_F(Lu48Clean, RealMatrices) {
    const std::filesystem::path folder = SHARED_MATRICES_DIR;
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no folder of real matrices at " << folder;
    std::mt19937 rng(71);
    int32_t files = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".mtx") continue;
        SCOPED_TRACE(file.path().string());
        run_state::reset_all();
        const lu_bench::sparse_matrix s = lu_bench::read_matrix_market(file.path());
        run r(s.rows, s.columns, lu48_fixture::entries_of(s));
        expect_road(r, rng);
        expect_reuse_solves(r, rng);
        ++files;
    }
    EXPECT_GE(files, 3);
}

}  // namespace
