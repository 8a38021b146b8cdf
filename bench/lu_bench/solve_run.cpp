#include "solve_run.h"

#include "generated_matrices.h"

namespace lu_bench {

namespace {
constexpr uint64_t next_step_seed = 2;
}

problem::problem(const sparse_matrix& matrix)
    : a(matrix),
      columns(by_columns<int32_t>(matrix)),
      b(matrix.rows, 0.0),
      next(with_new_values(matrix, next_step_seed)),
      next_columns(by_columns<int32_t>(next)) {
    for (std::size_t k = 0; k < matrix.value.size(); ++k) b[matrix.row[k] - 1] += matrix.value[k];
}

}  // namespace lu_bench
