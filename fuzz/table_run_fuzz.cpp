// Fuzz target of a whole program run from a damaged table file: the input is the power
// program's table file (.axt); its statement file, its example Command file (Gragg's method
// with extrapolation, updated and gap files) and its database are the build's, copied into
// the working directory once. The run is driven in process as the program's binary runs it,
// through its passes, the extrapolation, the reports and the files written, to its end. A
// damaged table file must end the run as the user's error; an internal error (exit status
// 4), a crash, a hang or an unbounded allocation is a finding.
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

constexpr const char* root = "fuzz_input";

// The statement file, the Command file and the database, beside the input's table file.
void copy_fixed_files() {
    namespace fs = std::filesystem;
    const fs::path model(POWER_MODEL_DIR);
    const auto over = fs::copy_options::overwrite_existing;
    fs::copy_file(model / "power.axs", std::string(root) + ".axs", over);
    fs::copy_file(model / "example" / "gragg.cmf", std::string(root) + ".cmf", over);
    fs::copy_file(model / "example" / "power.har", "power.har", over);
}

void observe(run_order::phase p, const run_order::state&) {
    // The description files are found beside the program: here the input's, in the working directory.
    if (p == run_order::phase::options) {
        auto& v = kvbas1_variables::vars();
        fixed::assign(v.programfullpathname, (std::filesystem::current_path() / root).string());
        v.programfullpathnameknown = true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool copied = (copy_fixed_files(), true);
    (void)copied;
    // The run starts the library itself.
    fuzz_support::reset_state();
    fuzz_support::write_input(std::string(root) + ".axt",
                              std::string_view(reinterpret_cast<const char*>(data), size));
    command_arguments::set_arguments({"-cmf", std::string(root) + ".cmf"});
    try {
        run_startup::run_program(power::description("power"), observe);
    } catch (const process_exit::exit_called& e) {
        // An internal error is the program's fault, whatever its input.
        if (e.status == 4) {
            std::fputs("table_run_fuzz: the run ended with an internal error (exit status 4)\n", stderr);
            std::abort();
        }
    }
    return 0;
}
