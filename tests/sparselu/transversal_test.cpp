// Maximum transversal and block triangular form: the hand cases whose results the routines
// fix (tie-breaks, completion of a singular matching, order of the blocks), and on random,
// generated and real patterns the structural rank and the blocks against SuiteSparse BTF.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <map>
#include <set>
#include <string>
#include <vector>

extern "C" {
#include <suitesparse/btf.h>
}

#include "lu_bench/generated_matrices.h"
#include "lu_bench/sparse_matrix.h"
#include "pattern_fixture.h"

namespace {

using namespace pattern_fixture;
using ints = std::vector<int32_t>;

// What every result must be whatever the tie-breaks: iperm a permutation whose numnz
// matched columns sit on entries; ior a permutation; the permuted matrix block lower
// triangular with the blocks in increasing positions.
void expect_sound(const row_lists& p, const matrix_blocks& m) {
    const int32_t n = p.n;
    ints sorted = m.matching.iperm;
    std::sort(sorted.begin(), sorted.end());
    ints identity(n);
    for (int32_t k = 0; k < n; ++k) identity[k] = k + 1;
    EXPECT_EQ(sorted, identity) << "iperm is not a permutation";
    sorted = m.blocks.ior;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, identity) << "ior is not a permutation";

    std::set<std::pair<int32_t, int32_t>> entries;
    for (int32_t i = 1; i <= n; ++i)
        for (int32_t k = p.ip[i - 1]; k < p.ip[i - 1] + p.lenr[i - 1]; ++k) entries.insert({i, p.icn[k - 1]});
    int32_t on_entries = 0;
    for (int32_t j = 1; j <= n; ++j) on_entries += entries.count({m.matching.iperm[j - 1], j});
    EXPECT_EQ(on_entries, m.matching.numnz);

    ASSERT_GE(m.blocks.num, n > 0 ? 1 : 0);
    if (n == 0) return;
    EXPECT_EQ(m.blocks.ib[0], 1);
    ints block_at(n);
    for (int32_t b = 0; b < m.blocks.num; ++b) {
        const int32_t end = b + 1 < m.blocks.num ? m.blocks.ib[b + 1] : n + 1;
        ASSERT_LT(m.blocks.ib[b], end);
        for (int32_t k = m.blocks.ib[b]; k < end; ++k) block_at[k - 1] = b;
    }
    ints row_position(n), column_position(n);
    for (int32_t k = 0; k < n; ++k) {
        row_position[m.row_at[k] - 1] = k;
        column_position[m.column_at[k] - 1] = k;
    }
    for (const auto& [i, j] : entries)
        EXPECT_GE(block_at[row_position[i - 1]], block_at[column_position[j - 1]])
            << "entry (" << i << "," << j << ") lies above the block diagonal";
}

struct hand_case {
    std::string name;
    int32_t n;
    std::vector<entry> entries;
    ints iperm;
    int32_t numnz;
    ints ior;  // of ms13d on the pattern as given (not permuted)
    ints ib;
};

void PrintTo(const hand_case& c, std::ostream* os) { *os << c.name; }

class HandPatterns : public testing::TestWithParam<hand_case> {};

TEST_P(HandPatterns, GiveTheTransversalAndBlocksTheTieBreaksFix) {
    const hand_case& c = GetParam();
    const row_lists p = rows_of(c.n, c.entries);
    const transversal t = maximum_transversal(p);
    EXPECT_EQ(t.iperm, c.iperm);
    EXPECT_EQ(t.numnz, c.numnz);
    const block_form b = blocks_of(p);
    EXPECT_EQ(b.ior, c.ior);
    EXPECT_EQ(b.ib, c.ib);
    EXPECT_EQ(b.num, static_cast<int32_t>(c.ib.size()));
    expect_sound(p, block_triangular_form(p));
}

INSTANTIATE_TEST_SUITE_P(
    Transversal, HandPatterns,
    testing::Values(
        hand_case{"empty", 0, {}, {}, 0, {}, {}},
        hand_case{"diagonal", 4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, {1, 2, 3, 4}, 4, {1, 2, 3, 4}, {1, 2, 3, 4}},
        // Row 1 takes column 1; both rows reach each other: one block, the root last.
        hand_case{"full_2x2", 2, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}, {1, 2}, 2, {2, 1}, {1}},
        // Row i reaches only the rows before it: blocks 1, 2, ..., n.
        hand_case{"lower_bidiagonal", 4, {{1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}, {4, 3}, {4, 4}},
                  {1, 2, 3, 4}, 4, {1, 2, 3, 4}, {1, 2, 3, 4}},
        hand_case{"upper_bidiagonal", 4, {{1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}, {3, 4}, {4, 4}},
                  {1, 2, 3, 4}, 4, {4, 3, 2, 1}, {1, 2, 3, 4}},
        // Row 2 finds column 1 taken; the chain moves row 1 on to column 2.
        hand_case{"augmenting_chain", 2, {{1, 1}, {1, 2}, {2, 1}}, {2, 1}, 2, {2, 1}, {1}},
        // A chain of three: row 3 only has column 1, so rows 1 and 2 each move along.
        hand_case{"long_chain", 3, {{1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 1}, {3, 1}}, {3, 1, 2}, 3, {3, 2, 1}, {1}},
        // Row 2 and column 2 empty: the empty column receives the empty row.
        hand_case{"empty_row_and_column", 3, {{1, 1}, {1, 3}, {3, 3}}, {1, 2, 3}, 2, {3, 1, 2}, {1, 2, 3}},
        // Unmatched columns 3 and 5 receive the unmatched rows 2 and 4, in order.
        hand_case{"two_unmatched", 5, {{1, 1}, {3, 2}, {5, 4}}, {1, 3, 2, 5, 4}, 3, {1, 2, 3, 4, 5},
                  {1, 2, 3, 4, 5}},
        // No empty row or column, still rank 2: three rows share two columns.
        hand_case{"rank_deficient", 3, {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 2}, {3, 1}}, {1, 2, 3}, 2,
                  {2, 1, 3}, {1, 3}}),
    [](const testing::TestParamInfo<hand_case>& info) { return info.param.name; });

