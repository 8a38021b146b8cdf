// A log that a write could not complete: the run ends with the write error naming the log
// and the system's reason, status 1, and its last line says the log holds only part of the
// output rather than that the output went there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "power/power_fixture.h"

namespace {

using namespace power_test;

class power_log_cut_short : public power_fixture {};

TEST_F(power_log_cut_short, under_a_file_size_limit_is_named_and_not_called_whole) {
    constexpr unsigned long limit = 36 * 1024;
    const auto whole = run("whole", command_file("whole", "gragg", "2 4 6"));
    ASSERT_EQ(whole.exit_status, 0) << whole.out;
    EXPECT_TRUE(whole.out.ends_with(" (Output has also been written to log file 'whole.log'.)\n")) << whole.out;
    // The run's other files stay below the limit: the log is the one that passes it.
    ASSERT_GT(fs::file_size(dir.file("whole.log")), limit);
    for (const char* f : {"whole.sl4", "whole.slc", "whole-upd.har", "whole-gap.har"}) {
        ASSERT_LT(fs::file_size(dir.file(f)), limit) << f;
    }

    test_support::child_limits limits;
    limits.file_size = limit;
    limits.output_through_pipe = true;
    std::ofstream(dir.file("cut.cmf")) << command_file("cut", "gragg", "2 4 6");
    const auto r = test_support::run_child(POWER_PROGRAM, {"-cmf", "cut.cmf"}, dir.str(), "",
                                           {"TEMP=" + dir.file("tmp")}, limits);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "  %% Write error on file 'cut.log': File too large\n")) << r.out;
    EXPECT_TRUE(contains(r.out, " (E-Write error)\n")) << r.out;
    EXPECT_FALSE(contains(r.out, "rename")) << r.out;
    EXPECT_FALSE(contains(r.out, "Output has also been written to log file")) << r.out;
    EXPECT_TRUE(r.out.ends_with(" (Only part of the output has been written to log file 'cut.log'.)\n")) << r.out;
    EXPECT_EQ(fs::file_size(dir.file("cut.log")), limit);
    EXPECT_FALSE(fs::exists(dir.file("cut.sl4")));
}

}  // namespace
