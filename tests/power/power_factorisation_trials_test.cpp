// The runs that stop at the first step to try factorisation settings ("KVLUOptimize = yes ;"
// on the default road, debug option 177 on the classic road) end without error but make no
// results: the files of an earlier run of the same name stay as they were, and neither the
// files begun for the simulation nor its work files are left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "power/power_fixture.h"

namespace {

using namespace power_test;

struct trial_case {
    const char* statements;
    const char* said;  // a line of the trials' report
};

class power_factorisation_trials : public power_fixture {};

TEST_F(power_factorisation_trials, leave_the_files_of_an_earlier_run_as_they_were) {
    const std::vector<trial_case> cases = {
        {"KVLUOptimize = yes ;\n", " Recommended input settings are:"},
        {"KorvineLU = no ;\ndebug options = 177 ;\n", " CPU for LU decomp of LHS using LU48 was "},
    };
    const std::vector<std::string> results = {"trial-upd.har", "trial-gap.har", "trial.sl4", "trial.slc"};
    for (const trial_case& c : cases) {
        SCOPED_TRACE(c.statements);
        const auto earlier = run("trial", command_file("trial", "euler", "2"));
        ASSERT_EQ(earlier.exit_status, 0) << earlier.out;
        std::vector<std::string> kept;
        for (const std::string& f : results) kept.push_back(test_support::read_file(dir.file(f)));

        const auto r = run("trial", command_file("trial", "euler", "2", c.statements));
        EXPECT_EQ(r.exit_status, 0) << r.out;
        EXPECT_TRUE(contains(r.out, c.said)) << r.out;
        EXPECT_TRUE(contains(r.out, " (The program has completed without error.)")) << r.out;
        for (std::size_t i = 0; i < results.size(); ++i) {
            EXPECT_FALSE(kept[i].empty()) << results[i];
            const std::string now = test_support::read_file(dir.file(results[i]));
            EXPECT_TRUE(now == kept[i]) << results[i] << ": " << now.size() << " bytes, " << kept[i].size() << " before";
        }
        for (const auto& entry : fs::directory_iterator(dir.str())) {
            const std::string name = entry.path().filename().string();
            for (const char* suffix : {".pwk", ".swk", ".dwk", ".rdt", ".cdk", ".part"}) {
                EXPECT_FALSE(name.ends_with(suffix)) << name;
            }
            EXPECT_FALSE(contains(name, "assert-arith-fail")) << name;
        }
        EXPECT_TRUE(fs::exists(dir.file("trial.log")));
    }
}

}  // namespace
