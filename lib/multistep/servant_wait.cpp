/*
 * Lets a master follow the servants in its three slots through small files and process states, and
 * end them when the run fails. mgmwsf waits for the servants in turn, and each poll calls mgmsse,
 * which reads the stop files of all marked servants, not just the one waited for. On a stop file
 * mgmsse appends the log through mgaslf, clears the mark and tells the others through mgcssf; a
 * servant sees that in mgslst. They share mslave_methods::vars(), where doingkmstslbyslave marks
 * servants still to be dealt with and slaveprocesshandle keeps a process id until it is collected.
 */
#include "multistep/servant_wait.h"

#include <signal.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/os_services.h"
#include "base/run_cleanup.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "multistep/mslave.h"
#include "multistep/servant_directories.h"
#include "statements/arithmetic_checks.h"

namespace servant_wait {

settings_block& settings() {
    static run_state::registered<settings_block> s;
    return s;
}

}  // namespace servant_wait

namespace {

namespace fs = std::filesystem;
using kv_output::say;

std::string time_stamp() {
    std::string stamp(40, ' ');
    std::string errmes(80, ' ');
    kvtdc(stamp, errmes);
    return std::string(fixed::trim(stamp));
}

// Control does not come back from here, so the code after a failed check relies on the check
// having held. The text goes into errmes first because error_stop is given errmes, not text.
[[noreturn]] void stop(std::string_view caller, std::string& errmes, std::string_view text) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, termination::ordinary_error);
}

void must_be_master(std::string_view caller, std::string& errmes) {
    if (!mslave::vars().ismaster) stop(caller, errmes, "E-Non-master should not call this routine");
}

std::string path_of(const std::string& name) { return std::string(fixed::trim(name)); }

// Servant i has been waited for (or is no child of this run any more): nothing left to stop.
void collected(std::size_t i) {
    // The process id is handed to forget_process before the slot is zeroed, since the slot is its
    // only source here. A zero slot then means that there is no process to wait for or to kill.
    mslave_methods::module& m = mslave_methods::vars();
    run_cleanup::forget_process(static_cast<pid_t>(m.slaveprocesshandle[i]));
    m.slaveprocesshandle[i] = 0;
}

bool exists(const std::string& name) {
    // With an error code the test does not throw on a file system error: a path that cannot be
    // examined counts as absent, and so does a directory of that name.
    std::error_code ec;
    return fs::is_regular_file(fs::path(path_of(name)), ec);
}

}  // namespace

void mgcssf(int32_t thiskmstsl, std::string& /*errmes*/) {
    const std::string& file = mslave_methods::vars().slavestopfile[mslave_methods::slot(thiskmstsl)];
    if (mslave_methods::write_protocol_file(file, "slave-stop") != 0) {
        say(" %% Could not write the servant stop file ", path_of(file), ".");
    }
}

void mgaslf(int32_t thiskmstsl, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGASLF"};
    kv_callinfo::call_frame frame(name);
    must_be_master("MGASLF", errmes);
    // The unit is tested before any heading is printed, so a run without a log file shows nothing
    // of the servant's log.
    const int32_t unit = servant_wait::settings().log_unit;
    if (unit == 0) return;
    const std::string k = std::to_string(thiskmstsl);
    say("Appending servant log from KMSTSL=", k, " to master log file");
    say("\\\\n &&& SERVANT LOG && Begin servant log file for multi-step calculation number ", k, ".\\\\n");
    kvaptf(unit, mslave_methods::vars().slavelogfile[mslave_methods::slot(thiskmstsl)], errmes);
    say("\\\\n &&& SERVANT LOG && End of servant log file for multi-step calculation number ", k, ".\\\\n");
}

