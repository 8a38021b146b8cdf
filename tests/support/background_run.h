// A program run in the background, its output in files of its directory, so that a test can
// act while it goes on (send it a signal, kill a process it started), and a wait for a
// condition polled over a generous time.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/child.h"

namespace test_support {

// A program started in the background with its output in files of its directory; with
// `own_group`, in a process group of its own (its id the program's), as a shell starts a job,
// so that a signal can go to the program and every process it started, as a terminal sends it;
// with `input_open`, its standard input a pipe that stays open and empty until the run ends (a
// program waiting at a prompt), else /dev/null; with `output`, its output in `output`.out and
// `output`.err, so that several runs can share one directory.
class background_run {
public:
    background_run(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& cwd,
                   const std::vector<std::string>& env = {}, bool own_group = false, bool input_open = false,
                   const std::string& output = "background")
        : cwd_(cwd), output_(output) {
        exec_words words(program, args, env);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = (cwd / (output + ".out")).string();
        const std::string err = (cwd / (output + ".err")).string();
        int input[2] = {-1, -1};
        if (input_open && ::pipe2(input, O_CLOEXEC) == 0) {
            posix_spawn_file_actions_adddup2(&actions, input[0], 0);
            input_ = input[1];
        } else {
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        }
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        if (own_group) {
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
            posix_spawnattr_setpgroup(&attributes, 0);
        }
        if (posix_spawn(&pid_, program.c_str(), &actions, &attributes, words.argv(), words.envp()) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (input[0] >= 0) ::close(input[0]);
    }
    background_run(const background_run&) = delete;
    background_run& operator=(const background_run&) = delete;
    ~background_run() {
        if (pid_ > 0 && !done_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Waits for the end; the exit status, or 128 + the signal number.
    int wait() {
        if (done_ || pid_ <= 0) return status_;
        int st = 0;
        while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
        }
        if (input_ >= 0) ::close(input_);
        input_ = -1;
        done_ = true;
        signalled_ = WIFSIGNALED(st);
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return status_;
    }
    // The run was ended by a signal rather than by its own exit (after wait()).
    bool signalled() const { return signalled_; }
    std::string out() const { return test_support::read_file((cwd_ / (output_ + ".out")).string()); }
    std::string err() const { return test_support::read_file((cwd_ / (output_ + ".err")).string()); }

private:
    std::filesystem::path cwd_;
    std::string output_;
    pid_t pid_ = -1;
    int input_ = -1;  // the write end of the standard input kept open
    bool done_ = false;
    bool signalled_ = false;
    int status_ = -1;
};

// Polls `ready` every 50 ms for at most `seconds`.
template <class F>
bool eventually(F ready, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace test_support
