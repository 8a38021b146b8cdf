// The example runs with their screen a pipe that the reader closes after the first line, as
// `power -cmf gragg.cmf | head -1` does: each run goes on with its screen output dropped and
// completes, its log keeping what the screen lost; it leaves its results and nothing else (no
// hidden result, work or lock file, nothing in TEMP), so the next run in the folder works.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "power/power_fixture.h"
#include "support/closed_output_run.h"
#include "support/directory_listing.h"

namespace {

using namespace power_test;

TEST(power_closed_screen, a_run_goes_on_with_its_screen_dropped_and_leaves_only_its_results) {
    test_support::scratch_dir dir;
    for (const char* f : {"power.har", "gragg.cmf"}) fs::copy_file(fs::path(POWER_EXAMPLE_DIR) / f, dir.file(f));
    fs::create_directories(dir.path() / "tmp");
    const std::vector<std::string> env = {"TEMP=" + (dir.path() / "tmp").string()};
    std::string completed_listing;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const auto r = test_support::run_with_output_closed(POWER_PROGRAM, {"-cmf", "gragg.cmf"}, dir.str(), env);
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_FALSE(r.signalled);
        EXPECT_FALSE(r.first_lines.empty());
        const std::string log = test_support::read_file(dir.file("gragg.log"));
        EXPECT_TRUE(contains(log, "The program has completed without error.")) << log;
        std::string names;
        for (const auto& [name, what] : test_support::listing(dir.path())) names += name + "\n";
        EXPECT_EQ(names, "gragg-gap.har\ngragg-upd.har\ngragg.cmf\ngragg.log\ngragg.sl4\ngragg.slc\npower.har\ntmp\n");
    }
    EXPECT_FALSE(har_test::oracle_dump(dir.str(), "gragg.sl4").empty());
}

}  // namespace
