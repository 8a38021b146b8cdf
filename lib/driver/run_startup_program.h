// A generated program's run: the program hands the driver its description (identity,
// sequencers, hooks); the driver installs the hooks and every phase it has and runs the
// order of a run to its end.
#pragma once

#include <functional>
#include <string>

#include "driver/program_description.h"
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

// Fills the start-up phases of p, from the identity to the model tables.
void install_startup_phases(program_run& r, run_order::phases& p);

// Runs the program to its end (the process ends through kvstop). observe, when given,
// sees every phase as it starts (traces of tests).
[[noreturn]] void run_program(const generated_program::description& d,
                              std::function<void(run_order::phase, const run_order::state&)> observe = {});

}  // namespace run_startup
