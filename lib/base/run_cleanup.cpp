#include "base/run_cleanup.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "base/run_state.h"

namespace run_cleanup {
namespace {

// Time a servant is given to end after SIGTERM before it is killed.
constexpr auto process_grace = std::chrono::milliseconds(2000);
constexpr auto process_poll = std::chrono::milliseconds(10);
// The longest an interrupt's undo waits for a file being created and registered.
constexpr auto creation_wait = std::chrono::milliseconds(1000);

struct registry {
    std::mutex lock;
    std::vector<staged_file> staged;
    std::vector<staged_file> set_aside;  // the backup as `temporary`
    std::vector<std::string> files;
    std::vector<std::string> directories;
    std::vector<pid_t> processes;
    bool closed = false;  // undone for a process about to end: nothing more is kept
    // The results undone for the process's end. The run's own thread may go on until the
    // process ends: a result's name keeps leading to its removed temporary, so that nothing
    // reaches (rewrites, deletes) the earlier file of that name.
    std::vector<staged_file> undone;
    int creating = 0;     // stretches of `creating` alive
    std::condition_variable created;
};

// Not run state of one run alone: an interrupt reads it from another thread, so it is never
// destroyed (the process may end while that thread still holds it).
registry& reg() {
    static registry* r = [] {
        run_state::register_reset([](void*) { reset(); }, nullptr);
        return new registry;
    }();
    return *r;
}

// The stretches of `creating` alive in this thread: one begun inside another is covered by the
// outer one, which the undo waits for.
thread_local int stretch_depth = 0;

template <class T>
void erase_value(std::vector<T>& v, const T& value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

void stop_processes(const std::vector<pid_t>& processes) {
    for (const pid_t pid : processes) kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + process_grace;
    for (const pid_t pid : processes) {
        for (;;) {
            int status = 0;
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid || (done < 0 && errno != EINTR)) break;
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(pid, SIGKILL);
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                break;
            }
            std::this_thread::sleep_for(process_poll);
        }
    }
}

void remove_file(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

void remove_directory(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// The earlier files back at their names; a name that was free loses its new file (never a
// folder of the name).
void put_back(std::vector<staged_file>& set_aside) {
    for (const staged_file& f : set_aside) {
        if (f.temporary.empty()) {
            ::unlink(f.final_name.c_str());
        } else {
            std::rename(f.temporary.c_str(), f.final_name.c_str());
        }
    }
    set_aside.clear();
}

}  // namespace

void add_staged(const std::string& temporary, const std::string& final_name) {
    std::lock_guard guard(reg().lock);
    if (reg().closed) {
        remove_file(temporary);
        reg().undone.push_back({temporary, final_name});
        return;
    }
    reg().staged.push_back({temporary, final_name});
}

void forget_staged(const std::string& temporary) {
    std::lock_guard guard(reg().lock);
    auto& s = reg().staged;
    s.erase(std::remove_if(s.begin(), s.end(), [&](const staged_file& f) { return f.temporary == temporary; }),
            s.end());
}

std::optional<std::string> staged_name_of(const std::string& final_name) {
    std::lock_guard guard(reg().lock);
    for (const auto* list : {&reg().staged, &reg().undone}) {
        for (const staged_file& f : *list) {
            if (f.final_name == final_name) return f.temporary;
        }
    }
    return std::nullopt;
}

std::vector<staged_file> staged_files() {
    std::lock_guard guard(reg().lock);
    return reg().staged;
}

int set_aside(const std::string& final_name, const std::string& backup) {
    std::lock_guard guard(reg().lock);
    if (reg().closed) return ECANCELED;
    if (!backup.empty()) {
        if (std::rename(final_name.c_str(), backup.c_str()) != 0) return errno;
        erase_value(reg().files, backup);
    }
    reg().set_aside.push_back({backup, final_name});
    return 0;
}

std::vector<staged_file> set_aside_files() {
    std::lock_guard guard(reg().lock);
    return reg().set_aside;
}

void forget_set_aside() {
    std::lock_guard guard(reg().lock);
    reg().set_aside.clear();
}

void add_file(const std::string& path) {
    std::lock_guard guard(reg().lock);
    if (reg().closed) return remove_file(path);
    reg().files.push_back(path);
}

namespace {

// Creates a file under the lock and registers it: as one of the run's own files, or as a staged
// result when it has a final name.
int create_registered(const std::function<int(std::string&)>& create, std::string& path,
                      const std::optional<std::string>& final_name) {
    std::lock_guard guard(reg().lock);
    if (reg().closed) {
        errno = ECANCELED;
        return -1;
    }
    const int fd = create(path);
    if (fd < 0) return fd;
    if (final_name) {
        reg().staged.push_back({path, *final_name});
    } else {
        reg().files.push_back(path);
    }
    return fd;
}

}  // namespace

int create_file(const std::function<int(std::string&)>& create, std::string& path) {
    return create_registered(create, path, std::nullopt);
}

int create_staged(const std::function<int(std::string&)>& create, std::string& path, const std::string& final_name) {
    return create_registered(create, path, final_name);
}

void forget_file(const std::string& path) {
    std::lock_guard guard(reg().lock);
    erase_value(reg().files, path);
}

void add_directory(const std::string& path) {
    std::lock_guard guard(reg().lock);
    if (reg().closed) return remove_directory(path);
    reg().directories.push_back(path);
}

void forget_directory(const std::string& path) {
    std::lock_guard guard(reg().lock);
    erase_value(reg().directories, path);
}

void forget_process(pid_t pid) {
    std::lock_guard guard(reg().lock);
    erase_value(reg().processes, pid);
}

pid_t start_process(const std::function<pid_t()>& start) {
    std::lock_guard guard(reg().lock);
    if (reg().closed) return -1;
    const pid_t pid = start();
    if (pid > 0) reg().processes.push_back(pid);
    return pid;
}

namespace {

// undo_run with the registry's lock held.
void undo_held(registry& r) {
    stop_processes(r.processes);
    std::error_code ignored;
    for (const staged_file& f : r.staged) std::filesystem::remove(f.temporary, ignored);
    for (const std::string& path : r.files) std::filesystem::remove(path, ignored);
    for (const std::string& path : r.directories) std::filesystem::remove_all(path, ignored);
    put_back(r.set_aside);
    r.processes.clear();
    if (r.closed) r.undone.insert(r.undone.end(), r.staged.begin(), r.staged.end());
    r.staged.clear();
    r.files.clear();
    r.directories.clear();
}

}  // namespace

void undo_run() {
    std::lock_guard guard(reg().lock);
    undo_held(reg());
}

creating::creating() {
    std::unique_lock guard(reg().lock);
    if (reg().closed && stretch_depth == 0) {
        // The interrupt's thread has undone the run and is ending the process.
        guard.unlock();
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    ++reg().creating;
    ++stretch_depth;
}

creating::~creating() {
    {
        std::lock_guard guard(reg().lock);
        --reg().creating;
        --stretch_depth;
    }
    reg().created.notify_all();
}

void undo_run_at_exit() {
    {
        // Closed first: what is registered from now on is undone as it comes. A file being
        // created is waited for (bounded: the creating thread may itself be ending the run).
        std::unique_lock guard(reg().lock);
        reg().closed = true;
        reg().created.wait_for(guard, creation_wait, [] { return reg().creating == 0; });
    }
    undo_run();
}

void undo_run_after_crash() {
    std::unique_lock guard(reg().lock, std::try_to_lock);
    if (!guard.owns_lock()) return;
    reg().closed = true;
    undo_held(reg());
}

void reset() {
    std::lock_guard guard(reg().lock);
    reg().staged.clear();
    reg().set_aside.clear();
    reg().files.clear();
    reg().directories.clear();
    reg().processes.clear();
    reg().undone.clear();
    reg().closed = false;
}

}  // namespace run_cleanup
