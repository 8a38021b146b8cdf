// The post-simulation job's start and end, and the end of the run: the results of the
// simulation, the end-of-run reports in their order and the file report. The process
// itself ends in run_program through kvstop.
#pragma once

#include <string>

#include "driver/run_order.h"
#include "driver/run_startup_program.h"

namespace run_end {

// The start of the post-simulation job: the job flag, the banner, the saved settings.
void postsim_job_start(run_startup::program_run& r, run_order::state& s);
// Its end: the banner, the restored settings and the removal of the temporary file.
void postsim_job_end(run_startup::program_run& r, run_order::state& s);
// The results of the simulation and the end-of-run reports, up to the file report and the
// shock/solution check; errmes is what kvstop receives.
void end_of_run(run_startup::program_run& r, run_order::state& s);

}  // namespace run_end
