#include "solve_run.h"

namespace lu_bench {

problem::problem(const sparse_matrix& matrix) : a(matrix), columns(by_columns<int32_t>(matrix)), b(matrix.rows, 0.0) {
    for (std::size_t k = 0; k < matrix.value.size(); ++k) b[matrix.row[k] - 1] += matrix.value[k];
}

}  // namespace lu_bench
