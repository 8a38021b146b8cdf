// A run that waits to be interrupted: `interrupt_run` starts a thread that does not block the
// interrupting signals (as a thread that some library started before the run would), installs the
// interrupt watcher, begins what an interrupt must undo (a work file, a staged temporary, a
// servant folder, a child process registered as it starts) with run.log as its log, writes
// "ready" (its pid, the early thread's id, the child's pid) and waits. `interrupt_run -deaf`
// is the child of the second form: it notes a SIGTERM in the file "term-seen" and goes on,
// so that only a kill ends it. `interrupt_run -then-exit` starts no such thread, sends itself
// SIGTERM once ready and at once ends by its own exit with status 1, before the watcher can
// have run.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "base/interrupts.h"
#include "base/process_exit.h"
#include "base/run_cleanup.h"
#include "support/child_programs.h"

extern char** environ;

namespace {

void note_term(int) {
    const int fd = ::open("term-seen", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

[[noreturn]] void wait_for_ever() {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

[[noreturn]] void deaf() {
    struct sigaction action {};
    action.sa_handler = note_term;
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    std::ofstream("deaf-ready") << "ready\n";
    wait_for_ever();
}

pid_t start_child(const std::string& self, bool deaf_child) {
    return run_cleanup::start_process([&] {
        std::string sleeper = "/bin/sleep", seconds = "60", name = "interrupt_run", word = "-deaf", me = self;
        char* sleep_argv[] = {sleeper.data(), seconds.data(), nullptr};
        char* deaf_argv[] = {me.data(), name.data(), word.data(), nullptr};
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        interrupts::give_start_mask(attributes);
        pid_t pid = -1;
        const int rc = deaf_child ? posix_spawn(&pid, me.c_str(), nullptr, &attributes, deaf_argv, environ)
                                  : posix_spawn(&pid, sleeper.c_str(), nullptr, &attributes, sleep_argv, environ);
        posix_spawnattr_destroy(&attributes);
        return rc == 0 ? pid : -1;
    });
}

}  // namespace

int child_programs::interrupt_run(int argc, char** argv) {
    const bool deaf_child = argc > 1 && std::string(argv[1]) == "-deaf";
    if (deaf_child) deaf();
    const bool with_deaf_child = argc > 1 && std::string(argv[1]) == "-with-deaf";
    const bool then_exit = argc > 1 && std::string(argv[1]) == "-then-exit";

    std::atomic<long> early_tid{0};
    if (!then_exit) {
        std::thread early([&] {
            early_tid = ::syscall(SYS_gettid);
            wait_for_ever();
        });
        early.detach();
        while (early_tid == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    interrupts::install();
    // The log as the run holds it: open, positioned after what it has written.
    const int log = ::open("run.log", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (log < 0 || ::write(log, "log of the run\n", 15) != 15) return 2;
    interrupts::follow_log(log);

    std::ofstream("begun.part") << "half a result";
    run_cleanup::add_file("begun.part");
    std::ofstream("result.tmp") << "half a result";
    run_cleanup::add_staged("result.tmp", "result.sl4");
    std::filesystem::create_directory("work-ms1");
    std::ofstream("work-ms1/servant-log.ms0") << "servant";
    run_cleanup::add_directory("work-ms1");
    const pid_t child = start_child(std::filesystem::read_symlink("/proc/self/exe").string(), with_deaf_child);
    if (child <= 0) return 2;

    std::ofstream("ready.part") << ::getpid() << ' ' << early_tid << ' ' << child << '\n';
    std::filesystem::rename("ready.part", "ready");
    if (then_exit) {
        ::kill(::getpid(), SIGTERM);
        process_exit::exit_process(1);
    }
    wait_for_ever();
}
