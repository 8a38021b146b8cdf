// The driver's share of a Runge-Kutta run: after the updates of every pass, a step given up
// early has its update statements run again (every coefficient back to the step's start),
// and the integrator says how many passes the calculation still has.
#pragma once

#include "driver/program_description.h"
#include "driver/run_pass_phases.h"

namespace run_sim {

// After the updates of a pass; nothing unless the method is "RK".
void rungekutta_after_update(const generated_program::description& d, run_passes::pass_state& ps);

}  // namespace run_sim
