// Every solution a step needs from one factorisation of its left-hand side: the subtotals and
// the cumulative solution of the running multi-step calculation and, at its first step, the
// first-step solutions of the other calculations.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "equations/step_factors.h"
#include "model/solution_storage.h"

namespace equations {

// The solve switches of the run.
struct solve_switches {
    bool itref = false;   // iterative refinement
    bool wrnens = false;  // check every equation and warn about inaccurate ones
    bool rcpu = false;    // report CPU times
};

// The work vectors of the step's solves (totrow entries each, simrw as long as the LU48
// solve needs).
struct step_work {
    std::span<float> rhs;  // the right-hand side being solved
    std::span<float> itrefr, itrefy, itrfar, simrw;
    std::span<double> itrfrd;
};

// Row and column scale factors of a scaled LHS.
struct scale_factors {
    bool scaleq = false;
    std::span<const float> rscal;
    std::span<const float> cscal;
};

// The work vectors and scale factors of a simulation's solution storage.
step_work work_of(pvinc5::solution_arrays& s);
scale_factors scaling_of(const pvinc5::solution_arrays& s, bool scaleq);

}  // namespace equations

// Solves one group of right-hand sides: columns 1..nsubto+1 (leading dimension mmnrw2, rows
// 1..totrow; column 1 the whole shock, column 1+k subtotal k) hold for each row the shocks
// times the entries of the shocked columns; each is replaced by the solution of LHS x =
// -column (subtotals first, the cumulative solution last), refined by m4828i, checked by nvrsid when wanted and unscaled by cscal when the LHS
// was scaled. Floating-point problems are reported before and after each column.
void mgs1c(int32_t totrow, std::span<float> columns, int32_t mmnrw2, int32_t nsubto, const equations::step_factors& f,
           equations::lu48_solve_arrays& lu, const equations::step_work& work,
           const equations::solve_switches& switches, const equations::scale_factors& scale, std::string& errmes);

// The solutions of a step into s.cumcol and, at step 1 of calculation 1, into the slices 2
// and 3 of s.mstsol (as many as s.nmstsl asks); right-hand sides are scaled by rscal first
// when the LHS was scaled.
void mgs3c(int32_t totrow, pvinc5::solution_arrays& s, const equations::step_factors& f,
           equations::lu48_solve_arrays& lu, const equations::solve_switches& switches, bool scaleq, int32_t kstepa,
           int32_t kmstsl, std::string& errmes);
