// The check after a homogeneity simulation ("homogeneity simulation =" given), from the run's
// tables and its final results: in the third pass of the post-simulation job, right after
// the Solution file's sets, or, in a run without that pass, once the Solution file is complete.
#pragma once

namespace run_sim {

void homogeneity_simulation_check();

}  // namespace run_sim
