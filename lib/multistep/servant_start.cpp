/*
 * Starts one servant as a child process and waits until it reports that it is running; a failed
 * launch or a servant that never gets going ends the run. The argument list is built from the
 * program path, any leading arguments in the settings, the servant's own switches and the master's
 * words that affect the job. The process number is stored in the mslave_methods tables before the
 * wait begins. The settings block supplies the program, the delays and the retry limit.
 */
#include "multistep/servant_start.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <set>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/interrupts.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "base/os_services.h"
#include "base/run_cleanup.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "multistep/servant_directories.h"

// Handed to posix_spawn as it stands, so the servant inherits the master's environment.
extern char** environ;

namespace servant_start {

settings_block& settings() {
    static run_state::registered<settings_block> s;
    return s;
}

// For servant 2 and work directory /tmp/w the first word is -servant2=/tmp/w. The words go to the
// new process without a shell, so blanks inside the path need no quoting.
std::vector<std::string> servant_arguments(int32_t k, std::string_view workdir, bool aa, bool tr) {
    std::vector<std::string> args{"-servant" + std::to_string(k) + "=" + std::string(fixed::trim(workdir))};
    if (aa) args.emplace_back("-aa");
    if (tr) args.emplace_back("-tr");
    return args;
}

// Picks the words to pass on, unchanged and in their original order, duplicates included. The -aa
// and -tr switches are not among the keys because servant_arguments adds them.
std::vector<std::string> job_words(const std::vector<std::string>& words) {
    static const std::set<std::string, std::less<>> keys{"meth", "steps", "msc", "si", "ap",
                                                         "af", "ac", "nrp", "m28", "deb"};
    std::vector<std::string> taken;
    for (const std::string& w : words) {
        if (!w.starts_with('-')) continue;
        const std::size_t eq = w.find('=');
        std::string key = w.substr(1, eq == std::string::npos ? std::string::npos : eq - 1);
        // Case is ignored only for words with a value: -STEPS=4 gives the key steps and is taken,
        // while a bare -DEB keeps its capitals, matches nothing and is dropped.
        if (eq != std::string::npos) {
            std::ranges::transform(key, key.begin(), [](unsigned char c) { return std::tolower(c); });
        }
        // Accepts p followed by exactly one digit, so -p1=x goes through and -p12=x does not.
        const bool parameter = key.size() == 2 && key[0] == 'p' && key[1] >= '0' && key[1] <= '9';
        if (parameter || keys.contains(key)) taken.push_back(w);
    }
    return taken;
}

// The caller supplies the program name as the first word of argv. The program is opened by the
// path given, with no search of PATH. Returns the process number, or -1 with errno set.
int32_t spawn_program(const std::string& program, const std::vector<std::string>& argv) {
    std::vector<char*> words;
    words.reserve(argv.size() + 1);
    // The pointers refer to the strings in argv, which must stay unchanged until the spawn call
    // returns; the null pointer added after them marks the end of the list.
    for (const std::string& a : argv) words.push_back(const_cast<char*>(a.c_str()));
    words.push_back(nullptr);
    // The servant reads nothing from the master's terminal and writes its report to its own
    // log; its error output stays the master's.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The servant gets the signal mask this program started with: it installs its own watcher.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    interrupts::give_start_mask(attributes);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, words.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error code instead of setting errno. It is stored after the two
    // destroy calls so that they cannot overwrite it.
    if (rc != 0) {
        errno = rc;
        return -1;
    }
    return static_cast<int32_t>(pid);
}

}  // namespace servant_start

namespace {

std::string time_stamp() {
    std::string stamp(40, ' ');
    // A local message text keeps the clock call from changing the caller's errmes.
    std::string errmes(80, ' ');
    kvtdc(stamp, errmes);
    return std::string(fixed::trim(stamp));
}

}  // namespace

