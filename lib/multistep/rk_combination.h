// The Runge-Kutta method's share of the multi-step control: the stage shocks, the pass
// solutions handed to the integrator as stage gradients and the accepted step's result
// folded into the running solutions, and the coefficients moved along the stages.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "multistep/step_combination.h"

namespace multistep {

// The shock of the current stage for one shocked component of type 'p' or 'c': on entry
// its total shock, on return the stage's share.
void rk_stage_shock(char type, float& shock);

// mgcbsl for the method "RK": one slot's pass solution (subtotal slots first, the
// cumulative slot last).
void rk_combine(const combination_pass& pass, int32_t ksubto, std::span<const float> fulsol, std::string& errmes);

}  // namespace multistep

// The updated values of a coefficient at the next stage's point: ux holds the pass's change
// on entry and the new values on return, cx the current values.
void rk_update(std::span<float> ux, std::span<const float> cx, int64_t n);
void rk_update(std::span<double> ux, std::span<const double> cx, int64_t n);
