/*
 * Prepares what the solvers are given and scores their answers: the right-hand side is built so
 * that the exact solution is all ones, and the backward error judges any x from the entry list
 * alone.
 */
#include "solve_run.h"

#include <algorithm>
#include <cmath>

#include "generated_matrices.h"

namespace lu_bench {

namespace {
constexpr uint64_t next_step_seed = 2;
}

// Keeps a reference to matrix, which must outlive the problem. Members initialise in declaration
// order, so next is complete before next_columns is built from it.
problem::problem(const sparse_matrix& matrix)
    : a(matrix),
      columns(by_columns<int32_t>(matrix)),
      b(right_hand_side(matrix)),
      next(with_new_values(matrix, next_step_seed)),
      next_columns(by_columns<int32_t>(next)) {}

std::vector<double> right_hand_side(const sparse_matrix& a) {
    std::vector<double> b(static_cast<std::size_t>(a.rows), 0.0);
    // Repeated positions simply add up, as they do in by_columns.
    for (std::size_t k = 0; k < a.value.size(); ++k) b[a.row[k] - 1] += a.value[k];
    return b;
}

double backward_error(const sparse_matrix& a, const std::vector<double>& b, const std::vector<double>& x) {
    std::vector<double> residual(b), row_sums(a.rows, 0.0);
    for (std::size_t k = 0; k < a.value.size(); ++k) {
        residual[a.row[k] - 1] -= a.value[k] * x[a.column[k] - 1];
        row_sums[a.row[k] - 1] += std::fabs(a.value[k]);
    }
    const auto largest = [](const std::vector<double>& v) {
        double m = 0.0;
        for (const double e : v) m = std::max(m, std::fabs(e));
        return m;
    };
    return largest(residual) / (largest(row_sums) * largest(x) + largest(b));
}

}  // namespace lu_bench
