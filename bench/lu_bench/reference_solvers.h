// The open solvers the benchmark compares with, each run single-threaded with its own
// ordering: SuiteSparse KLU (block triangular form, partial-pivoting tolerance 0.1) and
// UMFPACK in double precision, SuperLU in single precision. KLU also times its
// refactorisation of the problem's later matrix.
#pragma once

#include "solve_run.h"

namespace lu_bench {

std::optional<solve_run> klu(const problem& p);
std::optional<solve_run> umfpack(const problem& p);
std::optional<solve_run> superlu_single(const problem& p);

}  // namespace lu_bench
