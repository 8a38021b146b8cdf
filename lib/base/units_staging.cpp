// Staged results: a file the run creates as a result is written under a fresh name beside
// its final name and renamed to it only when the run completes, so that a run that fails or
// is interrupted leaves the earlier file of that name as it was and no part of a new one. The
// results take their names all or none: each earlier file is set aside until the whole set
// has its names, and put back when a rename fails.
#include "base/units.h"

#include <fcntl.h>
#include <sys/stat.h>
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

// A hidden name beside `key` that ends in `suffix`, not yet tried.
std::string fresh_name(const std::string& key, std::string_view suffix) {
    const std::filesystem::path final_path(key);
    const std::string stem = (final_path.parent_path() / ("." + final_path.filename().string())).string();
    return stem + "." + random_letters(6) + std::string(suffix);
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

// A fresh file beside `key` that its earlier file will replace, made exclusively and
// registered, so that no file of that name is ever lost to the rename.
int32_t reserve_backup(const std::string& key, std::string& backup) {
    for (int attempt = 0; attempt < staging_attempts; ++attempt) {
        const int fd = run_cleanup::create_file(
            [&](std::string& path) {
                path = fresh_name(key, ".keep");
                return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            },
            backup);
        if (fd >= 0) return ::close(fd) == 0 ? 0 : fail_errno("Unable to keep the earlier file", key);
        if (errno != EEXIST) break;
    }
    return fail_errno("Unable to keep the earlier file", key);
}

// One result of the set takes its name, its earlier file (a link itself, not its target) set
// aside first.
int32_t take_name(const std::string& key) {
    std::string backup;
    struct stat info {};
    if (::lstat(key.c_str(), &info) == 0) {
        if (const int32_t e = reserve_backup(key, backup); e != 0) return e;
    }
    if (const int e = run_cleanup::set_aside(key, backup); e != 0) {
        ::unlink(backup.c_str());
        run_cleanup::forget_file(backup);
        return fail(e, "Unable to set aside the earlier file '" + key + "': " + std::strerror(e));
    }
    return publish(key);
}

// Undoes the take_name of each result in `taken`, latest first: the new file goes back under
// its temporary, staged again (the run's units reach it there), and every earlier file set
// aside comes back to its name.
void give_back(const std::vector<run_cleanup::staged_file>& taken) {
    for (auto f = taken.rbegin(); f != taken.rend(); ++f) {
        if (::rename(f->final_name.c_str(), f->temporary.c_str()) != 0) continue;
        run_cleanup::add_staged(f->temporary, f->final_name);
        moved(f->final_name, f->temporary);
    }
    for (const run_cleanup::staged_file& f : run_cleanup::set_aside_files()) {
        if (!f.temporary.empty()) ::rename(f.temporary.c_str(), f.final_name.c_str());
    }
    run_cleanup::forget_set_aside();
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

void note_withdrawn(const std::string& path) {
    for (const run_cleanup::staged_file& f : run_cleanup::staged_files()) {
        if (f.temporary == path) st().withdrawn.push_back(f.final_name);
    }
}

int create_staged(const std::string& name, int flags, std::string& path) {
    const std::string key = staging_key(name);
    std::erase(st().withdrawn, key);
    // A result written again in the same run replaces its earlier (closed) temporary.
    if (const auto earlier = run_cleanup::staged_name_of(key)) {
        ::unlink(earlier->c_str());
        run_cleanup::forget_staged(*earlier);
    }
    for (int attempt = 0; attempt < staging_attempts; ++attempt) {
        // Created and registered in one step: an interrupt's undo never falls between the two.
        const int fd = run_cleanup::create_staged(
            [&](std::string& p) {
                p = fresh_name(key, ".part");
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

bool was_withdrawn(std::string_view name) {
    const auto& w = st().withdrawn;
    return std::find(w.begin(), w.end(), staging_key(name)) != w.end();
}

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
    const std::vector<run_cleanup::staged_file> staged = run_cleanup::staged_files();
    // Every name is checked before the first rename.
    for (const run_cleanup::staged_file& f : staged) {
        if (const std::string* read = read_file_at(f.final_name)) return refuse_to_replace(f.final_name, *read);
        if (const auto kind = file_conflicts::not_regular(f.final_name)) {
            return fail(iostat_name_conflict,
                        "The result file '" + f.final_name + "' would replace " + *kind + ": the result is not kept.");
        }
    }
    std::vector<run_cleanup::staged_file> taken;
    for (const run_cleanup::staged_file& f : staged) {
        if (const int32_t e = take_name(f.final_name); e != 0) {
            const std::string reason = st().message;
            give_back(taken);
            return fail(e, reason + ". No result takes its name: the earlier files are as they were.");
        }
        taken.push_back(f);
    }
    const std::vector<run_cleanup::staged_file> set_aside = run_cleanup::set_aside_files();
    run_cleanup::forget_set_aside();
    for (const run_cleanup::staged_file& f : set_aside) {
        if (!f.temporary.empty()) ::unlink(f.temporary.c_str());
    }
    return ok();
}

}  // namespace units
