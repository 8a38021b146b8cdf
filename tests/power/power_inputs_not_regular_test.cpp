// An input that is not a regular file (a named pipe, a device) would block the run or never
// end it: as Command file, data file or description file it is refused at once, exit
// status 1 and a message naming the file, and the run leaves nothing of its own behind.
// Each run is watched by a time limit far above what a refusal takes, so that a run that
// waits on the pipe fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/child.h"

namespace {

using namespace power_test;

class inputs_not_regular : public power_fixture {
protected:
    void SetUp() override {
        har_test::oracle_write(dir.str(), "power.har", database);
        fs::create_directories(dir.file("tmp"));
    }
    void make_fifo(const std::string& name) { ASSERT_EQ(::mkfifo(dir.file(name).c_str(), 0600), 0) << name; }
    // `program` with `args` in the run's directory, killed if it has not ended in 120 s.
    test_support::child_result watched(const std::string& program, const std::vector<std::string>& args) {
        std::vector<std::string> all{"-s", "KILL", "120", program};
        all.insert(all.end(), args.begin(), args.end());
        return test_support::run_child("/usr/bin/timeout", all, dir.str(), "", {"TEMP=" + dir.file("tmp")});
    }
    std::set<std::string> listing() {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
            out.insert(fs::relative(e.path(), dir.path()).string());
        }
        return out;
    }
    void expect_refused(const test_support::child_result& r, const std::string& file) {
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "File '" + file + "' is not a regular file")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    }
};

TEST_F(inputs_not_regular, a_pipe_as_command_file_is_refused) {
    make_fifo("pipe.cmf");
    const std::set<std::string> before = listing();
    const auto r = watched(POWER_PROGRAM, {"-cmf", "pipe.cmf"});
    expect_refused(r, "pipe.cmf");
    EXPECT_TRUE(contains(r.out, "E-Unable to open Command file")) << r.out;
    EXPECT_EQ(listing(), before);
}

TEST_F(inputs_not_regular, a_pipe_or_device_as_data_file_is_refused) {
    make_fifo("pipe.har");
    for (const std::string data : {"pipe.har", "/dev/null"}) {
        SCOPED_TRACE(data);
        fs::remove(dir.file("run.log"));
        command_options o;
        o.start = "file POWDATA = " + data + " ;\n";
        std::ofstream(dir.file("run.cmf")) << command_file("run", "gragg", "2 4 6", "", o);
        const std::set<std::string> before = listing();
        const auto r = watched(POWER_PROGRAM, {"-cmf", "run.cmf"});
        expect_refused(r, data);
        EXPECT_TRUE(contains(r.out, "UNABLE TO OPEN FILE")) << r.out;
        // The log stays; no result of the run is left.
        std::set<std::string> after = listing();
        after.erase("run.log");
        EXPECT_EQ(after, before);
    }
}

// The description files stand beside the program: a copy of the program whose statement
// file is a pipe.
TEST_F(inputs_not_regular, a_pipe_as_description_file_is_refused) {
    const fs::path built = fs::path(POWER_PROGRAM).parent_path();
    fs::copy_file(POWER_PROGRAM, dir.file("power"));
    fs::copy_file(built / "power.axt", dir.file("power.axt"));
    make_fifo("power.axs");
    std::ofstream(dir.file("run.cmf")) << command_file("run", "gragg", "2 4 6");
    const auto r = watched(dir.file("power"), {"-cmf", "run.cmf"});
    expect_refused(r, dir.file("power.axs"));
    EXPECT_FALSE(fs::exists(dir.file("run.sl4")));
    EXPECT_FALSE(fs::exists(dir.file("run-upd.har")));
}

}  // namespace
