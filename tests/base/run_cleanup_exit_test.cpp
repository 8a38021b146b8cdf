// The clean-up registry as an interrupt's thread uses it: a process started (or a file
// created) and registered in one step is stopped (removed) by the undo; after the undo for the process's end, nothing more is
// started and whatever the run's thread registers is undone at once. An interrupt while the
// results take their names puts every earlier file back.
#include "base/run_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/child.h"
#include "support/scratch_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

pid_t start_sleeper() {
    char program[] = "/bin/sleep";
    char seconds[] = "60";
    char* argv[] = {program, seconds, nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) return -1;
    return pid;
}

// True when pid is no child of this process any more (it was waited for).
bool collected(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) < 0 && errno == ECHILD;
}

class run_cleanup_exit : public ::testing::Test {
protected:
    void SetUp() override { run_cleanup::reset(); }
    void TearDown() override { run_cleanup::reset(); }
    test_support::scratch_dir dir;
};

TEST_F(run_cleanup_exit, started_process_is_stopped_by_the_undo) {
    const pid_t pid = run_cleanup::start_process(start_sleeper);
    ASSERT_GT(pid, 0);
    run_cleanup::undo_run();
    EXPECT_TRUE(collected(pid));
    // The registry stays open after a plain undo.
    const pid_t again = run_cleanup::start_process(start_sleeper);
    ASSERT_GT(again, 0);
    run_cleanup::forget_process(again);
    ::kill(again, SIGKILL);
    ::waitpid(again, nullptr, 0);
}

// A file created and registered in one step is removed by the undo; after the undo at exit
// nothing is created.
TEST_F(run_cleanup_exit, created_file_is_removed_by_the_undo_and_none_is_made_after_it) {
    const auto make = [&](std::string& path) {
        path = dir.file("made.part");
        std::ofstream(path) << "begun";
        return 3;  // any descriptor: the registry only looks at its sign
    };
    std::string path;
    EXPECT_EQ(run_cleanup::create_file(make, path), 3);
    EXPECT_TRUE(fs::exists(path));
    run_cleanup::undo_run_at_exit();
    EXPECT_FALSE(fs::exists(path));

    bool called = false;
    std::string late;
    EXPECT_EQ(run_cleanup::create_file(
                  [&](std::string& p) {
                      called = true;
                      return make(p);
                  },
                  late),
              -1);
    EXPECT_FALSE(called);
    EXPECT_EQ(errno, ECANCELED);
}

// A file created and then registered in two steps, inside a creation stretch: the undo at exit
// from another thread waits for the stretch, so the file is registered (and removed) before the
// undo returns and the process could end.
TEST_F(run_cleanup_exit, the_undo_at_exit_waits_for_a_file_being_created) {
    const std::string path = dir.file("being-made.uc5");
    std::atomic<bool> undone{false};
    std::thread undo;
    {
        const run_cleanup::creating stretch;
        undo = std::thread([&] {
            run_cleanup::undo_run_at_exit();
            undone = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(undone);
        std::ofstream(path) << "begun";
        run_cleanup::add_file(path);
    }
    undo.join();
    EXPECT_TRUE(undone);
    EXPECT_FALSE(fs::exists(path));
}

// Halfway through a set of results taking their names: one earlier file set aside and its name
// given the new file, one free name given its new file. The undo puts the earlier file back and
// takes the new one away; after it, nothing more is set aside.
TEST_F(run_cleanup_exit, the_undo_puts_back_the_earlier_files_of_results_being_renamed) {
    const std::string earlier = dir.file("run.sl4"), fresh = dir.file("run-out.har");
    std::ofstream(earlier) << "earlier";
    std::string backup;
    ASSERT_GE(run_cleanup::create_file(
                  [&](std::string& path) {
                      path = dir.file(".run.sl4.keep");
                      std::ofstream(path) << "";
                      return 3;
                  },
                  backup),
              0);
    ASSERT_EQ(run_cleanup::set_aside(earlier, backup), 0);
    EXPECT_FALSE(fs::exists(earlier));
    std::ofstream(earlier) << "new";
    ASSERT_EQ(run_cleanup::set_aside(fresh, ""), 0);
    std::ofstream(fresh) << "new";

    run_cleanup::undo_run_at_exit();
    EXPECT_EQ(test_support::read_file(earlier), "earlier");
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_EQ(run_cleanup::set_aside(earlier, dir.file(".late.keep")), ECANCELED);
    EXPECT_EQ(test_support::read_file(earlier), "earlier") << "nothing set aside after the undo";
}

TEST_F(run_cleanup_exit, after_the_undo_at_exit_nothing_stays) {
    const std::string before = dir.file("before.part");
    std::ofstream(before) << "begun";
    run_cleanup::add_file(before);
    const pid_t running = run_cleanup::start_process(start_sleeper);
    ASSERT_GT(running, 0);

    run_cleanup::undo_run_at_exit();
    EXPECT_FALSE(fs::exists(before));
    EXPECT_TRUE(collected(running));

    bool called = false;
    EXPECT_EQ(run_cleanup::start_process([&] {
                  called = true;
                  return start_sleeper();
              }),
              -1);
    EXPECT_FALSE(called);

    const std::string file = dir.file("late.part"), staged = dir.file("late.tmp"), folder = dir.file("late-ms1");
    std::ofstream(file) << "late";
    std::ofstream(staged) << "late";
    fs::create_directories(fs::path(folder) / "inner");
    std::ofstream(fs::path(folder) / "inner" / "servant-log.ms0") << "late";
    run_cleanup::add_file(file);
    run_cleanup::add_staged(staged, dir.file("late.sl4"));
    run_cleanup::add_directory(folder);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(staged));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(run_cleanup::staged_files().empty());

    // A new run in the same process (tests) starts with the registry open.
    run_cleanup::reset();
    const pid_t fresh = run_cleanup::start_process(start_sleeper);
    EXPECT_GT(fresh, 0);
    run_cleanup::undo_run();
    EXPECT_TRUE(collected(fresh));
}

}  // namespace
