// The power program interrupted as a user interrupts it: SIGINT, SIGTERM or SIGHUP to a long
// run once it has written files, to a plain run and to a master with servants (to the master
// alone, or to its whole process group as a terminal sends Ctrl-C). The run ends by its own
// exit with 128 + the signal number and the message, no servant is left and no servant
// folder, and the directory holds what it held before the run, apart from the log; at the
// first prompt (no Command file yet) not even the temporary log is left.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "power/power_fixture.h"
#include "support/background_run.h"
#include "support/child.h"
#include "support/directory_listing.h"
#include "support/servant_runs.h"

namespace {

using namespace power_test;
using test_support::background_run;
using test_support::eventually;

// Far more steps than the run makes before the signal.
const std::string many_steps = "20000";

std::string message_for(int sig) { return "The run was interrupted by signal SIG" + std::string(sigabbrev_np(sig)); }

class power_interrupts : public power_fixture {
protected:
    // A directory of its own holding the data and the Command file `long.cmf`.
    fs::path prepared(const std::string& sub, const std::string& cmf) {
        const fs::path where = dir.path() / sub;
        fs::create_directories(where / "tmp");
        har_test::oracle_write(where.string(), "power.har", database);
        std::ofstream(where / "long.cmf") << cmf;
        return where;
    }
    static std::vector<std::string> environment(const fs::path& where) { return {"TEMP=" + (where / "tmp").string()}; }
    // What the run may leave that was not there before: its log, and the test's own capture
    // of its output.
    static std::map<std::string, std::string> listed(const fs::path& where) {
        return test_support::listing(where, {"long.log", "background.out", "background.err"});
    }
    static std::string log_of(const fs::path& where) { return test_support::read_file((where / "long.log").string()); }
    // The SLC file is being written: under its temporary name beside it until the run completes.
    static bool slc_begun(const fs::path& where) {
        for (const auto& e : fs::directory_iterator(where)) {
            if (e.path().filename().string().starts_with(".long.slc.")) return true;
        }
        return false;
    }
};

TEST_F(power_interrupts, signal_ends_a_plain_run_and_leaves_the_directory_as_it_was) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sigabbrev_np(sig));
        const fs::path where = prepared(std::string("plain-") + sigabbrev_np(sig),
                                        power_test::command_file("long", "euler", many_steps));
        const auto before = listed(where);
        background_run run(POWER_PROGRAM, {"-cmf", "long.cmf"}, where, environment(where));
        ASSERT_TRUE(run.started());
        // Once its SLC file is begun and its passes have begun.
        ASSERT_TRUE(eventually(
            [&] {
                return slc_begun(where) &&
                       contains(log_of(where), "Beginning pass number 3 of " + many_steps + "-pass calculation");
            },
            120))
            << run.err();
        ASSERT_EQ(::kill(run.pid(), sig), 0);
        EXPECT_EQ(run.wait(), 128 + sig) << run.err();
        EXPECT_FALSE(run.signalled());
        EXPECT_TRUE(contains(run.err(), message_for(sig))) << run.err();
        EXPECT_TRUE(contains(log_of(where), message_for(sig)));
        EXPECT_FALSE(contains(run.out(), "The program has completed without error."));
        EXPECT_TRUE(servant_runs::servants_in(where).empty());
        // No result, work file or temporary of the run is left.
        EXPECT_EQ(listed(where), before);
    }
}

