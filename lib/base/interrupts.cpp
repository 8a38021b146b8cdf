#include "base/interrupts.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string_view>
#include <system_error>
#include <thread>

#include "base/run_cleanup.h"
#include "base/run_lock.h"

namespace interrupts {
namespace {

// The interrupting signals, lowest number first (the first of several pending is the one taken).
constexpr int interrupting_signals[] = {SIGHUP, SIGINT, SIGTERM};

// Where the process stands: running; ending by its own exit; ended by an interrupt.
enum : int { running, ending, interrupted };

// Plain data set once by install() before any other thread uses it, and atomics: nothing
// here is destroyed while the process ends, so the watcher may run during its exit.
std::atomic<bool> installed{false};
std::atomic<int> where{running};
sigset_t interrupting;
sigset_t start_mask;
pthread_t watcher_thread;
// Where the watcher waits for the signals: it sees one come without taking it.
int signal_descriptor = -1;
// The last signal passed to the watcher by a thread that does not block the signals.
std::atomic<int> passed_signal{0};
// SIGPIPE had its default action when the program started.
bool pipe_default_at_start = false;
// The program's own mask while the shared libraries start.
sigset_t mask_before_libraries;

// A descriptor of the run's log, a copy of the run's own kept at one number (a later log
// replaces the file behind it), written to while log_on.
std::atomic<int> log_descriptor{-1};
std::atomic<bool> log_on{false};

std::string_view name_of(int sig) {
    switch (sig) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "signal";
    }
}

void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a terminal that has gone (SIGHUP), a full disk: nothing more to do
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

[[noreturn]] void end_interrupted_run(int sig) {
    run_cleanup::undo_run_at_exit();
    run_lock::release();
    const std::string text = "\n %% The run was interrupted by signal " + std::string(name_of(sig)) +
                             " and has stopped.\n    Its servants are stopped and the files it had begun removed.\n";
    write_all(STDERR_FILENO, text);
    if (log_on) write_all(log_descriptor, text);
    ::_exit(128 + sig);
}

// The first interrupting signal blocked and pending in the calling thread or the process, else
// the one passed to the watcher; 0 for none.
int signal_come() {
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    for (int sig : interrupting_signals) {
        if (sigismember(&interrupting, sig) == 1 && sigismember(&pending, sig) == 1) return sig;
    }
    return passed_signal;
}

// A signal that has come is claimed (running -> interrupted) before it is taken, by the watcher
// or by the run's own ending, whichever is first: the other sees it pending, or sees the claim.
// A second signal while the run is being undone stays blocked and pending: it is dropped as
// the process ends, so the clean-up always finishes.
void watch() {
    pollfd waiting{signal_descriptor, POLLIN, 0};
    int come = ::poll(&waiting, 1, -1);
    while (come < 0 && errno == EINTR) come = ::poll(&waiting, 1, -1);
    int expected = running;
    if (come > 0 && where.compare_exchange_strong(expected, interrupted)) {
        signalfd_siginfo taken{};
        const bool read = ::read(signal_descriptor, &taken, sizeof taken) == static_cast<ssize_t>(sizeof taken);
        end_interrupted_run(read ? static_cast<int>(taken.ssi_signo) : signal_come());
    }
    // Ending by its own exit: the run has done its clean-up or is complete. The thread stays,
    // so that a handler may still pass it a signal, which then changes nothing.
    for (;;) ::pause();
}

// Runs in a thread that was started before install() and does not block the signals: passes
// the signal to the watcher. pthread_kill is async-signal-safe.
void pass_to_watcher(int sig) {
    const int saved = errno;
    passed_signal = sig;
    ::pthread_kill(watcher_thread, sig);
    errno = saved;
}

// The signals of a crash, and their handler where the program has none of its own: the run
// undone, then the signal's default action (the handler is installed for one delivery).
constexpr int crash_signals[] = {SIGILL, SIGABRT, SIGFPE, SIGSEGV, SIGBUS};

void end_crashed_run(int sig) {
    undo_after_crash();
    ::raise(sig);
}

void handle_crashes() {
    struct sigaction action {};
    action.sa_handler = end_crashed_run;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int sig : crash_signals) {
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) sigaction(sig, &action, nullptr);
    }
}

}  // namespace