// Looks once, without waiting, at the stop files of all three slots. mastermuststop is set to true
// here but never to false, and a true value is acted on below, so the caller must pass it in as
// false, as mgmwsf does with a new local for each poll.
void mgmsse(int32_t /*nmstsl*/, bool autac0, bool& mastermuststop, std::string& stopreason,
            std::string& masterjumpsto, bool& contsi, bool& rtsiok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGMSSE"};
    kv_callinfo::call_frame frame(name);
    must_be_master("MGMSSE", errmes);
    mslave_methods::module& m = mslave_methods::vars();
    bool servant_fatal = false;
    for (int32_t k = 1; k <= 3; ++k) {
        const std::size_t i = mslave_methods::slot(k);
        if (!m.doingkmstslbyslave[i] || !exists(m.masterstopfile[i])) continue;
        mastermuststop = true;
        // The servant renames the file into place whole, so what exists is complete.
        std::ifstream in(path_of(m.masterstopfile[i]));
        // The file was found just above, so a failure to open it is an error and not a servant
        // without a message.
        if (!in) stop("MGMSSE", errmes, "E-Unable to open Master Stop file");
        std::string line;
        if (!std::getline(in, line)) {
            fixed::assign(errmes, "E-Master Stop file is empty");
            termination::error_stop("MGMSSE", errmes, termination::end_of_file_error);
        }
        // Only the first line counts, cut to 70 characters. A file with no line at all ends the
        // run as an end-of-file error, while a blank first line gets as far as the unexpected word
        // below.
        if (line.size() > 70) line.resize(70);
        const std::string ks = std::to_string(k);
        if (fixed::trim(line) == "outrange") {
            say("\\\\n %% Servant running KMSTSL=", ks, " has encountered \\\\n     Coefficient out of range, so must stop.");
            // A fatal error outranks a coefficient out of range: if servant 1 reports an E line
            // and servant 2 "outrange", the reason stays "fatal"; in the opposite order "fatal"
            // replaces "outrange".
            if (!servant_fatal) fixed::assign(stopreason, "outrange");
        } else if (fixed::begins_with(line, 'E')) {
            say("\\\\n %% Servant running KMSTSL=", ks, " has had fatal error\\\\n    so must stop.\\\\n");
            fixed::assign(stopreason, "fatal");
            servant_fatal = true;
        } else {
            stop("MGMSSE", errmes, "E-Unexpected word in stop file: " + line);
        }
        mgaslf(k, errmes);
        // The mark is cleared before the loop below, so that this servant is not told to stop, and
        // so that neither the next poll nor mgmwsf appends its log a second time.
        m.doingkmstslbyslave[i] = false;
        for (int32_t j = 1; j <= 3; ++j) {
            if (!m.doingkmstslbyslave[mslave_methods::slot(j)]) continue;
            say("Master telling servant ", std::to_string(j), " to stop ASAP");
            mgcssf(j, errmes);
        }
    }
    // The fatal stop waits until all three slots have been read, so that the log of each servant
    // with a stop file is in the master's log before the run ends.
    if (servant_fatal) stop("MGMSSE", errmes, "E-Stopping because a servant has stopped with fatal error");
    if (mastermuststop) {
        if (fixed::trim(stopreason) != "outrange") {
            stop("MGMSSE", errmes, "E-Unexpected StopReason:" + std::string(fixed::trim(stopreason)));
        }
        // Going on after "outrange" is accepted only with autac0 true. The caller then gets contsi
        // and rtsiok as false and the place to go on from in masterjumpsto.
        if (!autac0) stop("MGMSSE", errmes, "E-Expect AUTAC0 true here");
        contsi = false;
        rtsiok = false;
        fixed::assign(masterjumpsto, "8260");
    }
}

