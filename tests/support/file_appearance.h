// The moment a file appears in a directory tree that a program is writing, watched with
// inotify rather than polled: a test acts (sends a signal, say) as the file is created or
// renamed into place, not some time later.
#pragma once

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

namespace test_support {

class file_appearance {
public:
    // Watches `root` and every directory made below it from now on.
    explicit file_appearance(const std::filesystem::path& root) : root_(root), fd_(::inotify_init1(IN_CLOEXEC)) {
        watch(root_);
    }
    file_appearance(const file_appearance&) = delete;
    file_appearance& operator=(const file_appearance&) = delete;
    ~file_appearance() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Waits at most `seconds` until `hit` holds for the path below the root of an entry created
    // or renamed into place; false when none did (or nothing could be watched).
    template <class F>
    bool wait_until(F hit, double seconds) {
        if (fd_ < 0) return false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
            if (left <= 0) return false;
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                const auto dir = dirs_.find(e->wd);
                if (dir == dirs_.end() || e->len == 0) continue;
                const std::filesystem::path entry = dir->second / e->name;
                if ((e->mask & IN_ISDIR) != 0) watch(entry);
                if (hit(entry.lexically_relative(root_).string())) return true;
            }
        }
    }

private:
    void watch(const std::filesystem::path& dir) {
        if (fd_ < 0) return;
        const int wd = ::inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MOVED_TO);
        if (wd >= 0) dirs_[wd] = dir;
    }

    std::filesystem::path root_;
    int fd_ = -1;
    std::map<int, std::filesystem::path> dirs_;
};

}  // namespace test_support
