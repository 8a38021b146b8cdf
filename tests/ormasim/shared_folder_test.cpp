// The three programs in folders that other runs share, or that a run may not write, as users
// meet them: a folder crowded with the temporary logs that failed runs keep, a read-only
// folder, a Command file whose lock another run holds (or left behind), and three runs of one
// Command file started at once. Each run is judged by its status, its message and the folder's
// files before and after.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/background_run.h"
#include "support/child.h"
#include "support/directory_listing.h"
#include "support/scratch_dir.h"
#include "support/servant_runs.h"

namespace {

namespace fs = std::filesystem;
using test_support::listing;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A program, its Command file's root in the folder, and the files a good run leaves there.
struct program_case {
    const char* program;
    std::string root;
    std::vector<std::string> results;
};

const std::vector<program_case>& programs() {
    static const std::vector<program_case> cases = {
        {ORMASIM_PROGRAM, "example",
         {"example-out.har", "example-upd.har", "example.sl4", "example.slc", "example.log"}},
        {ORMAVIEW_PROGRAM, "view", {"view.har", "view.log"}},
        {ORMAPAR_PROGRAM, "par", {"new-par.har", "par.log"}},
    };
    return cases;
}

// The inputs and Command files of the three programs in `dir`, each writing beside them (the
// simulation's the example's own), and a Command file with an error ("bad.cmf").
void prepare(const fs::path& dir) {
    for (const char* f : {"sets.har", "data.har", "par.har", "example.cmf"}) {
        fs::copy_file(std::string(ORMASIM_EXAMPLE_DIR) + "/" + f, dir / f);
    }
    fs::create_directories(dir / "view");
    for (const char* f : {"sets.har", "data.har"}) {
        fs::copy_file(std::string(ORMAVIEW_EXAMPLE_DIR) + "/" + f, dir / "view" / f);
    }
    std::ofstream(dir / "view.cmf") << "file VIEWSETS = view/sets.har ;\nfile VIEWDATA = view/data.har ;\n"
                                       "file VIEWOUT = view.har ;\nlog file = view.log ;\n";
    std::ofstream(dir / "par.cmf") << "file SETDATA = sets.har ;\nfile PAROUT = new-par.har ;\nlog file = par.log ;\n";
    std::ofstream(dir / "bad.cmf") << "unheard-of statement = 3 ;\n";
}

test_support::child_result run(const program_case& p, const fs::path& dir, const std::string& cmf,
                               const test_support::child_limits& limits = {}) {
    return test_support::run_child(p.program, {"-cmf", cmf}, dir.string(), "", {}, limits);
}

// The listing after a good run: the one before with the program's results added, nothing else.
void expect_results_added(const std::map<std::string, std::string>& before,
                          const std::map<std::string, std::string>& after, const program_case& p) {
    std::map<std::string, std::string> kept = after;
    for (const std::string& f : p.results) {
        EXPECT_TRUE(kept.erase(f)) << f << " missing";
    }
    EXPECT_EQ(kept, before);
}

// The temporary log name kvtmn2 gives number `i` ("kvxx1.log" .. "kvx99.log").
std::string numbered_log(int i) {
    const std::string n = std::to_string(i);
    return std::string("kvxxx").replace(5 - n.size(), n.size(), n) + ".log";
}

// A folder holding the 99 numbered temporary logs of earlier failed runs: two more failed runs
// keep their logs beyond them, where they say, and then a good run completes, says why its
// temporary log has another name, and leaves every old log as it was.
TEST(shared_folder, CrowdedWithKeptLogs) {
    for (const program_case& p : programs()) {
        SCOPED_TRACE(p.root);
        test_support::scratch_dir dir;
        prepare(dir.path());
        for (int i = 1; i <= 99; ++i) std::ofstream(dir.path() / numbered_log(i)) << "kept log " << i << "\n";
        for (const char* kept : {"kv100.log", "kv101.log"}) {
            const auto failed = run(p, dir.path(), "bad.cmf");
            EXPECT_EQ(failed.exit_status, 1) << failed.out;
            EXPECT_TRUE(contains(failed.out, "(E-Error in command file input)")) << failed.out;
            EXPECT_TRUE(contains(failed.out, "this run's temporary log is '" + std::string(kept) + "'.")) << failed.out;
            EXPECT_TRUE(contains(failed.out, "(Output has also been written to log file '" + std::string(kept) + "'.)"))
                << failed.out;
            EXPECT_TRUE(contains(test_support::read_file(dir.file(kept)), "unheard-of statement = 3 ;"));
        }
        const auto before = listing(dir.path());
        const auto good = run(p, dir.path(), p.root + ".cmf");
        EXPECT_EQ(good.exit_status, 0) << good.out;
        EXPECT_TRUE(contains(good.out, "The program has completed without error.")) << good.out;
        EXPECT_TRUE(contains(good.out, "(The temporary log names kvxx1.log to kvx99.log are all taken in this folder"))
            << good.out;
        EXPECT_TRUE(contains(good.out, "this run's temporary log is 'kv102.log'.")) << good.out;
        expect_results_added(before, listing(dir.path()), p);
    }
}

// A folder the run may not write: the temporary log cannot be made, and the message says where
// and why; nothing in the folder changes.
TEST(shared_folder, ReadOnly) {
    for (const program_case& p : programs()) {
        SCOPED_TRACE(p.root);
        test_support::scratch_dir dir;
        prepare(dir.path());
        const auto before = listing(dir.path());
        test_support::child_limits read_only;
        read_only.read_only = dir.str();
        const auto r = run(p, dir.path(), p.root + ".cmf", read_only);
        if (r.exit_status == test_support::limits_refused) GTEST_SKIP() << "no permission to mount a read-only folder";
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, "Unable to create a new temporary file named kvxx1.log in the folder '" +
                                        fs::canonical(dir.path()).string() + "': Read-only file system."))
            << r.out;
        EXPECT_EQ(listing(dir.path()), before);
    }
}

