// The fatal-error exit, the end of a run and the warning counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/kv_dict_str_int.h"

namespace termination {

// Error types of error_stop.
constexpr int32_t internal_error = 15300;        // banner, exit status 4
constexpr int32_t ordinary_error = 15500;
// A stop that the design types as internal but that input reaches (a damaged file, a limit, a
// switch): it ends as the user's error, status 1. tools/internal_stops.py lists such stops
// beside the internal ones, each with what reaches it.
constexpr int32_t reached_by_input = ordinary_error;
constexpr int32_t unexpected_input = 17000;      // returns in recovery mode
constexpr int32_t internal_write_error = 23200;
constexpr int32_t end_of_file_error = 23500;
constexpr int32_t write_error = 23600;
constexpr int32_t read_error = 23700;
constexpr int32_t allocation_error = 24200;
constexpr int32_t deallocation_error = 24300;

// Module state of the end of a run.
struct state {
    kv_dict_str_int::dict_str_int warning_count;  // "WARNINGS": warning type -> count
    int32_t exit_depth = 0;                       // error_stop calls in progress
    bool stop_with_text_active = false;
    bool finished_file_attempted = false;         // the servant finished file was tried
    void reset();
};
state& module_state();

// What error_stop throws while the hook "mggsen1clos" is active: the closure set-up of a
// run that only analyses its closure gives the run back to the code that set the hook,
// which goes on to write its files. It is no std::exception, so that no handler of
// failures takes it on the way.
struct closure_analysis_return {};

// The one way a run ends in error: reports by error type, closes the registered files and
// ends the process through kvstop. The servant hook "IsSlave" runs; under the hook
// "mggsen1clos" it prints the closure-analysis notice and throws closure_analysis_return
// instead of ending the run; "mggseqb1_sing" acts only through error_stop_may_return.
// Unexpected input ends here only where the caller knows that recovery mode is off.
[[noreturn]] void error_stop(std::string_view caller, std::string_view errmes, int32_t error_type,
                             std::optional<int32_t> iostatus = std::nullopt,
                             std::optional<int32_t> unit_nr = std::nullopt);

// error_stop of a write error (type write_error) whose own text ends the run in place of
// the general "E-WRITE ERROR" of the write-error report.
[[noreturn]] void write_error_stop(std::string_view caller, std::string_view errmes, int32_t iostatus,
                                   int32_t unit_nr);

// The fatal exit at the few places that may go on after an error, and the only form whose
// callers check afterwards. Returns under the error hooks "mggsen1clos" and
// "mggseqb1_sing" (text containing "LHS") and for unexpected input in recovery mode;
// otherwise it is error_stop.
void error_stop_may_return(std::string_view caller, std::string_view errmes, int32_t error_type,
                           std::optional<int32_t> iostatus = std::nullopt,
                           std::optional<int32_t> unit_nr = std::nullopt);

// The standard error form: a blank line, "(ERROR RETURN FROM ROUTINE:<caller>)", "(<errmes>)".
void print_original_err_format(std::string_view caller, std::string_view errmes);

// Ends every run: closing notices, standard files, status line, warning summary,
// elapsed time, report file, servant finished file, exit status 0, 1 or 4.
[[noreturn]] void kvstop(std::string errmes);

// Called in a handler of an exception thrown by the fatal exit's or the end of the run's own
// steps: ends the process at once, undoing the run once (exit_process), with a last line
// and exit status 4, or the memory report and status 1 when memory ran out. The exception
// would otherwise start the exit again from the handler of escaping exceptions, or leave
// through std::terminate without undoing the run.
[[noreturn]] void end_failed_exit();

// Warning counts per type: action "in" adds counter, "st" sets it.
void kvwrn(std::string_view action, int32_t counter, std::string_view wtype = "general");

// An inconsistency that the original design ends with "STOP <text>" and exit status 0:
// writes "STOP " and the text to standard error, then ends through error_stop as an
// internal error, so the exit status is never 0. The error hooks cannot make it return.
[[noreturn]] void stop_with_text(std::string_view caller, std::string_view text);

}  // namespace termination

// Small routines of the fatal-error family.
void kvpger(int32_t unit, std::string& errmes);
void kvrpwe(std::string& errmes);
void kvncal(std::string_view subr, std::string& errmes);
void kvflsf(std::string_view thisfilename, std::string& thisfilesuffix, int32_t& lenthisfilesuffix,
            std::string& errmes);
void kvapn(std::string& abbrev);
