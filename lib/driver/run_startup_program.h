// A generated program's run: the program hands the driver its identity and the phase
// bodies it supplies; the driver fills the start-up phases and runs the order of a run to
// its end.
#pragma once

#include <string>

#include "driver/run_order.h"
#include "driver/run_startup.h"
#include "driver/run_startup_options.h"

namespace run_startup {

// What the start-up phases settle, kept for the later phases.
struct program_run {
    identity id;
    command_line_settings words;
    model_start model;
    std::string errmes = std::string(70, ' ');
};

// Fills the start-up phases of p, from the identity to the model tables, and the run
// set-up's refusal of a simulation (the simulation phases are not available yet).
void install_startup_phases(program_run& r, run_order::phases& p);

// Runs the program to its end (the process ends through kvstop).
[[noreturn]] void run_program(const identity& id, run_order::phases& p);

}  // namespace run_startup
