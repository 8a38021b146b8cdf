// Matrices with the structure of a linearised general-equilibrium model: most equations
// determine one variable each (1 x 1 diagonal blocks once permuted to block triangular
// form), one large irreducible block couples the rest, a few variables (prices, a
// numeraire) appear in many equations (dense columns), and the coefficients range over
// 1e-6 .. 1e6. Rows and columns are shuffled, so the block structure must be found.
// The same order and seed always give the same matrix.
#pragma once

#include <cstdint>

#include "sparse_matrix.h"

namespace lu_bench {

struct equilibrium_shape {
    int32_t order = 1000;
    uint64_t seed = 1;
    int32_t block_divisor = 5;      // the large block holds order / block_divisor rows
    int32_t dense_columns = 3;      // columns inside the large block with many entries
    int32_t dense_divisor = 10;     // each holds about order / dense_divisor entries
    int32_t band = 30;              // couplings inside the large block reach this far
};

// Named "gecm<order>" (for example gecm1000).
sparse_matrix equilibrium_matrix(const equilibrium_shape& shape);

// The same entries, in the same order, each value multiplied by a factor drawn from
// 0.9 .. 1.1: the matrix of a later step of a simulation, whose coefficients have moved.
sparse_matrix with_new_values(const sparse_matrix& a, uint64_t seed);

}  // namespace lu_bench
