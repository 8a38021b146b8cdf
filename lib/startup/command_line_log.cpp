#include "startup/command_line_log.h"

#include <sys/stat.h>

#include <optional>
#include <vector>

#include "base/file_conflicts.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/run_state.h"
#include "base/units.h"
#include "cmdfile/kvcm.h"
#include "files/result_files.h"
#include "startup/command_file_inputs.h"

namespace command_line_log {
namespace {

struct state {
    bool waiting = false;
    std::string name;
    void reset() { *this = state{}; }
};

state& vars() {
    static run_state::registered<state> s;
    return s;
}

// The first file the run reads that the log is, when it is one: the files noted so far and
// those the Command file's statements name.
std::optional<file_conflicts::use> file_read_as_log() {
    const auto& m = kvcm::vars();
    std::vector<file_conflicts::use> named;
    if (m.store_allocated && m.statements_read) named = command_file_inputs::named_inputs();
    const std::string& name = vars().name;
    if (const auto* u = file_conflicts::same_as(name, file_conflicts::vars().read)) return *u;
    if (const auto* u = file_conflicts::same_as(name, named)) return *u;
    return std::nullopt;
}

// Messages from here on reach the terminal too, even when the log was to be the only place.
void to_the_terminal_too(std::string& errmes) {
    char logch = 'n';
    int32_t logun = 0;
    kvlog(logch, logun, errmes);
    if (logch == 'l') kvslog(true, logun, "b", errmes);
}

}  // namespace

void wait_for_check(std::string_view name) {
    vars().waiting = true;
    vars().name = std::string(fixed::trim(name));
}

void take_name(std::string& errmes) {
    state& s = vars();
    if (!s.waiting) return;
    if (file_read_as_log()) {
        // The log is not kept (the clean-up removes it): the reason must be seen where it is.
        to_the_terminal_too(errmes);
        file_conflicts::refuse_if_read(s.name, "log file", command_file_inputs::named_inputs());
    }
    s.waiting = false;
    publish_result(s.name, errmes);
}

bool settle_at_end(std::string& errmes) {
    state& s = vars();
    if (!s.waiting) return true;
    s.waiting = false;
    // A run that completed has given it its name with the other results.
    if (!units::is_staged(s.name)) return true;
    const auto read = file_read_as_log();
    struct stat info {};
    const bool checked = kvcm::vars().statements_read || ::stat(s.name.c_str(), &info) != 0;
    if (!read && checked) {
        std::string own(errmes);
        publish_result(s.name, own);
        return true;
    }
    kv_output::kv_to_out('t', 0, R"(\\n (The log file ')", s.name, "' is not kept: ",
                         read ? "it is the same file as the " + read->what + " '" + read->name + "'.)"
                              : std::string("the run ended before its data files were known.)"));
    return false;
}

}  // namespace command_line_log