void mgstsl(int32_t thiskmstsl, int32_t /*visibility*/, bool automaticaccuracysetcommandline,
            bool ludectransposesetcommandline, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSTSL"};
    kv_callinfo::call_frame frame(name);
    mslave_methods::module& m = mslave_methods::vars();
    const std::size_t i = mslave_methods::slot(thiskmstsl);
    const servant_start::settings_block& s = servant_start::settings();
    const std::string k = std::to_string(thiskmstsl);

    // Without a program in the settings the servant is another run of this same executable, so its
    // full path must be known.
    std::string program = s.program;
    if (program.empty()) {
        std::string path(512, ' ');
        bool fullok = false;
        bool relativeok = false;
        kvjobs::kvgetprogrampathname(path, fullok, relativeok);
        if (!fullok || fixed::is_blank(path)) {
            fixed::assign(errmes, "E-Expect to know full path name of this program");
            termination::error_stop("MGSTSL", errmes, termination::ordinary_error);
        }
        program = std::string(fixed::trim(path));
    }
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), s.leading_args.begin(), s.leading_args.end());
    const std::vector<std::string> own = servant_start::servant_arguments(
        thiskmstsl, m.slaveworkdir[i], automaticaccuracysetcommandline, ludectransposesetcommandline);
    argv.insert(argv.end(), own.begin(), own.end());
    // The servant reads the master's Command file; the master's words that change what that
    // file asks for, and its debug switches, go with it, so that the servant computes the
    // master's job as the master would.
    const auto& kv = kvbas1_variables::vars();
    std::vector<std::string> words;
    for (int32_t w = 0; w < kv.pgnumotherwordscommandline; ++w) {
        words.emplace_back(fixed::trim(kv.pgotherwordscommandline.at(static_cast<std::size_t>(w))));
    }
    const std::vector<std::string> job = servant_start::job_words(words);
    argv.insert(argv.end(), job.begin(), job.end());

    if (mgdebg::is_on(205)) {
        kv_output::kv_to_out('t', 0, " [Before starting servant to do multi-step calculation ", k,
                             " ,\\\\n   master started waiting ", time_stamp(), ".]");
    }
    if (mgdebg::is_on(240)) kv_output::kv_to_out('t', 0, " ", time_stamp(), " -- starting servant [MGSTSL]");
    kvjobs::kvsleep(s.before_launch_ms);
    if (mgdebg::is_on(202)) {
        std::string line;
        for (const std::string& a : argv) line += (line.empty() ? "" : " ") + a;
        kv_output::kv_to_out('t', 0, " Command for starting servant doing multi-step calculation ", k,
                             " is:\\\\n  ", line);
    }

    // Registered as it starts, so that an interrupt or a failure of this run stops it.
    const int32_t pid = run_cleanup::start_process([&] { return servant_start::spawn_program(program, argv); });
    if (pid <= 0) {
        kv_output::kv_to_out('t', 0, " %% Did not launch servant to do multi-step calculation ", k, ".");
        fixed::assign(errmes, "E-Unable to launch servant job");
        termination::error_stop("MGSTSL", errmes, termination::ordinary_error);
    }
    // Stored before the wait because the later steps of the master identify the servant by this
    // handle.
    m.slaveprocesshandle[i] = pid;
    m.slavethreadhandle[i] = 0;
    kv_output::kv_to_out('t', 0, " [Servant to do multi-step calculation ", k, " started ", time_stamp(), ".]");

    // Each round sleeps before it looks, so a servant found running at the first look leaves
    // retries at 0. With max_retries 3 the fourth unsuccessful look gives up, after four sleeps of
    // retry_ms.
    int32_t retries = 0;
    for (;;) {
        kvjobs::kvsleep(s.retry_ms);
        if (mslave_methods::isslavejobrunning(thiskmstsl, errmes)) break;
        // A servant that ended before it ran (a bad argument, a crash) will never run.
        // The child is looked at, not collected: the master's wait collects it later.
        siginfo_t info{};
        // With WNOHANG, waitid also returns 0 when the child has not ended, and si_pid then stays
        // 0; comparing it with pid tells the two cases apart.
        const bool ended = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                           info.si_pid == pid;
        // The servant may have reported itself and ended between the first look and waitid, so an
        // ended child is looked at once more before it counts as never started.
        if ((ended && !mslave_methods::isslavejobrunning(thiskmstsl, errmes)) || ++retries > s.max_retries) {
            kv_output::kv_to_out('t', 0, "\\\\n %% Sorry. It seems that the servant to do multi-step calculation ", k,
                                 "\\\\n    did not start running.\\\\n");
            kv_output::kv_to_out_1('t', 0, " [Perhaps a run-time error in the program stopped it.]");
            fixed::assign(errmes, "E-Servant did not start running");
            termination::error_stop("MGSTSL", errmes, termination::ordinary_error);
        }
    }
    if (mgdebg::is_on(205)) {
        kv_output::kv_to_out('t', 0, " [After starting servant to do multi-step calculation ", k,
                             " ,\\\\n   master stopped waiting ", time_stamp(), ". (NumReTries=",
                             std::to_string(retries), ".)]");
    }
}
