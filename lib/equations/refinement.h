// Solving the step's system for one right-hand side with its factors, improved by iterative
// refinement on double-precision residuals.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "equations/step_factors.h"

namespace equations {

// The work vectors of one solve (n entries each; w as long as the LU48 solve needs).
struct refinement_work {
    std::span<float> r;     // residual, then the correction solved from it
    std::span<float> w;     // work of the LU solve; largest solution values of the residual check
    std::span<float> y;     // the iterate
    std::span<double> rd;   // equation sums of the residual check
    std::span<float> abrd;  // right-hand side handed to LU48C; absolute sums of the residual check
};

// The two residual measures of an iterate: the sum and the largest of the residual ratios
// (or of the absolute residuals).
struct residual_measures {
    double sum = 0.0;
    double max = 0.0;
};

// Whether an iterate measured now improves on the last accepted one (before): one measure
// falls and the other does not rise. Otherwise nbad counts each measure that did not fall.
bool improves(const residual_measures& now, const residual_measures& before, int32_t& nbad);

}  // namespace equations

// x solves the n equations for rhs with the factors f. With itref and a refinement limit
// (maxit of LU28's lu28h: ICNTL(9) for LU48, kept for LU28), x is refined while the
// residual measures improve: one measure that fails to improve is tolerated, the second
// ends the refinement, and x is the last accepted iterate. Afterwards every component whose
// value moved a lot during the refinement is warned about (not for caller "nv"), with cldesc
// naming the right-hand side; errmes is then "W-Iterative refinement accuracy warnings".
// Every LU48C flag goes to nviflg. Debug switch 228 runs four variants of the method in
// turn and keeps the last.
void m4828i(std::string_view caller, int32_t n, const equations::step_factors& f, equations::lu48_solve_arrays& lu,
            std::span<const float> rhs, std::span<float> x, const equations::refinement_work& work,
            std::string_view cldesc, bool itref, std::string& errmes);
