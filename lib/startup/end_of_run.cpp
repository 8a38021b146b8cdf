#include "startup/end_of_run.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/clock.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/new_results.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "base/units.h"
#include "files/open_file.h"
#include "files/result_files.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/duplicate_headers.h"
#include "multistep/mslave.h"
#include "runfiles/run_files.h"
#include "tables/run_options.h"
#include "rungekutta/rk_output.h"
#include "startup/command_line_log.h"
#include "statements/arithmetic_checks.h"
#include "terminal/temporary_log.h"

namespace end_of_run {
namespace {

using termination::error_stop;
using termination::kvwrn;
using termination::module_state;
using termination::ordinary_error;
using termination::state;
using termination::write_error;

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

void arithmetic_notices(std::string& errmes) {
    bool isprob = false;
    std::string description(128, ' ');
    kvaprb(true, isprob, description, errmes);
    rk_output_interface(0, false);
    const auto& v = kvbas1_variables::vars();
    if (isprob) {
        say(v.arithmeticproblemfatal ? "%% Have encountered the arithmetic problem:"
                                     : "%%WARNING. Have encountered the arithmetic problem:");
        say(std::string(fixed::trim(description)));
        if (!error_text::is_error(errmes)) {
            fixed::assign(errmes, v.arithmeticproblemfatal ? "E-Arithmetic problem" : "W-Arithmetic problem");
        }
    }
    const int32_t count = v.numberarithmeticproblemsfound;
    if (v.arithmeticproblemfatal || count <= 0) return;
    say(" ");
    kv_output::kv_to_out('t', 0, " %%WARNING. There have been ", m_str::str_from_int(count), " arithmetic problems.");
    if (count <= 20) {
        say(R"( Search for "arithmetic problem" in your LOG file to see them.)");
    } else {
        say(R"( Search for "arithmetic problem" in your LOG file )");
        say("  to see the first 20 of these.");
    }
    if (!error_text::is_error(errmes)) {
        kvwrn("in", 1);
        fixed::assign(errmes, "W-Have been arithmetic problems");
    }
}

void close_input_files(std::string& errmes) {
    char sti = 'n';
    int32_t unit = 0;
    kvsti(sti, unit, errmes);
    if (sti != 'n') clseq(unit, "keep", errmes);

    bool sif = false;
    kvsif(sif, unit, errmes);
    if (sif) {
        // Not said of a Stored-input file that the end of the run does not keep (it says why).
        if (command_line_log::kept_at_end(units::file_name(unit))) kviefn(0, unit, "Inputs are stored on file", errmes);
        clseq(unit, "keep", errmes);
    }
}

// The files to delete by outcome: "?o" after a run without error, "?e" after an error.
void delete_by_outcome(std::string_view query, std::string& errmes) {
    bool active = false;
    int32_t unit = 0;
    std::string name(512, ' ');
    kvdfro(query, active, unit, name, errmes);
    if (!active) return;
    const bool delete_it = (query == "?o") != error_text::is_error(errmes);
    if (!delete_it) return clseq(unit, "keep", errmes);
    say(" ");
    say(query == "?o" ? "(Ran ok so deleting specified file)" : "(Ran with error so deleting specified file)");
    kv_output::kv_to_out('t', 0, "(Specified file is ", name);
    clseq(unit, "delete", errmes);
}

void warning_summary(std::string_view errmes) {
    auto& counts = module_state().warning_count;
    if (!counts.hash_entries) return;
    std::vector<kv_dict_str_int::str_int_key_val> items;
    kv_dict_str_int::dict_str_int_items(counts, items);
    if (items.empty()) return;
    if (items.size() == 1 && items[0].val == 0) {
        // A failed run has not completed, with or without warnings.
        if (!error_text::is_error(errmes)) say(R"( (The program has completed without warnings.)\\n)");
        return;
    }
    for (const auto& item : items) {
        if (item.val == 1) {
            kv_output::kv_to_out('t', 0, " (There was 1 ", item.key, " warning.)");
        } else if (item.val != 0) {
            kv_output::kv_to_out('t', 0, " (There were ", m_str::str_from_int(item.val), " ", item.key, " warnings.)");
        }
    }
    say(" (If you have a LOG file, search for '%%W' to see them.)");
    if (!fixed::begins_with(errmes, 'W')) return;
    say(" (The last was:");
    const std::string_view rest = errmes.size() > 2 ? fixed::trim(errmes.substr(2)) : std::string_view();
    std::string line = "  '" + std::string(rest.empty() ? " " : rest) + "')";
    if (line.size() > 75) line.resize(75);
    say(line);
}

void close_temporary_copies(std::string& errmes) {
    const auto& v = kvbas1_variables::vars();
    for (int32_t i = 0; i < kvbas1_variables::pool_size; ++i) {
        if (v.istempcopyopen[i] == 'y' && units::is_open(v.kvunitnumber[i])) clseq(v.kvunitnumber[i], "delete", errmes);
    }
}

// `kept` false: the log is not kept (a log named on the command line that was refused), so
// the terminal is not told that output went to it.
void close_log(char logch, int32_t logun, bool silent, bool kept, std::string& errmes) {
    if (logch != 'l' && logch != 'b') return;
    kvslog(false, logun, "n", errmes);
    // A run that fails while its log is still the temporary one leaves no temporary file,
    // unless KLG asked to keep that file as the run's log.
    if (logun == temporary_log::vars().unit) {
        const bool remove = fixed::begins_with(errmes, 'E') && !temporary_log::vars().kept;
        if (remove) clseq(logun, "delete", errmes);
        temporary_log::forget();
        if (remove) return;
    }
    std::string stamp(40, ' ');
    kvtdc(stamp, errmes);
    std::string line = "  This run ended " + std::string(fixed::trim(stamp));
    if (line.size() > 75) line.resize(75);
    kv_output::kv_to_out_1('f', logun, line);
    // A log that some output could not reach (a full disk, a size limit) is not called whole.
    if (!silent && kept) {
        kviefn(0, logun,
               units::output_lost(logun) ? "Only part of the output has been written to log file"
                                         : "Output has also been written to log file",
               errmes);
    }
    const bool had_error = error_text::is_error(errmes);
    clseq(logun, "keep", errmes);
    // The results took their names before the log's last lines failed to reach it.
    if (!had_error && error_text::is_error(errmes) && results_published()) {
        say(" (The results of this run were complete before the error and are kept.)");
    }
}

void report_file(std::string& errmes) {
    bool isrpt = false;
    int32_t unit = 0;
    kvrpt(isrpt, unit, errmes);
    if (!isrpt) return;
    const auto& v = kvbas1_variables::vars();
    auto line = [unit](std::string text) {
        if (text.size() > 1024) text.resize(1024);
        kv_output::kv_to_out_1('f', unit, text);
    };
    if (v.programfullpathnameknown) {
        line("Full path name of EXE known = yes");
        line("Full path name of EXE = " + std::string(fixed::trim(v.programfullpathname)));
    } else {
        line("Full path name of EXE known = no");
    }
    if (v.currentdirectoryknown) {
        line("Current directory known = yes");
        line("CurrentDirectory = " + std::string(fixed::trim(v.currentdirectory)));
    } else {
        line("Current directory known = no");
    }
    line(v.kvinternalerroroccurred ? "Internal error = yes" : "Internal error = no");
    if (error_text::is_error(errmes)) {
        line("Status = error");
        line("Error = " + errmes);
    } else {
        line("Status = ok");
    }
    clseq(unit, "keep", errmes);
}

// Failures here do not change the run's error text.
void close_remaining_files(std::string_view errmes) {
    termination_types::file_termination* node = termination_types::registers().ft_start.get();
    while (node != nullptr) {
        termination_types::file_termination* next = node->next.get();
        if (units::is_open(node->unit_nr)) {
            std::string own(errmes);
            clfile(node->unit_nr, "keep", own);
        }
        node = next;
    }
}

void servant_finished_file(std::string& errmes) {
    state& s = module_state();
    // Marked before the attempt: a failure here starts a nested end of run, which must
    // not try the file again.
    if (!mslave::vars().isslave || s.finished_file_attempted) return;
    s.finished_file_attempted = true;
    // Written whole under a temporary name and renamed, so that the master, which tests only
    // for its existence, sees it after everything else the servant wrote.
    if (mslave::write_finished_file() != 0 && !error_text::is_error(errmes)) {
        error_stop("WriteSlaveFinishFile", "E-Could not open Servant Finished file", ordinary_error);
    }
}

}  // namespace

namespace {

// A new Equations file written in full is kept after an error: its matrix helps to find what
// made the run fail.
void keep_equations_file() {
    // Only an Equations file this run wrote is staged, not one it read.
    if (run_files::vars().mglg1.kpeqs) {
        keep_after_error(mgbas1::vars().eqsfil, "it holds the left-hand side of the first step");
    }
}

}  // namespace

void finish(std::string& errmes) {
    char dupfat = ' ';
    char dupocc = ' ';
    kvdphs("m", dupfat, dupocc, 0, errmes);
    arithmetic_notices(errmes);
    close_input_files(errmes);
    delete_by_outcome("?o", errmes);
    delete_by_outcome("?e", errmes);
    // The run is complete: its results take their names, before a servant tells its master.
    if (!error_text::is_error(errmes) && !kvbas1_variables::vars().kvinternalerroroccurred) publish_results(errmes);
    if (error_text::is_error(errmes)) {
        rk_keep_accuracy_file();
        keep_equations_file();
        new_results::remove_created_files();
    }

    char logch = 'n';
    int32_t logun = 0;
    bool silent = false;
    kvlog(logch, logun, errmes);
    kvsil(silent, errmes);
    if (!silent && logch == 'l') kvslog(true, logun, "b", errmes);
    const bool log_kept = command_line_log::settle_at_end(errmes);

    say(" ");
    say(error_text::is_error(errmes) ? " (The program terminated with an error.)" : " (The program has completed without error.)");
    // A verdict that comes after the results took their names (accuracy, the equations, the
    // shock check) fails the run and leaves them to be looked at.
    if (error_text::is_error(errmes) && results_published()) {
        say(" (The results of this run were complete before the error and are kept.)");
    }
    warning_summary(errmes);
    // A nested end of run finds the counts already destroyed.
    auto& counts = module_state().warning_count;
    if (counts.hash_entries) kv_dict_str_int::dict_str_int_destroy(counts);

    close_temporary_copies(errmes);
    const auto& v = kvbas1_variables::vars();
    kvrelaps(" Total elapsed time is:", " ", " ", " ", v.runstartyear, v.runstartdayno, v.runstartsecondsno, errmes);
    close_log(logch, logun, silent, log_kept, errmes);
    report_file(errmes);
    close_remaining_files(errmes);
    servant_finished_file(errmes);
}

}  // namespace end_of_run
