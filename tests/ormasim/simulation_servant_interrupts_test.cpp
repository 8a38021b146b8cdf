// The example run with two servants, interrupted as a user interrupts it (SIGINT or SIGTERM to
// the master, or to its whole process group as a terminal sends Ctrl-C) at the moment one of
// the run's files appears: the signal goes as the file is created or renamed into place
// (watched with inotify, no sleeping). Until its results take their names the run ends with
// 128 + the signal and its message, no servant and no servant folder is left, and the folder
// holds what it held before, the earlier run's results byte for byte; once they take their
// names, the run completes and replaces them all.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ormasim/simulation_fixture.h"
#include "support/background_run.h"
#include "support/directory_listing.h"
#include "support/file_appearance.h"
#include "support/servant_runs.h"

namespace ormasim_run {
namespace {

using test_support::background_run;

const std::string earlier_shock = "shock qe(\"hands\",\"amber\") = 10 ;\n";
const std::string later_shock = "shock qe(\"hands\",\"amber\") = 5 ;\n";

std::string interrupt_message(int sig) { return "The run was interrupted by signal SIG" + std::string(sigabbrev_np(sig)); }

// What a run may change besides its results: its log, and the test's capture of its output.
std::map<std::string, std::string> listed(const fs::path& where) {
    return test_support::listing(where, {"sim.log", "background.out", "background.err"});
}

// The moment: the first entry created or renamed into place whose path (below the master's
// folder) begins with `appears`, once `after` (when given) has appeared.
struct moment {
    const char* label;
    std::string after;
    std::string appears;
    int sig;
    bool to_group;
    bool completes;  // the results have begun to take their names: the run completes
};

TEST_F(simulation, servants_interrupted_as_their_files_appear_leave_the_folder_as_it_was) {
    // The earlier run's folder: the data, its results and its log.
    const fs::path earlier = in("servants-earlier");
    const auto first = run("sim", command_file("sim", "gragg", "2 4 6", earlier_shock, "servants = 2 ;\n"), {},
                           "servants-earlier");
    ASSERT_EQ(first.exit_status, 0) << first.out;

    const moment moments[] = {
        {"a servant's temporary log", "sim-ms3", "kvxx", SIGTERM, false, false},
        {"the third servant running", "", "sim-ms3/servant-running.ms0", SIGINT, true, false},
        {"the second servant's updated data", "", "sim-ms2/servant-cmf-1-2.uc6", SIGINT, false, false},
        {"the third servant's updated data", "", "sim-ms3/servant-cmf-1-3.uc7", SIGTERM, true, false},
        {"the second servant finished", "", "sim-ms2/servant-finished.ms0", SIGTERM, false, false},
        {"the master's copy of the second servant's updated data", "", "sim-1-2.uc6", SIGINT, false, false},
        {"the master's copy of the third servant's updated data", "", "sim-1-3.uc7", SIGTERM, false, false},
        {"the master's copy of the third servant's updated data, to the group", "", "sim-1-3.uc7", SIGINT, true,
         false},
        {"the Solution file taking its name", "", "sim.sl4", SIGINT, false, true},
    };
    int number = 0;
    for (const moment& m : moments) {
        SCOPED_TRACE(m.label);
        const fs::path where = in("servants-" + std::to_string(++number));
        fs::copy(earlier, where, fs::copy_options::recursive);
        std::ofstream(where / "sim.cmf") << command_file("sim", "gragg", "2 4 6", later_shock, "servants = 2 ;\n");
        const auto before = listed(where);

        test_support::file_appearance files(where);
        background_run master(ORMASIM_PROGRAM, {"-cmf", "sim.cmf"}, where, {"TEMP=" + (where / "tmp").string()},
                              true);
        ASSERT_TRUE(master.started());
        bool after_seen = m.after.empty();
        const bool reached = files.wait_until(
            [&](const std::string& path) {
                if (after_seen && path.starts_with(m.appears)) return true;
                after_seen = after_seen || path == m.after;
                return false;
            },
            240);
        ASSERT_TRUE(reached) << master.out() << master.err();
        ASSERT_EQ(::kill(m.to_group ? -master.pid() : master.pid(), m.sig), 0);
        const int status = master.wait();

        // No servant is left, not even as an orphan, and no servant folder.
        EXPECT_TRUE(servant_runs::servants_in(where).empty());
        EXPECT_EQ(servant_runs::work_directories_left(where, "sim", 3), std::vector<std::string>{});
        EXPECT_FALSE(master.signalled());
        const auto after = listed(where);
        if (m.completes) {
            EXPECT_EQ(status, 0) << master.out() << master.err();
            EXPECT_TRUE(contains(master.out(), "The program has completed without error.")) << master.out();
            EXPECT_FALSE(contains(master.err(), "interrupted")) << master.err();
            // The same files, the inputs as they were and every result replaced.
            ASSERT_EQ(after.size(), before.size());
            for (const auto& [name, bytes] : before) {
                ASSERT_TRUE(after.contains(name)) << name;
                const bool result = name.starts_with("sim.s") || name.starts_with("sim-");
                if (result) {
                    EXPECT_NE(after.at(name), bytes) << name;
                } else {
                    EXPECT_EQ(after.at(name), bytes) << name;
                }
            }
        } else {
            EXPECT_EQ(status, 128 + m.sig) << master.out() << master.err();
            EXPECT_TRUE(contains(master.err(), interrupt_message(m.sig))) << master.err();
            EXPECT_FALSE(contains(master.out(), "The program has completed without error."));
            EXPECT_EQ(after, before);
        }
    }
}

}  // namespace
}  // namespace ormasim_run
