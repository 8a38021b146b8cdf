// What every fuzz target shares: the process set up once (LLVMFuzzerInitialize is defined
// here), the run's state back at its start values before each input, the end of the
// process turned into an exception, the input written as a file of the run, and the
// Command-file and description-file reads that several targets start from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/process_exit.h"
#include "base/units.h"
#include "driver/run_startup_options.h"

namespace fuzz_support {

// Arrays larger than this are not read (a caller's array is sized by its model, not by the file).
constexpr int64_t largest_array = 1 << 20;

// Every module state of the library at its start values and the open units closed.
void reset_state();

// The state reset and the library started as a program's run starts it.
void reset_run();

// Before each input: the run reset, and the input written under `name`.
void begin_input(const std::string& name, const uint8_t* data, std::size_t size);

// Writes the input under `name` in the working directory (the fuzzing script runs each
// target in a directory of its own).
void write_input(const std::string& name, std::string_view bytes);

// The input `name` opened for reading on a new unit of the pool.
int32_t open_input(const std::string& name, units::file_form form);

// Reads the Command file `name` into the statement store as the driver does: the raw
// lines with parameters substituted, the counting and storing passes, the debug options.
void read_command_file(const std::string& name);

// Reads the description files root.axs and root.axt as the driver does: both opened (the
// statement file's loops split off), the table file's own headers, the statement file's
// head, the model tables allocated with room for m.extra and filled, and the set elements
// written to their scratch file, whose unit is returned (mgtem loads and deletes it).
int32_t read_description(const std::string& root, run_startup::model_start& m);

// The input written as `stem` + `suffix` and opened as the runs open a saved file of the
// closure or the matrix (binary, probed for header-array content); its unit, or 0 when the
// opening refused it.
int32_t open_saved_input(const std::string& stem, const std::string& suffix, const uint8_t* data, std::size_t size);

// Runs f; a fatal exit ends it quietly when it is the user's error (the sound outcome for a
// damaged input), and aborts as a finding when it is an internal error (exit status 4).
template <class F>
void run_judged(const char* target, F&& f) {
    try {
        f();
    } catch (const process_exit::exit_called& e) {
        if (e.status == 4) {
            std::fprintf(stderr, "%s: the run ended with an internal error (exit status 4)\n", target);
            std::abort();
        }
    }
}

// Runs f; a fatal exit (the sound outcome for a damaged input) ends it quietly.
template <class F>
void run(F&& f) {
    try {
        f();
    } catch (const process_exit::exit_called&) {
    }
}

}  // namespace fuzz_support
