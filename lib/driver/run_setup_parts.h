// The steps of the run set-up that settle what the run does after the run's files are
// made: the post-simulation part, the master set-up, levels and Newton's method.
#pragma once

#include "driver/run_setup.h"

namespace run_setup {

void postsim_part(const run_startup::program_run& r, values& v, std::string& errmes);
void master_setup(const run_startup::program_run& r, const values& v);
void levels_and_newton(run_startup::program_run& r, values& v);

}  // namespace run_setup
