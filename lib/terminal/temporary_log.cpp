#include "terminal/temporary_log.h"

#include <unistd.h>

#include "base/clock.h"
#include "base/error_text.h"
#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/release_info.h"
#include "base/run_cleanup.h"
#include "base/run_control.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "base/units.h"
#include "files/file_suffixes.h"
#include "files/positioning.h"
#include "files/sequential_files.h"

namespace {

constexpr int32_t open_tries = 200;

// kvtmn2 reserves a free name by creating the file; the unit then gets a file of its own
// making, created exclusively in its turn, so that a file put in its place in between (by
// another run or as a link) is never opened. A lost race is one failed try.
bool open_reserved(int32_t unit, const std::string& name) {
    if (::unlink(name.c_str()) != 0) return false;
    units::open_options options;
    options.status = units::file_status::new_file;
    options.action = units::file_action::readwrite;
    if (units::open(unit, name, options) != 0) return false;
    termination_types::add_file_handle(unit, "created", "keep", name);
    return true;
}

// The temporary log is the log now: its unit, and "l" or "b" as the silent flag wants.
bool temporary_log_unit(std::string_view caller, char wanted, int32_t& unit, std::string& errmes) {
    char logch = ' ';
    kvlog(logch, unit, errmes);
    if (logch == wanted) return true;
    error_text::stop_with_errmes(caller, "E-Unexpected TLOGCH", termination::internal_error, errmes);
}

// Every numbered name was taken, most likely by the logs that failed runs keep: the run goes
// on under a name beyond them, and the user learns why the folder fills.
void crowded_folder_note(std::string_view suffix, const std::string& name) {
    const std::string s(fixed::trim(suffix));
    kv_output::kv_to_out('t', 0, "\\\\n (The temporary log names kvxx1", s, " to kvx99", s,
                         " are all taken in this folder, most likely by the logs\\\\n  of earlier runs that "
                         "ended with an error: this run's temporary log is '",
                         name, "'.\\\\n  Delete the old logs you no longer need.)");
}

}  // namespace

void write_log_banner(int32_t logun, std::string_view prognv, std::string& errmes) {
    std::string stamp = fixed::blanks(40);
    kvtdc(stamp, errmes);
    std::string release = fixed::blanks(70);
    relinf(release, errmes);
    kv_output::kv_to_out('f', logun, "\\\\n This KORVINE log file was created ", std::string(fixed::trim(stamp)),
                         " by the program\\\\n  ", std::string(fixed::trim(prognv)), "\\\\n ",
                         "which accesses some of the routines in the KORVINE software release\\\\n  ",
                         std::string(fixed::trim(release)), "\\\\n");
}

namespace temporary_log {
state& vars() {
    static run_state::registered<state> s;
    return s;
}

void keep_as_the_log(int32_t unit) {
    if (unit != 0 && vars().unit == unit) forget();
}

void forget() {
    run_cleanup::forget_file(vars().name);
    vars().reset();
}
}  // namespace temporary_log

void kvtlog(std::string_view prognv, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVTLOG"};
    kv_callinfo::call_frame frame(name);
    int32_t unit = 0;
    kvunit("new", unit, errmes);
    std::string suffix = fixed::blanks(20);
    int32_t lsuf = 0;
    kvsuf("log", suffix, lsuf, errmes);
    kvsefo(false, errmes);
    std::string fname = fixed::blanks(512);
    std::string previous = fixed::blanks(512);
    const std::string_view log_suffix = std::string_view(suffix).substr(0, static_cast<std::size_t>(lsuf));
    bool opened = false;
    int32_t number = 0;
    {
        // The name is reserved by creating the file: an interrupt waits until it is registered.
        const run_cleanup::creating stretch;
        for (int32_t attempt = 1; attempt <= open_tries && !opened; ++attempt) {
            number = take_temporary_name(log_suffix, previous, fname, errmes);
            opened = open_reserved(unit, std::string(fixed::trim(fname)));
            previous = fname;
        }
        if (opened) run_cleanup::add_file(std::string(fixed::trim(fname)));
    }
    kvsefo(true, errmes);
    if (!opened) {
        error_text::stop_with_errmes("KVTLOG", "E-Unable to open temporary log file", termination::ordinary_error,
                                     errmes);
    }
    temporary_log::vars().unit = unit;
    temporary_log::vars().name = std::string(fixed::trim(fname));
    kvslog(true, unit, "b", errmes);
    write_log_banner(unit, prognv, errmes);
    if (number > numbered_temporary_names) crowded_folder_note(log_suffix, temporary_log::vars().name);
}

void kvplog(int32_t logun, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVPLOG"};
    kv_callinfo::call_frame frame(name);
    bool silent = false;
    kvsil(silent, errmes);
    int32_t temporary = 0;
    if (!temporary_log_unit("KVPLOG", silent ? 'l' : 'b', temporary, errmes)) return;
    kvrew(temporary, errmes);
    // The whole file is copied, line by line and each line whole: the temporary log is this
    // run's own, so its end is the end of what the run wrote.
    std::string line;
    for (;;) {
        int32_t ios = units::read_line(temporary, line);
        if (ios == units::iostat_end_of_file) break;
        if (ios != 0) {
            fixed::assign(errmes, "E--READ ERROR");
            termination::error_stop("KVPLOG", errmes, termination::read_error, ios, temporary);
        }
        line.resize(fixed::significant_length(line), ' ');
        ios = units::write_line(logun, line);
        if (ios != 0) {
            fixed::assign(errmes, "E-WRITE ERROR");
            termination::error_stop("KVPLOG", errmes, termination::write_error, ios, logun);
        }
    }
    clseq(temporary, "delete", errmes);
    kvunit("end", temporary, errmes);
    temporary_log::forget();
}

void kvtlg(bool& tlogop, bool kptlog, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVTLG"};
    kv_callinfo::call_frame frame(name);
    if (tlogop) {
        int32_t temporary = 0;
        if (!temporary_log_unit("KVTLG", 'b', temporary, errmes)) return;
        if (!kptlog) {
            kvslog(false, 0, " ", errmes);
            clseq(temporary, "delete", errmes);
            kvunit("end", temporary, errmes);
        }
        tlogop = false;
        temporary_log::forget();  // deleted, or kept as the run's own log
    }
    kvlfrp(errmes);
}

void kvlfrp(std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVLFRP"};
    kv_callinfo::call_frame frame(name);
    bool stopping = false;
    kvistp(stopping);
    const bool had_error = fixed::begins_with(errmes, 'E');
    // The error trail, unless an error was there before or the run is ending anyway.
    auto failed = [&] {
        if (had_error || stopping || !fixed::begins_with(errmes, 'E')) return false;
        peret("KVLFRP");
        return true;
    };
    bool isrpt = false;
    int32_t rptun = 0;
    kvrpt(isrpt, rptun, errmes);
    if (failed() || !isrpt) return;
    char logch = 'n';
    int32_t logun = 0;
    kvlog(logch, logun, errmes);
    if (failed() || logch == 'n') return;
    kvfnrp("Log file", logun, errmes);
    failed();
}
