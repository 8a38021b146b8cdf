// The solvers of lu_bench's sequence mode, each keeping what its earlier steps left as a
// simulation's later steps do: the default road, KLU and UMFPACK (sequence_steppers.cpp).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "sparse_matrix.h"

namespace lu_bench {

using columns_type = compressed_columns<int32_t>;

// What one step hands a solver.
struct step_input {
    const sparse_matrix& a;
    const columns_type& columns;
    const std::vector<double>& b;
    bool same_pattern;  // as the previous matrix's (false for the first)
};

// A solver that keeps what its earlier steps left.
class stepper {
public:
    virtual ~stepper() = default;
    // Frees what the step will replace (not timed).
    virtual void release_for(const step_input&) {}
    // The step's solution; nothing when the step failed.
    virtual std::optional<std::vector<double>> step(const step_input& in) = 0;
};

constexpr std::size_t solver_count = 3;
constexpr const char* solver_names[solver_count] = {"ours", "klu", "umfpack"};

// The solver of that number in solver_names, with a fresh state.
std::unique_ptr<stepper> make_stepper(std::size_t k);

}  // namespace lu_bench
