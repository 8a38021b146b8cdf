// Staged results: a file the run creates as a result is written under a fresh name beside
// its final name and renamed to it only when the run completes, so that a run that fails or
// is interrupted leaves the earlier file of that name as it was and no part of a new one.
#include "base/units.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "base/file_conflicts.h"
#include "base/run_cleanup.h"
#include "base/unit_connection.h"

namespace units {
namespace detail {
namespace {

constexpr int staging_attempts = 100;

std::string random_letters(std::size_t n) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string text(n, ' ');
    for (char& c : text) c = letters[pick(device)];
    return text;
}

// Connections to `from` now reach the file under `to`.
void moved(const std::string& from, const std::string& to) {
    for (auto& [unit, c] : st().units) {
        if (c.path == from) c.path = to;
    }
}

int32_t flush_path(const std::string& path) {
    for (auto& [unit, c] : st().units) {
        if (c.path != path) continue;
        if (const int32_t e = flush_connection(c); e != 0) return e;
    }
    return 0;
}

// The file the run has read that `key` is, if any.
const std::string* read_file_at(const std::string& key) {
    for (const std::string& read : st().files_read) {
        if (file_conflicts::same_file(key, read)) return &read;
    }
    return nullptr;
}

int32_t refuse_to_replace(const std::string& key, const std::string& read) {
    return fail(iostat_name_conflict, "The result file '" + key + "' would replace '" + read +
                                          "', a file this run has read: the result is not kept.");
}

}  // namespace

void note_read(const std::string& name) {
    auto& read = st().files_read;
    if (std::find(read.begin(), read.end(), name) == read.end()) read.push_back(name);
}

// Absolute and without "." or "..": one file, one key, however the run spells its name.
std::string staging_key(std::string_view name) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(name), ec);
    return ec ? std::string(name) : absolute.lexically_normal().string();
}

int create_staged(const std::string& name, int flags, std::string& path) {
    const std::string key = staging_key(name);
    // A result written again in the same run replaces its earlier (closed) temporary.
    if (const auto earlier = run_cleanup::staged_name_of(key)) {
        ::unlink(earlier->c_str());
        run_cleanup::forget_staged(*earlier);
    }
    const std::filesystem::path final_path(key);
    const std::string stem = (final_path.parent_path() / ("." + final_path.filename().string())).string();
    for (int attempt = 0; attempt < staging_attempts; ++attempt) {
        // Created and registered in one step: an interrupt's undo never falls between the two.
        const int fd = run_cleanup::create_staged(
            [&](std::string& p) {
                p = stem + "." + random_letters(6) + ".part";
                // The permissions every created file gets (0666 less the umask).
                return ::open(p.c_str(), flags, 0666);
            },
            path, key);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace detail

using namespace detail;

std::string current_path(std::string_view name) {
    return run_cleanup::staged_name_of(staging_key(name)).value_or(std::string(name));
}

bool is_staged(std::string_view name) { return run_cleanup::staged_name_of(staging_key(name)).has_value(); }

int32_t remove_file(std::string_view name) {
    const std::string path = current_path(name);
    if (::unlink(path.c_str()) != 0) return errno;
    run_cleanup::forget_staged(path);
    run_cleanup::forget_file(path);
    return 0;
}

int32_t publish(std::string_view name) {
    const std::string key = staging_key(name);
    const auto temporary = run_cleanup::staged_name_of(key);
    if (!temporary) return ok();
    if (const std::string* read = read_file_at(key)) return refuse_to_replace(key, *read);
    if (const int32_t e = flush_path(*temporary); e != 0) return e;
    if (::rename(temporary->c_str(), key.c_str()) != 0) {
        const int e = errno;
        return fail(e, "Unable to rename '" + *temporary + "' to '" + key + "': " + std::strerror(e));
    }
    run_cleanup::forget_staged(*temporary);
    moved(*temporary, key);
    return ok();
}

void stage_results(bool on) { st().staging = on; }

int32_t publish_all() {
    if (const int32_t e = flush(); e != 0) return e;
    for (const run_cleanup::staged_file& f : run_cleanup::staged_files()) {
        if (const std::string* read = read_file_at(f.final_name)) return refuse_to_replace(f.final_name, *read);
    }
    // Every staged file in the order staged; the first failure is the one reported.
    int32_t first = 0;
    std::string first_message;
    for (const run_cleanup::staged_file& f : run_cleanup::staged_files()) {
        const int32_t e = publish(f.final_name);
        if (e != 0 && first == 0) {
            first = e;
            first_message = st().message;
        }
    }
    return first == 0 ? ok() : fail(first, first_message);
}

}  // namespace units
