// The road of a servant run: the same program started by its master for one multi-step
// calculation of one subinterval. It takes its sets, closure, shocks and first step from the
// files the master wrote, skips everything but its own calculation, watches for the master's
// stop file and hands its results back.
#pragma once

#include <string>

#include "driver/run_order.h"
#include "driver/run_pass_phases.h"
#include "driver/run_startup_program.h"
#include "multistep/servant_job_files.h"

namespace run_sim_servant {

struct state {
    servant_job_files::job_values job;  // what the master's job file says
    bool ksint_read = false;            // the job's subinterval and fractions are known
    bool results_written = false;       // the output file is in place
    bool told_to_stop = false;          // the master's stop file was seen
    void reset() { *this = state(); }
};
state& vars();

// This run is a servant.
bool active();

// Lays the servant's road over the phase bodies already in p: a run that is not a servant
// goes through them unchanged. r and ps must outlive the run.
void install(run_startup::program_run& r, run_passes::pass_state& ps, run_order::phases& p);

// The servant's read of "psp1": whether the master does the first post-simulation pass.
bool master_does_postsim_pass1(std::string& errmes);

// The title of the largest residual ratio at the end of the run.
std::string residual_ratio_title();

// The last line of a servant's reports: the elapsed time of its calculation.
void elapsed_time_report();

}  // namespace run_sim_servant
