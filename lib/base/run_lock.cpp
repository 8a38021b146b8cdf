#include "base/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/run_state.h"
#include "base/termination.h"

namespace run_lock {
namespace {

// A lock file holds a process id and a line end, or nothing while its run has yet to write it.
constexpr std::size_t longest_lock_text = 24;
// A lock file found gone or replaced after it was locked is opened again, a few times at most.
constexpr int lock_tries = 10;
// How long a refused run waits for the holder's process id, which follows the lock at once.
constexpr auto holder_wait = std::chrono::milliseconds(500);
constexpr auto holder_poll = std::chrono::milliseconds(10);

bool same_file(int fd, const std::string& path) {
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Not run state of one run alone: an interrupt removes the lock file from a thread of its
// own while the run's thread may be taking the lock or ending, so it is guarded and never
// destroyed (the process may end while that thread still holds it).
struct state {
    std::mutex guard;
    int fd = -1;
    std::string path;  // the lock file while this run holds it and has not removed it
};

void remove_held(state& s) {
    if (s.fd >= 0 && !s.path.empty() && same_file(s.fd, s.path)) ::unlink(s.path.c_str());
    s.path.clear();
}

// The lock let go of, its file removed (the caller holds the guard).
void drop(state& s) {
    remove_held(s);
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
}

// A run started again in the same process (tests) takes the lock afresh.
void reset(void* held) {
    state& s = *static_cast<state*>(held);
    const std::lock_guard<std::mutex> hold(s.guard);
    drop(s);
}

state& vars() {
    static state* s = [] {
        auto* made = new state;
        run_state::register_reset(reset, made);
        return made;
    }();
    return *s;
}

bool lock_text(const std::string& text) {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    return digits == text.size() || (digits > 0 && digits + 1 == text.size() && text.back() == '\n');
}

std::string text_of(int fd) {
    char buffer[longest_lock_text + 1];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// The process id the holder wrote, "" when it has written none yet.
std::string holder_of(int fd) {
    const auto until = std::chrono::steady_clock::now() + holder_wait;
    for (;;) {
        const std::string text = text_of(fd);
        if (!text.empty() && text.back() == '\n' && lock_text(text)) return text.substr(0, text.size() - 1);
        if (std::chrono::steady_clock::now() >= until) return "";
        std::this_thread::sleep_for(holder_poll);
    }
}

// Without the id the lock holds all the same; a refused run then names "another process".
void write_holder(int fd) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0) return;
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
}

[[noreturn]] void refuse(std::string_view cmdfil, const std::string& path, const std::string& holder,
                         std::string& errmes) {
    const std::string who = holder.empty() ? "another process" : "process " + holder;
    kv_output::kv_to_out('t', 0, "\\\\n %% Another run of the Command file '", std::string(fixed::trim(cmdfil)),
                         "' is in progress:\\\\n   ", who, " holds its lock file '", path,
                         "'.\\\\n   This run stops before it opens any file of that run: start it again when "
                         "that run has ended.");
    error_text::stop_with_errmes("RUN_LOCK", "E-Command file in use by another run", termination::ordinary_error,
                                 errmes);
}

}  // namespace

std::string lock_file_name(std::string_view cmdfil) {
    std::string errmes(70, ' ');
    bool cmrtok = false;
    std::string root(cmdfil.size(), ' ');
    int32_t lroot = 0;
    mgcmrt2(cmdfil, cmrtok, root, lroot, errmes);
    return std::string(cmrtok ? fixed::trim(root) : fixed::trim(cmdfil)) + ".lock";
}

void take(std::string_view cmdfil, std::string& errmes) {
    const std::string path = lock_file_name(cmdfil);
    state& s = vars();
    std::unique_lock<std::mutex> hold(s.guard);
    drop(s);  // a run started again in the same process: a lock of its own would refuse it
    for (int attempt = 0; attempt < lock_tries; ++attempt) {
        // Never through a link, never waiting on a FIFO or device of that name.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) return;
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !lock_text(text_of(fd))) {
            ::close(fd);
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error != EWOULDBLOCK) {
                ::close(fd);
                return;  // a file system without locks: as before
            }
            hold.unlock();
            const std::string holder = holder_of(fd);
            ::close(fd);
            refuse(cmdfil, path, holder, errmes);
        }
        // The holder before us removes the file while it still holds it: a lock on a file that
        // is no longer the name's holds nothing.
        if (!same_file(fd, path)) {
            ::close(fd);
            continue;
        }
        write_holder(fd);
        s.fd = fd;
        s.path = path;
        return;
    }
}

void release() {
    state& s = vars();
    const std::lock_guard<std::mutex> hold(s.guard);
    remove_held(s);
}

void release_after_crash() {
    state& s = vars();
    std::unique_lock<std::mutex> hold(s.guard, std::try_to_lock);
    if (hold.owns_lock()) remove_held(s);
}

}  // namespace run_lock
