// Runs one end-of-run scenario, named on the command line, and ends the way the
// scenario's run ends. Files are made in the current directory.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <string>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/mrunits.h"
#include "base/release_info.h"
#include "base/run_cleanup.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/termination_callbacks.h"
#include "base/termination_types.h"
#include "base/units.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/duplicate_headers.h"
#include "multistep/mslave.h"

#include "support/child_programs.h"

namespace {

// One error text of 70 blanks is shared by the helpers and the scenarios. It has file scope, so
// lambdas that capture nothing can pass it too.
std::string errmes = fixed::blanks(70);

// What the start-up sequence does before any work.
void start() {
    kvscmp(errmes);
    kvsstp(false);
    termination::kvwrn("st", 0);
    char policy = 'd';
    char occurrence = 'n';
    kvdphs("s", policy, occurrence, 0, errmes);
    int32_t unit = 0;
    // The unit pool is begun here, before new_file asks it for a unit with "new".
    kvunit("begin", unit, errmes);
    auto& v = kvbas1_variables::vars();
    kvielaps(v.runstartyear, v.runstartdayno, v.runstartsecondsno, errmes);
}

// A pool unit with a new text file holding one line.
int32_t new_file(const std::string& name) {
    // The unit goes in as 0 and is given its number by the pool; the same number is then opened,
    // written and returned to the caller still open.
    int32_t unit = 0;
    kvunit("new", unit, errmes);
    int32_t acrecl = 0;
    bool openok = false;
    opseq(unit, name, "new", "formatted", 0, acrecl, openok, errmes);
    if (!openok) {
        std::fprintf(stderr, "cannot open %s\n", name.c_str());
        // A failed open ends the process here, so callers can use the unit without a check. An
        // unknown scenario gives status 99 as well; the text on stderr tells the two apart.
        std::exit(99);
    }
    units::write_line(unit, "content of " + name);
    return unit;
}

// Leaves a line in the output as proof that control came back, together with the stop flag at that
// moment: report_return("error_stop") writes "returned from error_stop, stopping" or "returned
// from error_stop, not stopping".
void report_return(const char* what) {
    bool stopping = true;
    kvistp(stopping);
    kv_output::kv_to_out_1('t', 0, std::string("returned from ") + what + (stopping ? ", stopping" : ", not stopping"));
}

// A missing argument becomes an empty text, so scenarios that need no parameters can be started
// without them. Those that turn a parameter into a number do need it, since std::stoi throws on an
// empty or blank text.
std::string arg(int argc, char** argv, int i) { return i < argc ? argv[i] : ""; }

}  // namespace

