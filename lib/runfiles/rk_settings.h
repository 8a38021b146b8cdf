// The Runge-Kutta statements of a simulation's Command file: the method's table, the
// adaptive step size with its tolerances, retries and special variables, the starting step
// size, and the step counts turned into pass counts.
#pragma once

#include <string>

#include "runfiles/run_new_files.h"

namespace rk_settings {

// Configures the integrator for the method "RK" once the step counts are known.
void configure(run_new_files::settings& s, std::string& errmes);

// The adaptive step size with early abort is on: range tests and assertions only warn.
bool early_abort_on();

}  // namespace rk_settings
