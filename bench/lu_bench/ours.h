// The package's own sparse LU as the benchmark runs it, one function per road: analysis,
// factorisation and one solve of the problem, then the refactorisation of its later matrix.
#pragma once

#include "solve_run.h"

namespace lu_bench {

std::optional<solve_run> ours(const problem& p);          // the default road
std::optional<solve_run> ours_classic(const problem& p);  // the LU48 road
std::optional<solve_run> ours_lu28(const problem& p);     // the LU28 road

}  // namespace lu_bench