int child_programs::termination_run(int argc, char** argv) {
    // The start-up comes before the scenario is even looked up, so all scenarios begin from the
    // same state.
    start();
    const std::string p1 = arg(argc, argv, 2);
    // Error texts are passed at a declared length, as the library's callers do.
    const std::string p2 = fixed::make(arg(argc, argv, 3), 70);
    const std::string p3 = arg(argc, argv, 4);
    // The lambdas take p1, p2 and p3 by reference, which holds because they are called before this
    // function returns. A scenario is expected to end the process itself; coming back from one is
    // reported at the end.
    const std::map<std::string, std::function<void()>> scenarios{
        // error_stop with the type, error text and status of the command line.
        {"fatal",
         [&] {
             // The order on the command line is type, text, status, while error_stop takes the
             // text first. The open unit is handed over as the one the error belongs to.
             const int32_t unit = new_file("data.txt");
             termination::error_stop("MYSUB", p2, std::stoi(p1), std::stoi(p3), unit);
         }},
        {"no_warnings", [] { termination::kvstop(fixed::blanks(70)); }},
        // The warning counts were never made.
        {"never_counted",
         [] {
             // The start-up has already made this state through kvwrn("st", 0), so it must be
             // dropped again to get a run without counts.
             termination::module_state().reset();
             termination::kvstop(fixed::blanks(70));
         }},
        {"warnings",
         [&] {
             // The counts are 2 without a name, 1 under "data" and 0 under "other", so a group
             // with nothing to count is handed in too.
             termination::kvwrn("in", 2);
             termination::kvwrn("in", 1, "data");
             termination::kvwrn("in", 0, "other");
             termination::kvstop(p1);
         }},
        {"error_text", [&] { termination::kvstop(p1); }},
        {"hook",
         [&] {
             // The parameter names the handling to switch on. Whether the next call comes back
             // depends on it; if it does, the flag is reported and the blank kvstop ends the run.
             termination_types::activate_error_handling(p1);
             termination::error_stop_may_return("MYSUB", p2, termination::ordinary_error);
             report_return("error_stop");
             termination::kvstop(fixed::blanks(70));
         }},
        {"exit_throws",
         [&] {
             // A file the run made for itself, which a failed run must not leave.
             units::close(new_file("undone.txt"), units::close_mode::keep);
             // The file was closed with keep, so it is still on disk at this point and its removal
             // is left to the clean-up.
             run_cleanup::add_file("undone.txt");
             // The parameter picks the step of the exit that throws; with another word the
             // registered steps stay as they are. The "memory" case throws std::bad_alloc, which a
             // handler for std::runtime_error would not catch.
             auto& steps = termination::registered();
             if (p1 == "servants") steps.master_failed = [] { throw std::runtime_error("cannot end the servants"); };
             if (p1 == "memory") steps.master_failed = [] { throw std::bad_alloc(); };
             if (p1 == "end") steps.end_of_run = [](std::string&) { throw std::runtime_error("cannot end the run"); };
             termination::error_stop("MYSUB", "E-first failure", termination::ordinary_error);
         }},
        {"hook_cannot_return",
         [&] {
             termination_types::activate_error_handling(p1);
             try {
                 // This form has no ordinary way back to its caller, so the return comes as an
                 // exception. Without the catch it would leave the scenario and the kvstop below
                 // would not be reached.
                 termination::error_stop("MYSUB", p2, termination::ordinary_error);
             } catch (const termination::closure_analysis_return&) {
                 report_return("the closure set-up");
             }
             termination::kvstop(fixed::blanks(70));
         }},
        {"servant_fatal",
         [] {
             auto& m = mslave::vars();
             m.isslave = true;
             fixed::assign(m.thisslave_masterstopfile, "master-stop");
             fixed::assign(m.thisslavefinishedfile, "servant-finished.ms0");
             // Both handlings are active for the first error, which uses the form that may return.
             // Before the second error only "mggsen1clos" is switched off, so that one is met as a
             // plain servant.
             termination_types::activate_error_handling("IsSlave");
             termination_types::activate_error_handling("mggsen1clos");
             termination::error_stop_may_return("MYSUB", "E-servant failed", termination::ordinary_error);
             report_return("error_stop");
             termination_types::deactivate_error_handling("mggsen1clos");
             termination::error_stop("MYSUB", "E-servant failed again", termination::ordinary_error);
         }},
        {"servant_unwritable",
         [] {
             auto& m = mslave::vars();
             m.isslave = true;
             // Nothing here makes the folder no-such-dir, so the finished file cannot be created
             // when the servant ends.
             fixed::assign(m.thisslavefinishedfile, "no-such-dir/servant-finished.ms0");
             termination::kvstop(fixed::blanks(70));
         }},
        {"recovery",
         [&] {
             // Only the word "on" turns recovery on; another word, or none, turns it off.
             kvsrec(p1 == "on", errmes);
             termination::error_stop_may_return("ASK", fixed::make("E-bad answer", 70),
                                                termination::unexpected_input);
             report_return("error_stop");
             termination::kvstop(fixed::blanks(70));
         }},
        {"registered_files",
         [] {
             // The unit number is dropped on purpose: this file gets no action of its own, unlike
             // the three below.
             new_file("kept.txt");
             const int32_t gone = new_file("gone.txt");
             const int32_t failed = new_file("failed.txt");
             const int32_t other = new_file("other.txt");
             termination_types::set_file_handle(gone, "output", "delete");
             termination_types::set_file_handle(failed, "output", "werr");
             termination_types::set_file_handle(other, "output", "werr");
             // Two files carry "werr", but only one of them is named as the failing unit, so the
             // two can be told apart after the stop.
             termination::error_stop("WRITER", "E-Cannot go on", termination::ordinary_error, 28, failed);
         }},
        {"outcome_files",
         [&] {
             std::string name = fixed::blanks(512);
             bool on = true;
             int32_t on_success = new_file("on-success.txt");
             fixed::assign(name, "on-success.txt");
             kvdfro("so", on, on_success, name, errmes);
             int32_t on_error = new_file("on-error.txt");
             fixed::assign(name, "on-error.txt");
             kvdfro("se", on, on_error, name, errmes);
             // Both files are registered by now, one under "so" and one under "se"; the text given
             // here decides which outcome the run has.
             termination::kvstop(p1);
         }},
        {"log_only",
         [&] {
             const int32_t log = new_file("run.log");
             // This takes the unit out of the table of handles without closing it, as the next
             // call makes it the log and a line is written after that.
             termination_types::delete_file_handle(log);
             kvslog(true, log, "l", errmes);
             kv_output::kv_to_out_1('t', 0, "before the end");
             termination::kvstop(p1);
         }},
        {"report_file",
         [&] {
             const int32_t report = new_file("run.rpt");
             termination_types::delete_file_handle(report);
             kvsrpt(true, report, errmes);
             auto& v = kvbas1_variables::vars();
             // The path is set by hand, so what reads it gets the same text wherever the program
             // lies.
             v.programfullpathnameknown = true;
             fixed::assign(v.programfullpathname, "/opt/model/prog");
             // kvstop ends the run, so the line below is reached only with an error text. There p2
             // is the error type: std::stoi stops at the blanks that pad it to 70, so "2" still
             // gives 2.
             if (p1.empty()) termination::kvstop(fixed::blanks(70));
             termination::error_stop("MYSUB", p1, std::stoi(p2));
         }},
        {"information_file",
         [] {
             mrunits::vars().infun = new_file("run.inf");
             termination::error_stop("MYSUB", "E-broken", termination::internal_error);
         }},
        {"temporary_copy",
         [] {
             int32_t unit = new_file("copy.tmp");
             std::string undesc = fixed::blanks(6);
             kvuni2("tempcopy", unit, undesc, errmes);
             termination::kvstop(fixed::blanks(70));
         }},
        {"stop_with_text", [] { termination::stop_with_text("LISTS", "list index out of range"); }},
        {"stop_while_stopping",
         [] {
             // The flag is set by hand, so the call below finds a stop with text already under
             // way.
             termination::module_state().stop_with_text_active = true;
             termination::stop_with_text("LISTS", "second fault");
         }},
        {"looping_exit",
         [] {
             // A registered unit outside the pool cannot be closed: every exit fails again.
             units::open(7, "stray.txt", {units::file_status::replace});
             termination_types::add_file_handle(7, "stray", "keep", "stray.txt");
             termination::error_stop("MYSUB", "E-first failure", termination::ordinary_error);
         }},
        {"bad_warning_action", [] { termination::kvwrn("up", 1); }},
    };
    // With no scenario named the lookup is for an empty text, which is no key, and the run ends as
    // for an unknown name.
    const auto it = scenarios.find(arg(argc, argv, 1));
    if (it == scenarios.end()) {
        std::fprintf(stderr, "unknown scenario\n");
        return 99;
    }
    it->second();
    std::fprintf(stderr, "scenario did not end the run\n");
    // A status other than 99 keeps a scenario that came back apart from one that was not found.
    return 98;
}
