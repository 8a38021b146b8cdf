// Fuzz target of a program run's start: the input holds a Command file, a statement file
// (.axs), a table file (.axt) and a data file, joined by the lines "--axs--", "--axt--" and
// "--data--" (write_startup_seeds joins the power model's files so). They are written to
// the working directory (the Command file's data file is "power.har"), and the power
// program's run is driven in process as its binary runs it: the program's words, options,
// Command file, description files, model tables, the run set-up and the first pass's reads,
// formulas and equations, up to its solve. A damaged input must end the run as an ordinary error;
// an internal error (exit status 4), a crash, a hang or an unbounded allocation is a finding.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/command_arguments.h"
#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/process_exit.h"
#include "driver/run_order.h"
#include "driver/run_startup_program.h"
#include "fuzz_support.h"
#include "models/power/program.h"

namespace {

constexpr std::array<std::string_view, 3> separators = {"\n--axs--\n", "\n--axt--\n", "\n--data--\n"};
constexpr std::array<const char*, 4> names = {"fuzz_input.cmf", "fuzz_input.axs", "fuzz_input.axt", "power.har"};

// Ends the run in process once the start is behind it; passes run_program's handler, which
// lets the ending of tests through.
struct start_done : process_exit::exit_called {
    start_done() : process_exit::exit_called(0) {}
};

void write_parts(std::string_view input) {
    std::size_t at = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
        std::size_t end = input.size();
        std::size_t next = input.size();
        if (k < separators.size()) {
            end = std::min(input.find(separators[k], at), input.size());
            next = std::min(end + separators[k].size(), input.size());
        }
        fuzz_support::write_input(names[k], input.substr(at, end - at));
        at = next;
    }
}

void observe(run_order::phase p, const run_order::state&) {
    using run_order::phase;
    // The description files are found beside the program: here the input's, in the working directory.
    if (p == phase::options) {
        auto& v = kvbas1_variables::vars();
        fixed::assign(v.programfullpathname, (std::filesystem::current_path() / "fuzz_input").string());
        v.programfullpathnameknown = true;
    }
    // The first pass's reads, formulas and equations (whose submatrices the statement file
    // describes) are behind it at its solve.
    if (p == phase::solve || p == phase::backsolve || p == phase::update || p == phase::end_of_run) {
        throw start_done();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The run starts the library itself.
    fuzz_support::reset_state();
    write_parts(std::string_view(reinterpret_cast<const char*>(data), size));
    command_arguments::set_arguments({"-cmf", names[0]});
    try {
        run_startup::run_program(power::description("power"), observe);
    } catch (const start_done&) {
    } catch (const process_exit::exit_called& e) {
        // An internal error is the program's fault, whatever its input.
        if (e.status == 4) {
            std::fputs("startup_fuzz: the run ended with an internal error (exit status 4)\n", stderr);
            std::abort();
        }
    }
    return 0;
}