void undo_after_crash() {
    run_cleanup::undo_run_after_crash();
    run_lock::release_after_crash();
}

void block_while_libraries_start() {
    sigset_t all;
    sigemptyset(&all);
    for (int sig : interrupting_signals) sigaddset(&all, sig);
    pthread_sigmask(SIG_BLOCK, &all, &mask_before_libraries);
}

void unblock_after_libraries_start() { pthread_sigmask(SIG_SETMASK, &mask_before_libraries, nullptr); }

void install() {
    bool expected = false;
    if (!installed.compare_exchange_strong(expected, true)) return;
    // A write past the file-size limit (ulimit -f) then fails with EFBIG and is reported as
    // any write that finds no room, instead of the signal ending the run with nothing said
    // and its files left behind.
    ::signal(SIGXFSZ, SIG_IGN);
    // A screen that is a closed pipe (output piped to a program that has ended) makes a write
    // to it fail instead of ending the run: the run goes on, its screen output dropped, and
    // the log keeps it. A child gets the signal back as the program found it.
    struct sigaction pipe_at_start {};
    pipe_default_at_start = sigaction(SIGPIPE, nullptr, &pipe_at_start) == 0 && pipe_at_start.sa_handler == SIG_DFL;
    ::signal(SIGPIPE, SIG_IGN);
    handle_crashes();
    // A signal the program was started with ignored (SIGHUP under nohup, SIGINT for a job
    // that a script put in the background) stays ignored.
    sigemptyset(&interrupting);
    for (int sig : interrupting_signals) {
        struct sigaction at_start {};
        if (sigaction(sig, nullptr, &at_start) == 0 && at_start.sa_handler != SIG_IGN) sigaddset(&interrupting, sig);
    }
    pthread_sigmask(SIG_BLOCK, &interrupting, &start_mask);
    if (sigisemptyset(&interrupting)) return;
    signal_descriptor = ::signalfd(-1, &interrupting, SFD_CLOEXEC);
    try {
        if (signal_descriptor < 0) throw std::system_error(errno, std::generic_category());
        std::thread watcher(watch);
        watcher_thread = watcher.native_handle();
        watcher.detach();
    } catch (const std::system_error&) {
        // No descriptor or no thread to be had: the signals keep their usual effect.
        if (signal_descriptor >= 0) ::close(signal_descriptor);
        signal_descriptor = -1;
        pthread_sigmask(SIG_SETMASK, &start_mask, nullptr);
        sigemptyset(&interrupting);
        return;
    }
    struct sigaction action {};
    action.sa_handler = pass_to_watcher;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : interrupting_signals) {
        if (sigismember(&interrupting, sig) == 1) sigaction(sig, &action, nullptr);
    }
}

void ending_by_itself() {
    if (!installed) return;
    if (where == ending) return;
    // An interrupt that has come but that the watcher has not taken yet (a busy machine may not
    // have run it) wins as well: a run ended by Ctrl-C reports the interrupt, even where the
    // same signal has just ended one of its servants and so its own ending.
    const int sig = signal_come();
    int expected = running;
    if (sig > 0) {
        if (where.compare_exchange_strong(expected, interrupted)) end_interrupted_run(sig);
    } else if (where.compare_exchange_strong(expected, ending)) {
        return;
    }
    if (expected == ending) return;
    // The watcher is undoing the run and ends the process when it is done.
    for (;;) ::pause();
}

void give_start_mask(posix_spawnattr_t& attributes) {
    if (!installed) return;
    short flags = 0;
    posix_spawnattr_getflags(&attributes, &flags);
    posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
    posix_spawnattr_setsigmask(&attributes, &start_mask);
    sigset_t to_default;
    sigemptyset(&to_default);
    if (pipe_default_at_start) sigaddset(&to_default, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &to_default);
}

void follow_log(int descriptor) {
    if (!installed) return;
    log_on = false;
    // A copy that shares the log's position: the message goes after what the run has written,
    // and the run's own later writes go after the message instead of over it.
    const int fd = descriptor < 0 ? -1 : ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return;
    if (log_descriptor < 0) {
        log_descriptor = fd;
    } else {
        ::dup3(fd, log_descriptor, O_CLOEXEC);
        ::close(fd);
    }
    log_on = true;
}

}  // namespace interrupts
