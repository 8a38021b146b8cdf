// The sums of every equation's terms for a solution, read from the kept copy of the LHS in
// whichever form the factorisation left it.
#pragma once

#include <cstdint>
#include <span>

#include "equations/step_factors.h"

namespace equations {

// Row and column scale factors by which every coefficient of the kept copy is divided as it
// is read, so that a scaled system is checked as the unscaled one without changing the copy.
struct unscaling {
    std::span<const float> rscal;
    std::span<const float> cscal;
};

// out.lhsval, out.lhsabv and out.mxsleq of equations 1..neq for the solution soln; each term
// is the single-precision product of coefficient and solution value, added in the order of
// the kept copy (double-precision sums, single-precision absolute sums). out.resid is work.
// With LU48 factors of the transposed LHS the equations are shared among the OpenMP threads
// in fixed ranges, so the sums do not depend on their number.
void equation_sums(int32_t neq, const step_factors& f, std::span<const float> soln, const residual_arrays& out,
                   const unscaling* unscale = nullptr);

}  // namespace equations
