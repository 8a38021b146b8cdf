// A header-array file the system refuses to write further (a file-size limit): the run ends
// with the unit's write-error report naming the file and the system's reason, then the
// header-array file's own text "E-Error in write", status 1, and keeps none of its new files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "power/power_fixture.h"
#include "support/child.h"

namespace {

using namespace power_test;

class power_write_refused : public power_fixture {};

TEST_F(power_write_refused, ends_with_the_header_array_write_error) {
    // No log file: the header-array files are the ones that pass the limit.
    std::string cmf = command_file("w", "euler", "2");
    cmf.erase(cmf.find("log file = w.log ;\n"), std::string("log file = w.log ;\n").size());
    std::ofstream(dir.file("w.cmf")) << cmf;
    har_test::oracle_write(dir.str(), "power.har", database);
    fs::create_directories(dir.file("tmp"));
    for (const unsigned long kb : {4UL, 8UL}) {
        SCOPED_TRACE(std::to_string(kb) + " KB");
        test_support::child_limits limits;
        limits.file_size = kb * 1024;
        limits.output_through_pipe = true;
        const auto r = test_support::run_child(POWER_PROGRAM, {"-cmf", "w.cmf"}, dir.str(), "",
                                               {"TEMP=" + dir.file("tmp")}, limits);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " %%Error-Encountered error while writing file \"")) << r.out;
        EXPECT_TRUE(contains(r.out, "** ERROR during write to unit number")) << r.out;
        EXPECT_TRUE(contains(r.out, "': File too large")) << r.out;
        EXPECT_TRUE(contains(r.out, "\n (E-Error in write)\n")) << r.out;
        EXPECT_FALSE(contains(r.out, "WRITE ERROR")) << r.out;
        for (const char* f : {"w.sl4", "w-upd.har", "w-gap.har"}) EXPECT_FALSE(fs::exists(dir.file(f))) << f;
    }
}

}  // namespace
