// The new Command file of "-newcmf=": a write of it that fails (its lines fit the output
// buffer, so its close is refused, past a file-size limit) ends the run there with the report
// that names it, leaving no part of it; a run that stops while its statements are read keeps
// none and says so; once its statements are known it stays, as the log does, when the run fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/directory_listing.h"

namespace {

using namespace power_test;

class power_new_command_file : public power_fixture {
protected:
    // The example's Johansen run, which names its own files, in the scratch directory, with
    // `extra` at the end of its Command file.
    void put_example(const std::string& extra = "") {
        for (const char* f : {"power.har", "johansen.cmf"}) {
            fs::copy_file(std::string(POWER_EXAMPLE_DIR) + "/" + f, dir.file(f), fs::copy_options::overwrite_existing);
        }
        std::ofstream(dir.file("johansen.cmf"), std::ios::app) << extra;
        fs::create_directories(dir.file("tmp"));
    }
    test_support::child_result run_example(const std::vector<std::string>& words,
                                           const test_support::child_limits& limits = {}) {
        std::vector<std::string> args = {"-cmf", "johansen.cmf"};
        args.insert(args.end(), words.begin(), words.end());
        return test_support::run_child(POWER_PROGRAM, args, dir.str(), "", {"TEMP=" + dir.file("tmp")}, limits);
    }
};

TEST_F(power_new_command_file, a_close_that_fails_ends_the_run_naming_the_file) {
    test_support::child_limits limits;
    limits.file_size = 200;
    limits.output_through_pipe = true;
    put_example();
    const auto before = test_support::listing(dir.path());
    const auto r = run_example({"-newcmf=copy"}, limits);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Write error on file 'copy.cmf': File too large")) << r.out;
    EXPECT_TRUE(contains(r.out, "(ERROR RETURN FROM ROUTINE:MGRWCMF)\n (E-WRITE ERROR)")) << r.out;
    EXPECT_EQ(count_of(r.out, "Write error on file"), 1u) << r.out;
    EXPECT_FALSE(contains(r.out, "New Command file")) << r.out;
    EXPECT_FALSE(contains(r.out, "INFORMATION. Did not find any parameters")) << r.out;
    EXPECT_FALSE(contains(r.out, "Reading the Command file")) << r.out;
    EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
    EXPECT_EQ(test_support::listing(dir.path()), before);
}

TEST_F(power_new_command_file, is_kept_only_once_its_statements_are_known) {
    // A statement the reader refuses: the run stops before the data files are known.
    put_example("no such statement ;\n");
    const auto refused = run_example({"-newcmf=copy"});
    EXPECT_EQ(refused.exit_status, 1) << refused.out;
    EXPECT_TRUE(contains(refused.out, "(Ran with error so new file copy.cmf is not kept.)")) << refused.out;
    EXPECT_FALSE(fs::exists(dir.file("copy.cmf")));
    // A data file that is not there: the run fails after the statements are known.
    put_example("file POWGAP = nodir/gap.har ;\n");
    const auto failed = run_example({"-newcmf=copy"});
    EXPECT_EQ(failed.exit_status, 1) << failed.out;
    EXPECT_EQ(test_support::read_file(dir.file("copy.cmf")), test_support::read_file(dir.file("johansen.cmf")));
    EXPECT_FALSE(contains(failed.out, "copy.cmf is not kept")) << failed.out;
}

}  // namespace