// Structural rank and blocks as SuiteSparse BTF finds them: the rank of any maximum
// matching, and for a structurally nonsingular matrix the blocks (their sets of rows and of
// columns), which do not depend on the matching chosen.
using block_sets = std::multiset<std::pair<std::set<int32_t>, std::set<int32_t>>>;

block_sets ours(const matrix_blocks& m) {
    block_sets sets;
    const auto n = static_cast<int32_t>(m.row_at.size());
    for (int32_t b = 0; b < m.blocks.num; ++b) {
        const int32_t end = b + 1 < m.blocks.num ? m.blocks.ib[b + 1] : n + 1;
        std::set<int32_t> rows, columns;
        for (int32_t k = m.blocks.ib[b]; k < end; ++k) {
            rows.insert(m.row_at[k - 1]);
            columns.insert(m.column_at[k - 1]);
        }
        sets.insert({rows, columns});
    }
    return sets;
}

struct reference_form {
    int32_t rank = 0;
    int32_t blocks = 0;
    block_sets sets;
};

reference_form suitesparse(const lu_bench::sparse_matrix& a) {
    auto c = lu_bench::by_columns<int32_t>(a);
    const int32_t n = a.rows;
    std::vector<int> match(n), work(5 * static_cast<std::size_t>(n) + 1), p(n), q(n), r(n + 1);
    double done = 0.0;
    reference_form f;
    f.rank = btf_maxtrans(n, n, c.start.data(), c.index.data(), 0.0, &done, match.data(), work.data());
    int nmatch = 0;
    f.blocks = btf_order(n, c.start.data(), c.index.data(), 0.0, &done, p.data(), q.data(), r.data(), &nmatch,
                         work.data());
    for (int32_t b = 0; b < f.blocks; ++b) {
        std::set<int32_t> rows, columns;
        for (int32_t k = r[b]; k < r[b + 1]; ++k) {
            rows.insert(p[k] + 1);
            columns.insert(BTF_UNFLIP(q[k]) + 1);
        }
        f.sets.insert({rows, columns});
    }
    return f;
}

void expect_as_suitesparse(const lu_bench::sparse_matrix& a) {
    const row_lists p = rows_of(a);
    const matrix_blocks m = block_triangular_form(p);
    expect_sound(p, m);
    const reference_form reference = suitesparse(a);
    EXPECT_EQ(m.matching.numnz, reference.rank) << a.name;
    if (reference.rank < a.rows) return;  // blocks then depend on how the matching is completed
    EXPECT_EQ(m.blocks.num, reference.blocks) << a.name;
    EXPECT_TRUE(ours(m) == reference.sets) << a.name << ": the blocks differ";
}

TEST(TransversalAgainstSuiteSparse, RandomPatternsOfEveryRankAndShape) {
    uint64_t seed = 1;
    for (const int32_t n : {1, 2, 3, 5, 8, 13, 40, 100, 333}) {
        for (const double per_row : {0.5, 1.0, 1.5, 3.0}) {
            for (const bool diagonal : {false, true}) {
                for (const int32_t empty : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << "n=" << n << " per_row=" << per_row << " seed=" << seed);
                    expect_as_suitesparse(random_pattern(n, per_row, diagonal, empty, seed++));
                }
            }
        }
    }
}

// Many 1 x 1 blocks around one large irreducible block: n - size + 1 blocks in all.
TEST(TransversalAgainstSuiteSparse, GeneratedEquilibriumPatterns) {
    for (const int32_t order : {1000, 5000}) {
        for (const uint64_t seed : {1U, 2U}) {
            lu_bench::equilibrium_shape shape;
            shape.order = order;
            shape.seed = seed;
            const lu_bench::sparse_matrix a = lu_bench::equilibrium_matrix(shape);
            expect_as_suitesparse(a);
            const matrix_blocks m = block_triangular_form(rows_of(a));
            EXPECT_EQ(m.matching.numnz, order);
            EXPECT_EQ(m.blocks.num, order - order / shape.block_divisor + 1);
        }
    }
}

TEST(TransversalAgainstSuiteSparse, RealMatrices) {
    const std::filesystem::path folder = SHARED_MATRICES_DIR;
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no folder of real matrices at " << folder;
    int32_t files = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".mtx") continue;
        SCOPED_TRACE(file.path().string());
        expect_as_suitesparse(lu_bench::read_matrix_market(file.path()));
        ++files;
    }
    EXPECT_GE(files, 3);
}

}  // namespace