// Takes the servants in order of k, so one that finishes early is dealt with when its turn comes.
// There are three slots, and a larger nmstsl is cut to 3. A stop request found in one poll is kept
// in the caller's arguments, and the wait goes on until the finished file appears.
void mgmwsf(int32_t nmstsl, bool autac0, bool repmastservelapsed, bool& mastermuststop,
            std::string& stopreason, std::string& masterjumpsto, bool& contsi, bool& rtsiok,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGMWSF"};
    kv_callinfo::call_frame frame(name);
    mslave_methods::module& m = mslave_methods::vars();
    const servant_wait::settings_block& s = servant_wait::settings();
    for (int32_t k = 1; k <= nmstsl && k <= 3; ++k) {
        const std::size_t i = mslave_methods::slot(k);
        if (!m.doingkmstslbyslave[i]) continue;
        const std::string ks = std::to_string(k);
        int32_t misses = 0;
        bool first = true;
        bool finished_at_first = false;
        // Filled only when the first poll finds the servant unfinished; the elapsed time below is
        // reported under the same conditions, so zeros are never taken for a start time.
        std::array<int32_t, 3> started{};  // year, day and second the wait began
        for (;; first = false) {
            // New for each poll: a later poll that finds no stop file leaves the decision already
            // copied to the caller as it was.
            bool localstop = false;
            std::string localreason(70, ' ');
            std::string localjump(10, ' ');
            // The finished file first: a servant writes its stop file before it, so a servant
            // found finished has its stop file read too.
            const bool finished = mslave_methods::kvisslavejobfinished(k, errmes);
            mgmsse(nmstsl, autac0, localstop, localreason, localjump, contsi, rtsiok, errmes);
            if (localstop) {
                mastermuststop = true;
                fixed::assign(stopreason, localreason);
                fixed::assign(masterjumpsto, localjump);
            }
            if (finished) {
                finished_at_first = first;
                break;
            }
            if (first) {
                say(" [Waiting for multi-step calculation ", ks, " to finish.]");
                say(" [Started waiting ", time_stamp(), " ]");
                if (repmastservelapsed) kvielaps(started[0], started[1], started[2], errmes);
            }
            // A servant that died (killed, crashed) writes no finished file: its own process
            // tells the master, through waitpid on the child, asked without waiting so that
            // the polls keep their period.
            int32_t exitcode = 0;
            // The finished file is tested again after the process is seen to have ended, because
            // the servant may have written it and exited since the test at the top of the loop.
            // Such a servant is not reported as crashed; a later poll finds it finished.
            if (kvjobs::kvisjobdone(m.slavethreadhandle[i], m.slaveprocesshandle[i], 0, exitcode, errmes) &&
                !mslave_methods::kvisslavejobfinished(k, errmes)) {
                collected(i);
                say("\\\\n %% Sorry, it seems that the servant running multi-step calculation ", ks,
                    "\\\\n   has terminated abnormally.");
                say(" [Perhaps a run-time error in the program stopped it (exit status ", std::to_string(exitcode), ").]");
                stop("MGMWSF", errmes, "E-Servant job has terminated abnormally");
            }
            // Misses add up over the whole wait and are not reset when the running file is seen.
            // With miss_limit at 10, ten misses are tolerated and the eleventh stops the run.
            if (!mslave_methods::isslavejobrunning(k, errmes) && ++misses > s.miss_limit) {
                say("\\\\n %% Sorry, it seems that the servant to run KMSTSL=", ks, " did not\\\\n    actually run.");
                say(" [Perhaps a run-time error in the program stopped it.]");
                stop("MGMWSF", errmes, "E-Servant job did not actually run");
            }
            kvjobs::kvsleep(s.poll_ms);
        }
        // The finished file is the servant's last act: collect its process, which only has to
        // end (on a loaded machine that can take longer than a query's wait), so that no
        // servant outlives the master.
        if (m.slaveprocesshandle[i] > 0) {
            int32_t exitcode = 0;
            // When the process has not ended within the time allowed, its id stays in the slot,
            // where end_servants_of_failed_master can still find it.
            if (kvjobs::kvisjobdone(m.slavethreadhandle[i], m.slaveprocesshandle[i], s.exit_after_finish_ms, exitcode,
                                    errmes)) {
                collected(i);
            }
        }
        // The mark is already gone if mgmsse read this servant's stop file during the wait; its
        // log has then been appended, and a second copy is avoided by leaving here.
        if (!m.doingkmstslbyslave[i]) continue;
        m.doingkmstslbyslave[i] = false;
        if (finished_at_first) {
            say(" [Servant doing multi-step calculation ", ks, " has already finished.]");
        } else {
            say(" [Waiting finished ", time_stamp(), " ]");
            if (repmastservelapsed) {
                kvrelaps(" Elapsed time for this wait is:", "", "", "", started[0], started[1], started[2], errmes);
            }
        }
        mgaslf(k, errmes);
    }
}

