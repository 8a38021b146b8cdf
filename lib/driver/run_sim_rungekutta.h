// The driver's share of a Runge-Kutta run: a step given up early leaves its backsolve (or,
// given up in its reads and formulas, builds no equations, solves and backsolves nothing) and
// has its updates run again (every coefficient back to the step's start), and after the
// updates of every pass the integrator says how many passes the calculation still has.
#pragma once

namespace run_sim {

// A step of a Runge-Kutta run given up early (by a range check, an assertion or the
// integrator); false for every other method.
bool rungekutta_step_given_up();
// The top of every round of the updates: a given-up step's flag cleared and the integrator's
// list of update changes walked from its start; true when this round takes the coefficients
// back for the step the integrator redoes.
bool rungekutta_update_top();
// After the updates of a pass; nothing unless the method is "RK".
void rungekutta_after_update();

}  // namespace run_sim
