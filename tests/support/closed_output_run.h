// A program run with its standard output a pipe that the reader closes early, as
// `program | head -1` does: the reader takes the first lines and goes, and every later write
// of the program finds the pipe closed. Standard error is read in full.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/directory_listing.h"
#include "support/scratch_dir.h"

namespace test_support {

struct closed_output_result {
    int exit_status = -1;  // the exit status, or 128 + the signal number
    bool signalled = false;
    std::string first_lines;  // what was read before the pipe was closed
    std::string err;
};

inline closed_output_result run_with_output_closed(const std::string& program, const std::vector<std::string>& args,
                                                   const std::string& cwd, const std::vector<std::string>& env = {},
                                                   int lines_read = 1) {
    closed_output_result r;
    exec_words words(program, args, env);
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return r;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return r;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    // The child starts with SIGPIPE at its default, as a shell starts a pipeline.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &pipe_signal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, program.c_str(), &actions, &attributes, words.argv(), words.envp()) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    char c = 0;
    for (int lines = 0; started && lines < lines_read && ::read(out[0], &c, 1) == 1;) {
        r.first_lines.push_back(c);
        if (c == '\n') ++lines;
    }
    ::close(out[0]);
    char buffer[4096];
    for (ssize_t n; started && (n = ::read(err[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        r.err.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(err[0]);
    if (!started) return r;
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    r.signalled = WIFSIGNALED(st);
    r.exit_status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

// Runs `program -cmf <cmf>` twice in a fresh folder holding `inputs`, its screen closed after
// the first line each time: each run completes (its log, `log`, says so) and the folder then
// holds exactly `left` (the inputs, the results and a folder tmp, the run's TEMP, empty), so
// that nothing stops the next run.
inline void expect_runs_complete_with_screen_closed(const std::string& program, const std::vector<std::string>& inputs,
                                                    const std::string& cmf, const std::string& log,
                                                    const std::string& left) {
    namespace fs = std::filesystem;
    scratch_dir dir;
    for (const std::string& f : inputs) fs::copy_file(f, dir.path() / fs::path(f).filename());
    fs::create_directories(dir.path() / "tmp");
    const std::vector<std::string> env = {"TEMP=" + (dir.path() / "tmp").string()};
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const auto r = run_with_output_closed(program, {"-cmf", cmf}, dir.str(), env);
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_FALSE(r.signalled);
        EXPECT_FALSE(r.first_lines.empty());
        const std::string kept = read_file(dir.file(log));
        EXPECT_NE(kept.find("The program has completed without error."), std::string::npos) << kept;
        std::string names;
        for (const auto& entry : listing(dir.path())) names += entry.first + " ";
        EXPECT_EQ(names, left);
    }
}

}  // namespace test_support
