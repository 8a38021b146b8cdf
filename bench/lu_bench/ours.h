// The package's own sparse LU as the benchmark runs it: analysis, factorisation and one
// solve of the problem.
#pragma once

#include "solve_run.h"

namespace lu_bench {

std::optional<solve_run> ours(const problem& p);

}  // namespace lu_bench
