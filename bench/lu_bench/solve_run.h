// One timed solve of a matrix: what every solver of the benchmark is given and what it
// gives back.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sparse_matrix.h"

namespace lu_bench {

// The matrix in the forms the solvers take, the right-hand side A * (1, ..., 1), and the
// matrix of a later step: the same pattern with new values.
struct problem {
    const sparse_matrix& a;
    compressed_columns<int32_t> columns;
    std::vector<double> b;
    sparse_matrix next;
    compressed_columns<int32_t> next_columns;
    explicit problem(const sparse_matrix& matrix);
};

// Analysis, factorisation and one solve: the seconds they took (nothing else is timed), the
// solution and the number of entries of the factors L + U (the diagonal counted once, the
// entries of off-diagonal blocks of a block triangular form included); for a solver that
// refactorises, the seconds of its refactorisation of the later matrix.
struct solve_run {
    double seconds = 0.0;
    std::vector<double> x;
    int64_t factor_entries = 0;
    std::optional<double> refactor_seconds;
};

// A solver gives nothing when it fails (a singular matrix, say) or is not built.
using solver = std::optional<solve_run> (*)(const problem&);

// The right-hand side A * (1, ..., 1).
std::vector<double> right_hand_side(const sparse_matrix& a);

// ||b - A x|| / (||A|| ||x|| + ||b||) in the infinity norm, in double.
double backward_error(const sparse_matrix& a, const std::vector<double>& b, const std::vector<double>& x);

}  // namespace lu_bench
