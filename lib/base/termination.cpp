// The fatal-error exit and the small routines of its family.
#include "base/termination.h"

#include <cstdio>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/io_error_reports.h"
#include "base/kv_callinfo.h"
#include "base/kv_list_str.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/mrunits.h"
#include "base/process_exit.h"
#include "base/run_control.h"
#include "base/termination_callbacks.h"
#include "base/termination_types.h"
#include "base/units.h"

namespace termination {
namespace {

// Exits nested deeper than this are looping on the same failure (a registered file that
// cannot be closed, a report that fails again): the run ends at once instead.
constexpr int32_t max_exit_depth = 4;

// The caller's text with its leading blanks moved to the end, "E-" in front unless it
// begins with "E"; 6 characters longer than the caller's text, so nothing is cut.
std::string working_text(std::string_view errmes) {
    const std::size_t lead = errmes.find_first_not_of(' ');
    const std::string_view body = lead == std::string_view::npos ? std::string_view() : errmes.substr(lead);
    std::string working = fixed::begins_with(errmes, 'E') ? std::string(body) : "E-" + std::string(body);
    working.resize(errmes.size() + 6, ' ');
    return working;
}

// What the active hooks do with the run: end it, give it back to the caller, or give it
// back to the code that set the closure-analysis hook.
enum class hooks_say { end, give_back, closure_analysis };

// Runs the active hooks, latest first. An exit that must not return gives the run back
// only under the closure-analysis hook, and never for a "STOP" inconsistency.
hooks_say run_hooks(std::string& working, bool may_return) {
    auto& hooks = termination_types::registers().extra_output;
    hooks_say say = hooks_say::end;
    for (int32_t i = kv_list_str::list_str_size(hooks); i >= 1; --i) {
        const m_str::str item = kv_list_str::list_str_get(hooks, i);
        const std::string_view hook = fixed::trim(std::string_view(item.chars()).substr(0, 30));
        if (hook == "IsSlave") {
            if (const auto& tell_master = registered().servant_failed) tell_master(working);
        } else if (hook == "mggsen1clos" && !module_state().stop_with_text_active) {
            kv_output::kv_to_out_1(
                't', 0,
                R"(\\n %% Since you have "simulation = closure-only ;" in your Command file,\\n   will ignore the above )"
                R"(errors and continue to write\\n out SLC and Solution files you can load into Exegor..)");
            say = may_return ? hooks_say::give_back : hooks_say::closure_analysis;
        } else if (hook == "mggseqb1_sing" && may_return && working.find("LHS") != std::string::npos) {
            print_original_err_format("MGSIM", working);
            say = hooks_say::give_back;
        }
    }
    return say;
}

void report_by_type(int32_t error_type, std::optional<int32_t> iostatus, std::optional<int32_t> unit_nr,
                    std::string& working) {
    const int32_t ios = iostatus.value_or(0);
    const int32_t unit = unit_nr.value_or(0);
    switch (error_type) {
        case internal_error: {
            kvpger(0, working);
            const int32_t infun = mrunits::vars().infun;
            if (infun != 0 && units::is_open(infun)) kvpger(infun, working);
            break;
        }
        case unexpected_input: fixed::assign(working, "E-Unexpected input in non-recovery mode"); break;
        case internal_write_error: kviwer(ios, working); break;
        case end_of_file_error: kveofe(unit, working); break;
        case write_error: kvwerr(unit, ios, working); break;
        case read_error:
            // A read that first had to write pending output and could not (a full disk).
            if (units::write_failed(ios)) {
                kvwerr(unit, ios, working);
            } else {
                kvrerr(unit, ios, working);
            }
            break;
        case allocation_error: kvaerr(ios, working); break;
        case deallocation_error: kvderr(ios, working); break;
        default: break;
    }
}

// The run's standard files are left to the end of the run.
void unregister_standard_files(std::string& working) {
    int32_t unit = -1;
    char state = ' ';
    bool on = false;
    std::string name(512, ' ');
    kvsti(state, unit, working);
    termination_types::delete_file_handle(unit);
    kvdfro("?o", on, unit, name, working);
    termination_types::delete_file_handle(unit);
    kvdfro("?e", on, unit, name, working);
    termination_types::delete_file_handle(unit);
    kvlog(state, unit, working);
    termination_types::delete_file_handle(unit);
    kvrpt(on, unit, working);
    termination_types::delete_file_handle(unit);
    kvsif(on, unit, working);
    termination_types::delete_file_handle(unit);
}

void close_registered_files(std::optional<int32_t> unit_nr, std::string& working) {
    const auto& clfile = registered().close_file;
    if (!clfile) return;
    termination_types::file_termination* node = termination_types::registers().ft_start.get();
    while (node != nullptr) {
        termination_types::file_termination* next = node->next.get();
        const int32_t unit = node->unit_nr;
        const std::string_view action = fixed::trim(node->faction);
        if (action == "keep") {
            clfile(unit, "keep", working);
        } else if (action == "delete") {
            clfile(unit, "delete", working);
        } else if (action == "werr") {
            const bool failed_here = unit_nr && *unit_nr == unit;
            clfile(unit, failed_here ? "delete" : "keep", working);
            if (failed_here) kvrpwe(working);
        }
        node = next;
    }
}

// Leaves the exit with the stop flag as it was on entry, so that a run that goes on is
// not treated as stopping by every later close and report. An exit nested deeper than
// max_exit_depth ends the run at once.
class exit_frame {
public:
    exit_frame(std::string_view caller, std::string_view working) {
        kvistp(was_stopping_);
        kvsstp(true);
        if (++module_state().exit_depth > max_exit_depth) {
            print_original_err_format(caller, working);
            kvbas1_variables::vars().kvinternalerroroccurred = true;
            process_exit::exit_process(4);
        }
    }
    ~exit_frame() {
        --module_state().exit_depth;
        kvsstp(was_stopping_);
    }
    exit_frame(const exit_frame&) = delete;
    exit_frame& operator=(const exit_frame&) = delete;

private:
    bool was_stopping_ = false;
};

// Unexpected input gives the run back in recovery mode.
bool recovers(int32_t error_type, std::string& working) {
    if (error_type != unexpected_input) return false;
    bool recovery = false;
    kvrec(recovery, working);
    return recovery;
}

// With keep_text the caller's text stands after the report of its type.
[[noreturn]] void end_run(std::string_view caller, std::string& working, int32_t error_type,
                          std::optional<int32_t> iostatus, std::optional<int32_t> unit_nr, bool keep_text = false) {
    try {
        const std::string callers_text = working;
        report_by_type(error_type, iostatus, unit_nr, working);
        if (keep_text) working = callers_text;
        if (const auto& end_servants = registered().master_failed) end_servants();
        unregister_standard_files(working);
        close_registered_files(unit_nr, working);
        print_original_err_format(caller, working);
    } catch (const process_exit::exit_called&) {
        throw;  // the ending that tests install
    } catch (...) {
        end_failed_exit();
    }
    kvstop(working);
}

}  // namespace

void error_stop(std::string_view caller, std::string_view errmes, int32_t error_type,
                std::optional<int32_t> iostatus, std::optional<int32_t> unit_nr) {
    std::string working = working_text(errmes);
    exit_frame frame(caller, working);
    if (run_hooks(working, false) == hooks_say::closure_analysis) throw closure_analysis_return{};
    end_run(caller, working, error_type, iostatus, unit_nr);
}

void write_error_stop(std::string_view caller, std::string_view errmes, int32_t iostatus, int32_t unit_nr) {
    std::string working = working_text(errmes);
    exit_frame frame(caller, working);
    if (run_hooks(working, false) == hooks_say::closure_analysis) throw closure_analysis_return{};
    end_run(caller, working, write_error, iostatus, unit_nr, true);
}

void error_stop_may_return(std::string_view caller, std::string_view errmes, int32_t error_type,
                           std::optional<int32_t> iostatus, std::optional<int32_t> unit_nr) {
    std::string working = working_text(errmes);
    exit_frame frame(caller, working);
    if (run_hooks(working, true) != hooks_say::end || recovers(error_type, working)) return;
    end_run(caller, working, error_type, iostatus, unit_nr);
}

void stop_with_text(std::string_view caller, std::string_view text) {
    std::fprintf(stderr, "STOP %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
    state& s = module_state();
    // A stop met while such a stop is being handled must still end the process.
    if (s.stop_with_text_active) process_exit::exit_process(4);
    s.stop_with_text_active = true;
    error_stop(caller, "E-" + std::string(text), internal_error);
}

void print_original_err_format(std::string_view caller, std::string_view errmes) {
    const std::size_t lead = errmes.find_first_not_of(' ');
    const std::string_view text = lead == std::string_view::npos ? std::string_view() : fixed::trim(errmes.substr(lead));
    kv_output::kv_to_out_1('t', 0, " ");
    kv_output::kv_to_out('t', 0, "(ERROR RETURN FROM ROUTINE:", caller, ")");
    kv_output::kv_to_out('t', 0, "(", text, ")");
}

}  // namespace termination

void kvpger(int32_t unit, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVPGER"};
    kv_callinfo::call_frame frame(name);
    kvbas1_variables::vars().kvinternalerroroccurred = true;
    const std::string rule = "  " + std::string(56, '%');
    for (const char* line : {" ", rule.c_str(), "  A fatal error has occurred while running this program.",
                             " This is probably the result of an internal program error.",
                             " Please let the maintainers of the Korvine library know",
                             " about this error, so that they can correct it.",
                             " To do this, please send email to", "   support@korvine.example",
                             " Please keep a copy of all relevant files EXACTLY as they",
                             "  are now in case they are needed to reproduce the error.",
                             "  (Ideally ZIP them into a single ZIP file now",
                             "   and attach that ZIP file to your email.)", rule.c_str(), "  "}) {
        kv_output::kv_to_out_1('u', unit, line);
    }
}

void kvrpwe(std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVRPWE"};
    kv_callinfo::call_frame frame(name);
    kv_output::kv_to_out_1('t', 0, " ");
    kv_output::kv_to_out_1('t', 0, " ** There has been a write error. Is the disk full?? **");
    kv_output::kv_to_out_1('t', 0, " ");
}

void kvncal(std::string_view subr, std::string& errmes) {
    kv_output::kv_to_out('t', 0, R"(\\n Subroutine ')", fixed::trim(subr), "' should not be called in this setting.");
    fixed::assign(errmes, "E-Routine should not be called");
    peretm("KVNCAL", errmes);
}

void kvflsf(std::string_view thisfilename, std::string& thisfilesuffix, int32_t& lenthisfilesuffix,
            std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVFLSF"};
    kv_callinfo::call_frame frame(name);
    const std::size_t dot = thisfilename.rfind('.');
    fixed::assign(thisfilesuffix, dot == std::string_view::npos ? std::string_view() : thisfilename.substr(dot));
    lenthisfilesuffix = static_cast<int32_t>(fixed::significant_length(thisfilesuffix));
}

void kvapn(std::string& abbrev) {
    fixed::assign(abbrev, std::string(1, run_control::flags().position(2)));
}
