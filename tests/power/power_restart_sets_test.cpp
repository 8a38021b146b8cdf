// The cubes model has no sets of its own: a run from an earlier run's Equations and SLC
// files takes every set from the SLC file, and its Solution file, SLC file and updated data
// describe those sets as the earlier run's did (labels, post-simulation letters, element
// names), also when the set tables start below the file's count and grow to it (debug
// switch 165). Compared header by header with the independent reader.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/child.h"
#include "support/servant_runs.h"

namespace {

using namespace power_test;

class power_restart_sets : public power_fixture {
protected:
    test_support::child_result run(const std::string& name, const std::string& start, const std::string& extra) {
        command_options o;
        o.start = start;
        o.gap_file = false;
        return power_fixture::run(name, command_file(name, "euler", "1", extra, o), {},
                                  test_support::test_program("cubes_test_model"));
    }
    // What differs beyond when and from which Command file the runs were made; the SLC
    // files' statement letters (IGPS) count the earlier run's extra statements, which the
    // run from the files has not.
    std::set<std::string> differing(const std::string& a, const std::string& b) {
        std::set<std::string> out;
        for (const std::string& h : servant_runs::differing_headers(dir.str(), a, dir.str(), b)) {
            if (!servant_runs::run_identity().contains(h) && h != "CMFN" && h != "VDSC" && h != "IGPS") out.insert(h);
        }
        return out;
    }
};

TEST_F(power_restart_sets, the_files_describe_the_sets_of_the_slc_file_as_the_run_that_saved_it) {
    const std::string sets = "xset DUO # ours # (ant, bee) ;\nxset TRIO # ours # (cow, ant, elk) ;\n"
                             "xset ALLS = DUO union TRIO ;\nequations file = kept ;\n";
    const auto saving = run("saving", "file POWDATA = power.har ;\n", sets);
    ASSERT_EQ(saving.exit_status, 0) << saving.out << saving.err;
    for (const std::string debug : {"", "debug options = 165 ;\n"}) {
        SCOPED_TRACE(debug);
        const auto again = run("again", "use equations file kept ;\nuse slc file saving ;\n", debug);
        ASSERT_EQ(again.exit_status, 0) << again.out << again.err;
        // The levels information (VCLE) only: a run from saved files has no levels results.
        EXPECT_EQ(differing("saving.sl4", "again.sl4"), std::set<std::string>{"VCLE"});
        EXPECT_EQ(differing("saving.slc", "again.slc"), std::set<std::string>{});
        EXPECT_EQ(differing("saving-upd.har", "again-upd.har"), std::set<std::string>{});
        const auto h = headers("again.slc");
        ASSERT_TRUE(h.contains("STPS") && h.contains("STLB"));
        EXPECT_EQ(h.at("STPS").texts(), (std::vector<std::string>{"n", "n", "n"}));
        EXPECT_EQ(h.at("STLB").values, (std::vector<std::string>{"\"", "ours\"", "\"", "ours\"", "\"\""}));
    }
}

}  // namespace
