// The end of a run as the foundation sees it: the warning counts and termination::kvstop,
// which runs the registered end of run and ends the process with the run's exit status.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <limits>
#include <new>
#include <string_view>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/process_exit.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/termination_callbacks.h"

namespace termination {

void state::reset() { *this = state(); }

state& module_state() {
    static run_state::registered<state> s;
    return s;
}

callbacks& registered() {
    static callbacks c;
    return c;
}

namespace {

// Room for the texts the end of the run puts into the run's error text.
constexpr std::size_t min_errmes_length = 80;

int exit_status(std::string_view errmes) {
    if (kvbas1_variables::vars().kvinternalerroroccurred) return 4;
    return error_text::is_error(errmes) ? 1 : 0;
}

}  // namespace

void kvstop(std::string errmes) {
    if (errmes.size() < min_errmes_length) errmes.resize(min_errmes_length, ' ');
    try {
        if (const auto& finish = registered().end_of_run) finish(errmes);
    } catch (const process_exit::exit_called&) {
        throw;  // the ending that tests install
    } catch (...) {
        end_failed_exit();
    }
    process_exit::exit_process(exit_status(errmes));
}

void end_failed_exit() {
    bool no_memory = false;
    try {
        if (const std::exception_ptr current = std::current_exception()) std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
        no_memory = true;
    } catch (...) {
    }
    // Written without allocating: memory may be what failed.
    static constexpr char memory_report[] = "\n %% Unable to allocate sufficient memory.\n (E-Insufficient memory)\n";
    static constexpr char failure_report[] = "\n (E-The end of the run failed)\n";
    std::fflush(stdout);
    const std::string_view report = no_memory ? std::string_view(memory_report) : std::string_view(failure_report);
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, report.data(), report.size());
    if (!no_memory) kvbas1_variables::vars().kvinternalerroroccurred = true;
    process_exit::exit_process(no_memory ? 1 : 4);
}

void kvwrn(std::string_view action, int32_t counter, std::string_view wtype) {
    auto& counts = module_state().warning_count;
    if (!counts.hash_entries) counts = kv_dict_str_int::create_dict(20, "WARNINGS");
    const m_str::str type(wtype);
    const std::string_view act = fixed::trim(action);
    int64_t value = counter;
    if (act == "in") {
        if (kv_dict_str_int::dict_str_int_haskey(counts, type)) value += kv_dict_str_int::dict_str_int_get(counts, type);
    } else if (act != "st") {
        const std::string text = "Unknown argumnet in KVWRN for action: " + std::string(action);
        kv_output::kv_to_out_1('t', 0, text);
        stop_with_text("KVWRN", text);
    }
    // A count that would leave 32 bits stays at the limit.
    value = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    kv_dict_str_int::dict_str_int_set(counts, type, static_cast<int32_t>(value));
}

}  // namespace termination
