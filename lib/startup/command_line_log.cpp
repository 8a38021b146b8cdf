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

// A file opened before the Command file is read: its name and what it is ("log file").
struct waiting_file {
    std::string name;
    std::string what;
};

struct state {
    std::vector<waiting_file> waiting;
    void reset() { *this = state{}; }
};

state& vars() {
    static run_state::registered<state> s;
    return s;
}

// The first file the run reads that `name` is, when it is one: the files noted so far and
// those the Command file's statements name.
std::optional<file_conflicts::use> file_read_as(const std::string& name) {
    const auto& m = kvcm::vars();
    std::vector<file_conflicts::use> named;
    if (m.store_allocated && m.statements_read) named = command_file_inputs::named_inputs();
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

// Why a file still waiting at the end of the run is not given its name, or nothing when it is:
// it is none of the files the run reads, and either the Command file's statements were stored
// or no file has that name yet. A run that completed has given it its name already.
std::optional<std::string> not_kept(const waiting_file& f) {
    if (!units::is_staged(f.name)) return std::nullopt;
    if (const auto read = file_read_as(f.name)) {
        return "it is the same file as the " + read->what + " '" + read->name + "'.)";
    }
    struct stat info {};
    if (kvcm::vars().statements_read || ::stat(f.name.c_str(), &info) != 0) return std::nullopt;
    return std::string("the run ended before its data files were known.)");
}

}  // namespace

void wait_for_check(std::string_view name, std::string_view what) {
    vars().waiting.push_back({std::string(fixed::trim(name)), std::string(what)});
}

void take_name(std::string& errmes) {
    state& s = vars();
    for (const waiting_file& f : s.waiting) {
        if (!file_read_as(f.name)) continue;
        // The file is not kept (the clean-up removes it): the reason must be seen where it is.
        to_the_terminal_too(errmes);
        file_conflicts::refuse_if_read(f.name, f.what, command_file_inputs::named_inputs());
    }
    const std::vector<waiting_file> checked = std::move(s.waiting);
    s.waiting.clear();
    for (const waiting_file& f : checked) publish_result(f.name, errmes);
}

bool kept_at_end(std::string_view name) {
    const std::string file(fixed::trim(name));
    for (const waiting_file& f : vars().waiting) {
        if (f.name == file) return !not_kept(f);
    }
    return true;
}

bool settle_at_end(std::string& errmes) {
    state& s = vars();
    const std::vector<waiting_file> left = std::move(s.waiting);
    s.waiting.clear();
    bool log_kept = true;
    for (const waiting_file& f : left) {
        const auto reason = not_kept(f);
        if (!reason) {
            std::string own(errmes);
            if (units::is_staged(f.name)) publish_result(f.name, own);
            continue;
        }
        kv_output::kv_to_out('t', 0, R"(\\n (The )", f.what, " '", f.name, "' is not kept: ", *reason);
        if (f.what == "log file") log_kept = false;
    }
    return log_kept;
}

}  // namespace command_line_log
