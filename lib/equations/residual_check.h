// How well a solution satisfies every equation of the step's linear system.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "equations/step_factors.h"

// Residuals of soln (neq equations and components) against rhs from the kept copy of the
// LHS: out.resid = rhs - LHS soln with the equation sums in double precision, and the sum
// and the largest of the residual ratios |resid| / (|rhs| + sum of |terms|) over the
// equations that are not skipped (zero right-hand side and no |x| above 1.0E-5 among the
// components with a nonzero coefficient). With warn, equations satisfied inaccurately for
// their size are warned about (at most 10 printed per right-hand side, cldesc naming it),
// counted as accuracy warnings and in nvwens, the whole-simulation largest ratios of mgbas1
// are raised, and debg10 not 0 prints residual statistics; errmes is then
// "W-One equation is not satisfied very accurately" after a printed warning.
void nvrsid(int32_t neq, const equations::step_factors& f, bool warn, std::string_view cldesc,
            std::span<const float> rhs, std::span<const float> soln, const equations::residual_arrays& out,
            int32_t debg10, double& sumresidrat, double& maxresidrat, std::string& errmes);

// The check with warnings once more, for the system before it was scaled by rows (rscal) and
// columns (cscal): rhs is divided by rscal and stays so; the kept copy is unscaled as it is
// read and is not changed.
void nvrsos(int32_t neq, const equations::step_factors& f, std::string_view cldesc, std::span<float> rhs,
            std::span<const float> soln, const equations::residual_arrays& out, int32_t debg10,
            std::span<const float> rscal, std::span<const float> cscal, std::string& errmes);
