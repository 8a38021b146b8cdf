// Writes the message read from standard input through the output routing.
// Arguments: mode letter (or "debug"), unit number, log state ("n", "b", "l", or "x" for
// a corrupted log setting). The log goes to log.txt on unit 90; a non-zero unit writes
// unit.txt in the current directory.
#include <iostream>
#include <iterator>
#include <string>

#include "base/kv_output.h"
#include "base/process_exit.h"
#include "base/run_control.h"
#include "base/units.h"

#include "support/child_programs.h"

int child_programs::output_routing(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string mode = argv[1];
    const int32_t unit = std::stoi(argv[2]);
    const char log_state = argv[3][0];
    const std::string message((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());

    constexpr int32_t log_unit = 90;
    units::open_options writing;
    writing.status = units::file_status::replace;
    writing.action = units::file_action::write;
    std::string errmes(20, ' ');
    if (log_state == 'b' || log_state == 'l') {
        if (units::open(log_unit, "log.txt", writing) != 0) return 3;
        kvslog(true, log_unit, std::string(1, log_state), errmes);
    } else if (log_state != 'n') {
        run_control::flags().position(19) = log_state;
    }
    if (unit != 0 && units::open(unit, "unit.txt", writing) != 0) return 3;

    if (mode == "debug") {
        kv_output::kv_to_debug(message, "<", "end");
    } else {
        kv_output::kv_to_out_1(mode[0], unit, message);
    }
    units::close(log_unit, units::close_mode::keep);
    if (unit != 0) units::close(unit, units::close_mode::keep);
    process_exit::exit_process(0);
}