// A crash (a fatal signal: SIGSEGV, SIGBUS, SIGABRT) ends the run by that signal, but its work
// files, results begun, scratch folder and lock go first, as for an interrupt: the next run of
// the same Command file starts and completes, where it stopped at the first work file left
// ("E-Work file already exists").
TEST_F(power_interrupts, a_crash_leaves_nothing_that_stops_the_next_run) {
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer takes SIGSEGV and SIGBUS for its own report and exit.
    const std::vector<int> crashes = {SIGABRT};
#else
    const std::vector<int> crashes = {SIGSEGV, SIGBUS, SIGABRT};
#endif
    for (const int sig : crashes) {
        SCOPED_TRACE(sigabbrev_np(sig));
        const fs::path where = prepared(std::string("crash-") + sigabbrev_np(sig),
                                        power_test::command_file("long", "euler", many_steps));
        const auto before = listed(where);
        background_run run(POWER_PROGRAM, {"-cmf", "long.cmf"}, where, environment(where));
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(eventually(
            [&] {
                return slc_begun(where) &&
                       contains(log_of(where), "Beginning pass number 3 of " + many_steps + "-pass calculation");
            },
            120))
            << run.err();
        ASSERT_EQ(::kill(run.pid(), sig), 0);
        run.wait();
        EXPECT_TRUE(run.signalled()) << run.err();
        EXPECT_EQ(listed(where), before);
        EXPECT_FALSE(fs::exists(where / "long.lock"));

        std::ofstream(where / "long.cmf") << power_test::command_file("long", "euler", "2");
        const auto again = test_support::run_child(POWER_PROGRAM, {"-cmf", "long.cmf"}, where.string(), "",
                                                   environment(where));
        EXPECT_EQ(again.exit_status, 0) << again.out << again.err;
        EXPECT_FALSE(contains(again.out, "E-Work file already exists")) << again.out;
    }
}

TEST_F(power_interrupts, signal_at_the_first_prompt_leaves_no_temporary_log) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sigabbrev_np(sig));
        const fs::path where = dir.path() / (std::string("prompt-") + sigabbrev_np(sig));
        fs::create_directories(where / "tmp");
        const auto before = listed(where);
        // No Command file on the command line: the program asks for its options.
        background_run run(POWER_PROGRAM, {}, where, environment(where), false, true);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(eventually([&] { return contains(run.out(), "Your selection >"); }, 120)) << run.out();
        ASSERT_EQ(::kill(run.pid(), sig), 0);
        EXPECT_EQ(run.wait(), 128 + sig) << run.err();
        EXPECT_FALSE(run.signalled());
        EXPECT_TRUE(contains(run.err(), message_for(sig))) << run.err();
        // The temporary log (kvxx1.log) goes as it goes when a run fails.
        EXPECT_EQ(listed(where), before);
    }
}

TEST_F(power_interrupts, signal_to_a_master_stops_its_servants_and_removes_their_folders) {
    const struct {
        int sig;
        bool to_group;  // to the master and its servants at once, as a terminal sends it
    } cases[] = {{SIGTERM, false}, {SIGINT, true}, {SIGHUP, false}, {SIGINT, false}};
    for (const auto& c : cases) {
        const std::string label = std::string(sigabbrev_np(c.sig)) + (c.to_group ? "-group" : "-master");
        SCOPED_TRACE(label);
        // The third calculation, a servant's, is long enough to be interrupted while it computes.
        const fs::path where =
            prepared("master-" + label, power_test::command_file("long", "euler", "2 4 " + many_steps, "servants = 2 ;\n"));
        const auto before = listed(where);
        background_run master(POWER_PROGRAM, {"-cmf", "long.cmf"}, where, environment(where), true);
        ASSERT_TRUE(master.started());
        ASSERT_TRUE(eventually([&] { return fs::exists(where / "long-ms3" / "servant-running.ms0"); }, 120))
            << master.err();
        const pid_t third = servant_runs::numbered_servant(where, 3, 30);
        ASSERT_NE(third, 0);
        const std::vector<pid_t> servants = servant_runs::servants_in(where);
        ASSERT_EQ(::kill(c.to_group ? -master.pid() : master.pid(), c.sig), 0);
        EXPECT_EQ(master.wait(), 128 + c.sig) << master.err();
        EXPECT_FALSE(master.signalled());
        EXPECT_TRUE(contains(master.err(), message_for(c.sig))) << master.err();
        // The master has waited for its servants: none is left, not even as an orphan.
        EXPECT_TRUE(servant_runs::servants_in(where).empty());
        for (const pid_t p : servants) EXPECT_FALSE(fs::exists("/proc/" + std::to_string(p))) << p;
        EXPECT_EQ(servant_runs::work_directories_left(where, "long", 3), std::vector<std::string>{});
        EXPECT_EQ(listed(where), before);
    }
}

}  // namespace
