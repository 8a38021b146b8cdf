// The options of the run, the Command file, the two description files and the model
// tables at start-up: after these steps the whole compiled model description is in memory
// and the program flags are known.
#pragma once

#include <cstdint>
#include <string>

#include "driver/run_startup.h"
#include "model/axs_reader.h"
#include "startup/program_options.h"
#include "startup/startup_checks.h"

namespace run_startup {

// What the options and the description files settle for the rest of the run.
struct model_start {
    program_options::settings options;
    startup_checks::extra_statement_counts extra;
    startup_checks::table_file_headers axt;
    axs_head head;
    std::string informativeprognv = std::string(70, ' ');
    std::string datext = std::string(40, ' ');
    bool isrpt = false;  // report file
    int32_t rptun = 0;
    int32_t machf = 0;   // figures the installation computes to
    std::string role = std::string(7, ' ');  // "servant", " master" or blank
    float startup_cpu = 0.0f;
    int32_t numud = 0;    // update statements
    int32_t numucs = 0;   // the model's own coefficients
    int32_t maxdimptrmgprog = 0;
    bool interpreter_stacks = false;  // "SVFM": the evaluator keeps its stacks
};

// Options (screen or Command file), the new Command file of "-newcmf=", both reading
// passes, the debug options, the extra-statement counts, the description files opened,
// the option statements and the command-line overrides.
void read_options(const identity& id, const command_line_settings& words, model_start& m, std::string& errmes);

// The statement file's head, the model tables allocated to its sizes with room for the
// extra statements, the start-up checks and the table file read.
void read_model_tables(const identity& id, model_start& m, std::string& errmes);

// Capacities of the tables that the extra statements of the Command file add to, from the
// model's counts and the extra-statement counts (debug switch 165 drops the margins).
struct table_capacities {
    int32_t statements = 0, coefficients_per_statement = 0, sets = 0, subsets = 0, writes = 0, displays = 0,
            transfers = 0, files = 0, index_names = 0;
};
table_capacities capacities(const axs_head& head, const startup_checks::extra_statement_counts& extra,
                            bool no_margins);

}  // namespace run_startup
