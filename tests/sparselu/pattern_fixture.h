// Sparsity patterns for the transversal and block-form tests: entry lists turned into the
// lists by rows that the pattern routines take, and the results those routines give.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "lu_bench/sparse_matrix.h"

namespace pattern_fixture {

using entry = std::pair<int32_t, int32_t>;  // (row, column), 1-based

// One list per row, in the order the entries are given; ip and entries 1-based.
struct row_lists {
    int32_t n = 0;
    std::vector<int32_t> icn, ip, lenr;
};
row_lists rows_of(int32_t n, const std::vector<entry>& entries);
row_lists rows_of(const lu_bench::sparse_matrix& a);

// n x n with about `per_row` entries a row at random places, optionally with a diagonal
// (then structurally nonsingular) and with rows 1 .. `empty` left without entries.
lu_bench::sparse_matrix random_pattern(int32_t n, double per_row, bool diagonal, int32_t empty, uint64_t seed);

struct transversal {
    std::vector<int32_t> iperm;
    int32_t numnz = 0;
};
transversal maximum_transversal(const row_lists& pattern);

struct block_form {
    std::vector<int32_t> ior, ib;  // ib(1..num) only
    int32_t num = 0;
};
block_form blocks_of(const row_lists& pattern);

// Block triangular form of a matrix: the transversal, then the blocks of the pattern whose
// row j is old row iperm(j). Position k holds row iperm(ior(k)) and column ior(k).
struct matrix_blocks {
    transversal matching;
    block_form blocks;
    std::vector<int32_t> row_at, column_at;  // old row and column at each position, 1-based
};
matrix_blocks block_triangular_form(const row_lists& pattern);

}  // namespace pattern_fixture