// What stands under the lock file's name when a run starts: the lock of a run in progress
// (held here by the test, as a run holds it), one a killed run left behind, a file of the
// user's, a planted link. Only a held lock refuses the run, before it writes anything; a left
// lock is taken and removed at the end; anything else is left as it is.
TEST(shared_folder, LockFileCases) {
    enum class kind { held, left, users_file, link };
    struct lock_case {
        const char* name;
        kind what;
    };
    const std::vector<lock_case> cases = {
        {"held", kind::held}, {"left", kind::left}, {"user's file", kind::users_file}, {"link", kind::link}};
    for (const program_case& p : programs()) {
        for (const lock_case& c : cases) {
            SCOPED_TRACE(p.root + ", " + c.name);
            test_support::scratch_dir dir;
            prepare(dir.path());
            const fs::path lock = dir.path() / (p.root + ".lock");
            int held = -1;
            if (c.what == kind::held) {
                held = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
                ASSERT_GE(held, 0);
                ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
                const std::string pid = std::to_string(::getpid()) + "\n";
                ASSERT_EQ(::write(held, pid.data(), pid.size()), static_cast<ssize_t>(pid.size()));
            } else if (c.what == kind::left) {
                std::ofstream(lock) << "4194305\n";
            } else if (c.what == kind::users_file) {
                std::ofstream(lock) << "notes on the locks of the canal\n";
            } else {
                fs::create_symlink("victim", lock);
            }
            const auto before = listing(dir.path());
            const auto r = run(p, dir.path(), p.root + ".cmf");
            if (held >= 0) ::close(held);
            if (c.what == kind::held) {
                EXPECT_EQ(r.exit_status, 1) << r.out;
                EXPECT_TRUE(contains(r.out, "%% Another run of the Command file '" + p.root + ".cmf' is in progress:"))
                    << r.out;
                EXPECT_TRUE(contains(r.out, "process " + std::to_string(::getpid()) + " holds its lock file '" +
                                                p.root + ".lock'."))
                    << r.out;
                EXPECT_TRUE(contains(r.out, "(E-Command file in use by another run)")) << r.out;
                EXPECT_EQ(listing(dir.path()), before);
                continue;
            }
            EXPECT_EQ(r.exit_status, 0) << r.out;
            auto expected = before;
            if (c.what == kind::left) expected.erase(p.root + ".lock");
            expect_results_added(expected, listing(dir.path()), p);
            EXPECT_FALSE(fs::exists(dir.path() / "victim"));
        }
    }
}

// A run's text with what tells two runs apart masked: time stamps, the folder, processor and
// elapsed times.
std::string comparable(std::string text, const std::string& folder) {
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at)) {
        text.replace(at, folder.size(), "<folder>");
    }
    text = std::regex_replace(text, std::regex(R"(\d\d:\d\d:\d\d on \d\d-[A-Z]{3}-\d{4})"), "<time>");
    text = std::regex_replace(text, std::regex(R"(is:?\s+(less than one second|\d+ seconds)\.)"), "is <elapsed>.");
    std::string out;
    for (const std::string& line : test_support::lines_of(text)) {
        if (!contains(line, "CPU")) out += line + "\n";
    }
    return out;
}

// Three runs of one Command file started at once: one completes, and its log and results are
// those of a lone run; the others are refused, naming it, and write nothing.
TEST(shared_folder, ThreeRunsOfOneCommandFileAtOnce) {
    const program_case& p = programs().front();
    test_support::scratch_dir lone, shared;
    prepare(lone.path());
    prepare(shared.path());
    const auto alone = run(p, lone.path(), "example.cmf");
    ASSERT_EQ(alone.exit_status, 0) << alone.out;
    const auto before = listing(shared.path());

    std::vector<std::unique_ptr<test_support::background_run>> runs;
    for (const char* output : {"run1", "run2", "run3"}) {
        runs.push_back(std::make_unique<test_support::background_run>(
            p.program, std::vector<std::string>{"-cmf", "example.cmf"}, shared.path(), std::vector<std::string>{}, false,
            false, output));
        ASSERT_TRUE(runs.back()->started());
    }
    std::vector<int> completed, refused;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const int status = runs[k]->wait();
        (status == 0 ? completed : refused).push_back(static_cast<int>(k));
        if (status != 0) {
            EXPECT_EQ(status, 1) << runs[k]->out();
        }
    }
    ASSERT_EQ(completed.size(), 1u);
    const std::string winner = std::to_string(runs[completed.front()]->pid());
    for (int k : refused) {
        const std::string out = runs[k]->out();
        EXPECT_TRUE(contains(out, "process " + winner + " holds its lock file 'example.lock'.")) << out;
        EXPECT_TRUE(contains(out, "(E-Command file in use by another run)")) << out;
    }

    std::map<std::string, std::string> after = listing(shared.path());
    for (const char* output : {"run1", "run2", "run3"}) {
        after.erase(std::string(output) + ".out");
        after.erase(std::string(output) + ".err");
    }
    expect_results_added(before, after, p);
    EXPECT_EQ(comparable(test_support::read_file(shared.file("example.log")), shared.str()),
              comparable(test_support::read_file(lone.file("example.log")), lone.str()));
    for (const char* result : {"example-out.har", "example-upd.har", "example.sl4", "example.slc"}) {
        EXPECT_EQ(servant_runs::differing_beyond_identity(lone.str(), shared.str(), result),
                  std::set<std::string>{})
            << result;
    }
}

}  // namespace
