// Interrupting signals end a run through its clean-up (test child interrupt_run): whichever
// thread the signal reaches, the run's child is stopped and waited for, its work file, staged
// temporary and servant folder are removed, the message goes to standard error and the log,
// and the exit status is 128 + the signal number. The threads a library starts as it is loaded
// block the signals; a child starts with the signals unblocked;
// a second signal during the clean-up changes nothing; a signal still pending when the run
// ends by itself ends it as an interrupt; a signal ignored when the run started
// (SIGHUP under nohup) stays ignored.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/background_run.h"
#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::background_run;
using test_support::eventually;

struct ready_run {
    pid_t pid = 0, early_tid = 0, child = 0;
};

ready_run ready_in(const fs::path& dir) {
    ready_run r;
    if (!eventually([&] { return fs::exists(dir / "ready"); }, 30)) return r;
    std::istringstream(test_support::read_file((dir / "ready").string())) >> r.pid >> r.early_tid >> r.child;
    return r;
}

// The signals blocked in a process or thread, from its status file in /proc (all when it has gone).
unsigned long long blocked_in(const fs::path& status) {
    std::ifstream in(status);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("SigBlk:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
    }
    return ~0ull;
}

unsigned long long blocked_of(pid_t pid) { return blocked_in("/proc/" + std::to_string(pid) + "/status"); }

unsigned long long bit(int sig) { return 1ull << (sig - 1); }

std::string text_of(int sig) { return "interrupted by signal SIG" + std::string(sigabbrev_np(sig)); }

void expect_undone(const fs::path& dir, const background_run& run, int sig, pid_t child) {
    const std::string message = text_of(sig);
    EXPECT_NE(run.err().find(message), std::string::npos) << run.err();
    const std::string log = test_support::read_file((dir / "run.log").string());
    EXPECT_EQ(log.rfind("log of the run\n", 0), 0u) << log;
    EXPECT_NE(log.find(message), std::string::npos) << log;
    for (const char* gone : {"begun.part", "result.tmp", "work-ms1", "result.sl4"}) {
        EXPECT_FALSE(fs::exists(dir / gone)) << gone;
    }
    // Waited for by the run: no such process any more, not even an orphan.
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(child))) << child;
}

TEST(interrupts, signal_ends_the_run_through_its_clean_up) {
    const struct {
        int sig;
        bool to_early_thread;  // sent to the thread that does not block it
    } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false},
                 {SIGINT, true},  {SIGTERM, true},  {SIGHUP, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(sigabbrev_np(c.sig)) + (c.to_early_thread ? " to the early thread" : ""));
        const test_support::scratch_dir dir;
        background_run run(test_support::test_child(), {"interrupt_run"}, dir.path());
        ASSERT_TRUE(run.started());
        const ready_run r = ready_in(dir.path());
        ASSERT_GT(r.child, 0) << run.err();
        // The run blocks the signals; its child does not inherit that.
        EXPECT_EQ(blocked_of(r.child) & (bit(SIGINT) | bit(SIGTERM) | bit(SIGHUP)), 0u);
        if (c.to_early_thread) {
            ASSERT_EQ(::syscall(SYS_tgkill, r.pid, r.early_tid, c.sig), 0);
        } else {
            ASSERT_EQ(::kill(r.pid, c.sig), 0);
        }
        EXPECT_EQ(run.wait(), 128 + c.sig) << run.err();
        EXPECT_FALSE(run.signalled());  // ended by its own exit, after the clean-up
        expect_undone(dir.path(), run, c.sig, r.child);
    }
}

// Every thread of the run blocks the signals but the one the child started on purpose before
// the watcher: the BLAS library's pool, made as the library is loaded, as well.
TEST(interrupts, threads_the_libraries_start_block_the_signals) {
    const test_support::scratch_dir dir;
    background_run run(test_support::test_child(), {"interrupt_run"}, dir.path(), {"OPENBLAS_NUM_THREADS=4"});
    ASSERT_TRUE(run.started());
    const ready_run r = ready_in(dir.path());
    ASSERT_GT(r.child, 0) << run.err();
    int threads = 0;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(r.pid) + "/task")) {
        const pid_t tid = std::stoi(task.path().filename().string());
        ++threads;
        // SIGTERM: SIGINT and SIGHUP may have been ignored when the run started, and then stay
        // as they were in the program's own threads.
        if (tid != r.early_tid) {
            EXPECT_NE(blocked_in(task.path() / "status") & bit(SIGTERM), 0u) << "thread " << tid;
        }
    }
    // The program's thread, its watcher, the early thread and three of the BLAS pool.
    EXPECT_GE(threads, 6);
    ASSERT_EQ(::kill(r.pid, SIGTERM), 0);
    EXPECT_EQ(run.wait(), 128 + SIGTERM) << run.err();
}

TEST(interrupts, second_signal_during_the_clean_up_changes_nothing) {
    const test_support::scratch_dir dir;
    background_run run(test_support::test_child(), {"interrupt_run", "-with-deaf"}, dir.path());
    ASSERT_TRUE(run.started());
    const ready_run r = ready_in(dir.path());
    ASSERT_GT(r.child, 0) << run.err();
    ASSERT_TRUE(eventually([&] { return fs::exists(dir.path() / "deaf-ready"); }, 30));
    ASSERT_EQ(::kill(r.pid, SIGTERM), 0);
    // The clean-up has told the deaf child to stop and waits for it: interrupt again.
    ASSERT_TRUE(eventually([&] { return fs::exists(dir.path() / "term-seen"); }, 30)) << run.err();
    ::kill(r.pid, SIGINT);
    ::kill(r.pid, SIGHUP);
    EXPECT_EQ(run.wait(), 128 + SIGTERM) << run.err();
    expect_undone(dir.path(), run, SIGTERM, r.child);
    EXPECT_EQ(run.err().find(text_of(SIGINT)), std::string::npos) << run.err();
}

TEST(interrupts, signal_that_comes_as_the_run_ends_by_itself_ends_it_as_an_interrupt) {
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const test_support::scratch_dir dir;
        // With the BLAS library's pool but without a thread of the child's own that does not
        // block the signals: such a thread takes a signal from the process's queue, and the
        // moment before its handler passes it on is out of any other thread's sight.
        background_run run(test_support::test_child(), {"interrupt_run", "-then-exit"}, dir.path());
        ASSERT_TRUE(run.started());
        EXPECT_EQ(run.wait(), 128 + SIGTERM) << run.err();
        const ready_run r = ready_in(dir.path());
        ASSERT_GT(r.child, 0) << run.err();
        expect_undone(dir.path(), run, SIGTERM, r.child);
    }
}

TEST(interrupts, signal_ignored_at_the_start_stays_ignored) {
    const test_support::scratch_dir dir;
    // As nohup starts a program: SIGHUP ignored, which a child inherits.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGHUP, &ignore, &previous), 0);
    background_run run(test_support::test_child(), {"interrupt_run"}, dir.path());
    sigaction(SIGHUP, &previous, nullptr);
    ASSERT_TRUE(run.started());
    const ready_run r = ready_in(dir.path());
    ASSERT_GT(r.child, 0) << run.err();
    // Were SIGHUP taken, it would be taken first (the lower number) and end the run with 129.
    ASSERT_EQ(::kill(r.pid, SIGHUP), 0);
    ASSERT_EQ(::kill(r.pid, SIGTERM), 0);
    EXPECT_EQ(run.wait(), 128 + SIGTERM) << run.err();
    expect_undone(dir.path(), run, SIGTERM, r.child);
}

}  // namespace
