// How a simulation is solved, from its Command-file statements and the program's
// command-line words: equation scaling, automatic accuracy and its settings, the range
// test of updated values, the solution method, Newton's corrections, the step counts of
// the multi-step calculations, extrapolation and subintervals. Every decision is echoed;
// a value that cannot be used ends the run.
#pragma once

#include <string>

#include "runfiles/run_new_files.h"

namespace simulation_settings {

// The simulation's part of mgondf, before the range test of initial values. Newton's
// method is recorded in newtl, newtc and newti (multistep/newton_settings.h), the
// Runge-Kutta method's settings by rk_settings.
void read_method_and_steps(run_new_files::settings& s, std::string& errmes);

}  // namespace simulation_settings
