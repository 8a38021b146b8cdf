// The steps the test models share, written as a generated simulation program takes them:
// the start-up through the driver, the preliminary pass's sets and the storage set-up, the
// lists of condensed variables, the closure, the shock statements and the subtotals file,
// and the result files a test model leaves for its tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/closure_setup.h"
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "model/model_report.h"
#include "shocks/shock_statements.h"
#include "tables/program_hooks.h"

namespace test_model_program {

// The identity of a test model made by the model compiler on `date` ("18-DEC-2026") at
// `time` ("11:40:00"): its name, version line and creation stamp.
run_startup::identity identity(std::string_view program, std::string_view date, std::string_view time);

// Runs the program: the storage's hooks installed, the start-up (identity, start values, the
// library, the Command file, the options, the model tables), then `body`; the run ends
// through kvstop, an exception that escapes through the stop of `caller`.
[[noreturn]] void run(const run_startup::identity& id, const program_hooks::table& hooks, std::string_view caller,
                      const std::function<void(run_startup::program_run&)>& body);

// The sets and elements from the description files, the set statements (`sets`) in the
// preliminary pass, the storage set-up of a simulation, then `formulas` with the same
// arguments.
void sets_and_storage(run_startup::program_run& r, generated_program::sequencer sets,
                      const std::function<void(generated_program::sequencer_args&)>& formulas);

// The condensed system's sizes (the model report's rows and columns) after every variable's
// component count, and the two lists of condensed variables (mgcvc "c" and "b").
mgapr2_sizes condensed_lists(std::string& errmes);

// The closure (mgen) of `s`, the program's identity and version 1 filled in, the environment
// file on a new unit.
closure_setup::outcome closure(run_startup::program_run& r, closure_setup::setting& s);

// The shock statements (cmchsh) over the closure's exogenous components, the list sized by
// the closure's capacities; the shock file closed.
shock_list shocks(run_startup::program_run& r);

// The subtotals file (nvuist) for the shocked components of `list`, with the Solution file
// "<Command file stem>.sl4" as its base: its unit on `sbtun`, the subtotals counted in
// `nsubto`; true when it is open.
bool subtotals_file(const shock_list& list, int32_t& sbtun, int32_t& nsubto, std::string& errmes);

// The Command file's name without ".cmf".
std::string stem_of_command_file();

// The lines into the text file `name`, created as a new file of the run so that a failure
// later removes it; a file that does not open or take a line stops the run as `caller`
// ("E-<what> not opened", "E-<what> not written").
void write_lines(const std::string& name, const std::vector<std::string>& lines, std::string_view caller,
                 std::string_view what, std::string& errmes);

}  // namespace test_model_program