bool mgslst(std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSLST"};
    kv_callinfo::call_frame frame(name);
    if (!mslave::vars().isslave) stop("MGSLST", errmes, "E-Non-servant should not call this routine");
    const std::string& file = mslave_methods::vars().thisslave_slavestopfile;
    if (!exists(file)) return false;
    std::error_code ec;
    // Deleting the file makes the request count once: the next call returns false unless the
    // master writes it again. A failed deletion is ignored, and the answer is still true.
    fs::remove(fs::path(path_of(file)), ec);
    say(" [Servant running KMSTSL=", std::to_string(mslave::vars().thisslavekmstsl),
        " has been told to stop by the master program.]");
    return true;
}

namespace servant_wait {

void end_servants_of_failed_master() {
    if (!mslave::vars().ismaster) return;
    mslave_methods::module& m = mslave_methods::vars();
    for (int32_t k = 1; k <= 3; ++k) {
        const std::size_t i = mslave_methods::slot(k);
        // Either sign is enough: mgmsse clears the mark of a servant whose process may still be
        // running, and then only the process id shows that there is something to stop.
        if (m.doingkmstslbyslave[i] || m.slaveprocesshandle[i] > 0) {
            mslave_methods::write_protocol_file(m.slavestopfile[i], "slave-stop");
        }
    }
    const auto alive = [&m](std::size_t i) {
        const pid_t pid = static_cast<pid_t>(m.slaveprocesshandle[i]);
        if (pid <= 0) return false;
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        // waitpid gives 0 while the child runs. An interrupted call says nothing about the child,
        // so it counts as alive and is asked about again; other errors, such as no such child,
        // count as ended.
        if (r == 0 || (r < 0 && errno == EINTR)) return true;
        collected(i);  // ended (or not ours)
        return false;
    };
    const auto any_alive = [&] {
        bool any = false;
        // alive(i) stands before any in the test so that it is called for all three slots; the
        // other way round, the first live servant would keep the later ones from being collected
        // in this round.
        for (std::size_t i = 0; i < 3; ++i) any = alive(i) || any;
        return any;
    };
    constexpr int32_t poll_ms = 50;
    // Only the sleeps are counted: 20000 ms in steps of 50 gives at most 400 of them. With a grace
    // time of 0 the servants are asked about once and the killing follows directly.
    for (int32_t waited = 0; any_alive() && waited < settings().fatal_grace_ms; waited += poll_ms) {
        kvjobs::kvsleep(poll_ms);
    }
    // A servant deaf to its stop file is not left computing for a master that has gone.
    for (std::size_t i = 0; i < 3; ++i) {
        const pid_t pid = static_cast<pid_t>(m.slaveprocesshandle[i]);
        if (pid <= 0) continue;
        ::kill(pid, SIGKILL);
        int status = 0;
        // After the kill the wait blocks until the child is collected, and is repeated when a
        // signal interrupts it, so that no writer is left in a work directory when the directories
        // are removed below.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        collected(i);
    }
    m.doingkmstslbyslave = {false, false, false};
    if (mgdebg::is_on(124)) return;
    for (int32_t k = 1; k <= 3; ++k) {
        // Only a directory this run made: a refused one of the user's keeps its files.
        if (!m.dokmstslbyslave[mslave_methods::slot(k)] || !m.workdirmade[mslave_methods::slot(k)]) continue;
        // Takes the error text of the deletion, which is not shown.
        std::string quiet(70, ' ');
        mslave_methods::masterdeleteslaveworkfiles(k, quiet);
    }
}

}  // namespace servant_wait
