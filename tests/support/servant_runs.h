// Runs of a program as a master with servants, watched from outside: the same Command file
// run in two directories (one process, and a master with its servants), the files of the two
// compared header by header or record by record, the servants found in /proc by their
// command line and working directory.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "har/oracle_files.h"
#include "support/background_run.h"
#include "support/child.h"
#include "support/framed_records.h"

namespace servant_runs {

namespace fs = std::filesystem;
using test_support::background_run;
using test_support::eventually;

// The processes whose working directory is `cwd` and one of whose arguments begins with
// "-servant": the servants a master started there.
inline std::vector<pid_t> servants_in(const fs::path& cwd) {
    std::vector<pid_t> out;
    std::error_code ec;
    const fs::path want = fs::weakly_canonical(cwd, ec);
    for (const fs::directory_entry& e : fs::directory_iterator("/proc", ec)) {
        const std::string name = e.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code rc;
        const fs::path where = fs::read_symlink(e.path() / "cwd", rc);
        if (rc || where != want) continue;
        std::ifstream in(e.path() / "cmdline", std::ios::binary);
        std::string arg;
        bool servant = false;
        while (std::getline(in, arg, '\0')) servant = servant || arg.rfind("-servant", 0) == 0;
        // A process that has ended but is not yet collected is no longer computing.
        std::ifstream stat(e.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t close = line.rfind(')');
        const bool zombie = close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
        if (servant && !zombie) out.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return out;
}

// The servant of multi-step calculation `number` among those in `cwd` (an argument of it
// begins "-servant<number>="), looked for over at most `seconds`; 0 when none is found.
inline pid_t numbered_servant(const fs::path& cwd, int number, double seconds) {
    const std::string word = "-servant" + std::to_string(number) + "=";
    pid_t found = 0;
    eventually(
        [&] {
            for (pid_t p : servants_in(cwd)) {
                std::ifstream in("/proc/" + std::to_string(p) + "/cmdline", std::ios::binary);
                std::string arg;
                while (std::getline(in, arg, '\0')) {
                    if (arg.rfind(word, 0) == 0) found = p;
                }
            }
            return found != 0;
        },
        seconds);
    return found;
}

// The work directories of the calculations (`name`-ms1 .. -ms`calculations`) still in a
// master's directory; none once its run has ended.
inline std::vector<std::string> work_directories_left(const fs::path& master_dir, const std::string& name,
                                                      int calculations) {
    std::vector<std::string> out;
    for (int k = 1; k <= calculations; ++k) {
        const std::string d = name + "-ms" + std::to_string(k);
        if (fs::exists(master_dir / d)) out.push_back(d);
    }
    return out;
}

// A master started in `where` on `<root>.cmf` whose third calculation's servant is killed
// while it computes: whether the servant was found and killed, the master's exit status and
// its output.
struct killed_servant_run {
    bool killed = false;
    int status = -1;
    std::string out, err;
};
inline killed_servant_run master_after_third_servant_killed(const std::string& program, const fs::path& where,
                                                            const std::string& root) {
    fs::create_directories(where / "tmp");
    background_run master(program, {"-cmf", root + ".cmf"}, where, {"TEMP=" + (where / "tmp").string()});
    killed_servant_run r;
    if (master.started() &&
        eventually([&] { return fs::exists(where / (root + "-ms3") / "servant-running.ms0"); }, 60)) {
        const pid_t third = numbered_servant(where, 3, 10);
        r.killed = third != 0 && ::kill(third, SIGKILL) == 0;
    }
    if (r.killed) r.status = master.wait();
    r.out = master.out();
    r.err = master.err();
    return r;
}

// The files below `dir` whose extension is `extension` (".sl4").
inline std::vector<fs::path> files_with_extension(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.path().extension() == extension) out.push_back(e.path());
    }
    return out;
}

// The names of the headers in which two header-array files differ (header missing on one
// side, other shape, other long name or other values), read with the independent reader.
// `file_a` in `dir_a` against `file_b` in `dir_b`.
inline std::set<std::string> differing_headers(const std::string& dir_a, const std::string& file_a,
                                               const std::string& dir_b, const std::string& file_b) {
    const auto a = har_test::headers_of(dir_a, file_a);
    const auto b = har_test::headers_of(dir_b, file_b);
    std::set<std::string> out;
    for (const auto& [name, h] : a) {
        const auto it = b.find(name);
        if (it == b.end() || it->second.head != h.head || it->second.details != h.details ||
            it->second.values != h.values) {
            out.insert(name);
        }
    }
    for (const auto& [name, h] : b) {
        if (!a.contains(name)) out.insert(name);
    }
    return out;
}

inline std::set<std::string> differing_headers(const std::string& dir_a, const std::string& dir_b,
                                               const std::string& file) {
    return differing_headers(dir_a, file, dir_b, file);
}

// The tags of the block-record runs in which two sequential files differ: each record belongs
// to the latest tag record (four capitals or digits) before it, and the runs are compared tag
// by tag in their order; "(order)" when the files do not hold the same tags in the same order.
inline std::set<std::string> differing_tags(const std::string& file_a, const std::string& file_b) {
    const auto is_tag = [](const std::string& r) {
        return r.size() == 4 && r != "    " && std::all_of(r.begin(), r.end(), [](char c) {
                   return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
               });
    };
    using group = std::pair<std::string, std::vector<std::string>>;
    const auto groups = [&](const std::string& file) {
        std::vector<group> out{{"(none)", {}}};
        for (const std::string& r : test_support::framed_records(file)) {
            if (is_tag(r)) out.push_back({r, {}});
            out.back().second.push_back(r);
        }
        return out;
    };
    const std::vector<group> a = groups(file_a), b = groups(file_b);
    std::set<std::string> out;
    if (a.size() != b.size()) out.insert("(order)");
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i].first != b[i].first) {
            out.insert("(order)");
        } else if (a[i].second != b[i].second) {
            out.insert(a[i].first);
        }
    }
    return out;
}

// What tells two runs of one simulation apart and nothing else: time stamps (the creation
// information of either style), the working directory, the command line and the Command
// file's text.
inline const std::set<std::string>& run_identity() {
    static const std::set<std::string> headers = {"XXCD", "XXHS", "XXTD", "CREI", "WDIR", "CMDL", "CMDF"};
    return headers;
}

// What differs between the one-process run's file and the master's beyond run_identity():
// header names of a header-array file, or the tags of a block-record file (`blocks`), the
// file being `file` in both directories.
inline std::set<std::string> differing_beyond_identity(const std::string& dir_one, const std::string& dir_master,
                                                       const std::string& file, bool blocks = false) {
    const std::set<std::string> found = blocks ? differing_tags(dir_one + "/" + file, dir_master + "/" + file)
                                               : differing_headers(dir_one, dir_master, file);
    std::set<std::string> out;
    for (const std::string& h : found) {
        if (!run_identity().contains(h)) out.insert(h);
    }
    return out;
}

}  // namespace servant_runs
