// The check after a homogeneity simulation ("homogeneity simulation =" given), from the run's
// tables and its final results, once the Solution file is complete.
#pragma once

namespace run_sim {

void homogeneity_simulation_check();

}  // namespace run_sim
