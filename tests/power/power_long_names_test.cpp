// Names longer than the fields that hold them, as a user meets them: a text value of a
// Command-file statement is taken whole or refused with its limit, never cut to another
// name; a program or working directory whose path is too long to be held is said to be so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/child.h"

namespace {

using namespace power_test;

class power_long_names : public power_fixture {
protected:
    // A folder under the scratch directory whose relative path has `length` characters:
    // folders of 60 characters, made on disk.
    std::string deep_folder(std::size_t length) {
        std::string path;
        while (path.size() + 61 <= length) path += (path.empty() ? "" : "/") + std::string(60, 'd');
        path += "/" + std::string(length - path.size() - 1, 'e');
        fs::create_directories(dir.path() / path);
        return path;
    }
};

// A value of 306 characters (a name in folders): the file is written under the whole name,
// nothing under its first 256 characters.
TEST_F(power_long_names, text_values_keep_their_whole_length) {
    struct row {
        const char* what;
        std::string statement;  // "@" stands for the long name
        std::string suffix;     // that the run puts behind the name
    };
    const std::vector<row> rows = {
        {"solution file", "solution file = @ ;\n", ".sl4"},
        {"equations file", "equations file = @ ;\n", ".eq4"},
        {"log file", "log file = @ ;\n", ""},
        {"save environment file", "save environment file @ ;\n", ".en4"},
        {"closure information file", "closure information file = @ ;\n", ""},
        {"SVI file", "SVI file = @ ;\n", ""},
    };
    const std::string folder = deep_folder(290);
    const std::string name = folder + "/" + std::string(306 - folder.size() - 1, 'n');
    ASSERT_EQ(name.size(), 306u);
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        std::string cmf = command_file("run", "euler", "1");
        const std::string replaced = c.what == std::string("solution file") ? "solution file = run ;\n"
                                     : c.what == std::string("log file")    ? "log file = run.log ;\n"
                                                                            : "";
        std::string statement = c.statement;
        statement.replace(statement.find('@'), 1, name);
        if (replaced.empty()) {
            cmf += statement;
        } else {
            cmf.replace(cmf.find(replaced), replaced.size(), statement);
        }
        const auto r = run("run", cmf);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(fs::is_regular_file(dir.file(name + c.suffix))) << r.out;
        EXPECT_FALSE(fs::exists(dir.file(name.substr(0, 256) + c.suffix))) << r.out;
        fs::remove(dir.file(name + c.suffix));
    }
}

// A value longer than its field is refused before anything is written, with the limit.
TEST_F(power_long_names, a_value_longer_than_its_field_is_refused_with_the_limit) {
    const std::string seed(81, '7');
    const auto r = run("run", command_file("run", "euler", "1", "randomize = " + seed + " ;\n"));
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, " %% The value after \"randomize =\" has 81 characters; at most 80 are allowed."))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Value too long in Command file statement)")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("run.sl4")));
}

// The program's path and the working directory are held in 511 characters: longer, the run
// says so where it reports them, and where the description files are then not found.
TEST_F(power_long_names, paths_too_long_to_hold_are_said_to_be_so) {
    const std::string deep = deep_folder(540);
    const fs::path program_dir = dir.path() / deep;
    for (const char* suffix : {"", ".axs", ".axt"}) {
        fs::copy_file(std::string(POWER_PROGRAM) + suffix, program_dir / (std::string("power") + suffix));
    }
    const std::string program = (program_dir / "power").string();
    std::ofstream(dir.file("run.cmf")) << command_file("run", "euler", "1");
    har_test::oracle_write(dir.str(), "power.har", database);
    const auto far = test_support::run_child(program, {"-cmf", "run.cmf"}, dir.str());
    EXPECT_EQ(far.exit_status, 1) << far.out;
    EXPECT_TRUE(contains(far.out, " Cannot find full pathname of running EXE.\n  (Its path has " +
                                      std::to_string(program.size()) + " characters; at most 511 are allowed.)"))
        << far.out;
    EXPECT_TRUE(contains(far.out, "(The program's full path is not known (see the start of the run), so its "
                                  "description\n   files were looked for in the current directory.)"))
        << far.out;
    EXPECT_TRUE(contains(far.out, "(E-Unable to open Auxiliary Statement file)")) << far.out;

    // The working directory: the run goes on, its files named relative to it.
    const std::string cwd = program_dir.string();
    std::ofstream(program_dir / "run.cmf") << command_file("run", "euler", "1");
    har_test::oracle_write(cwd, "power.har", database);
    const auto deep_run = test_support::run_child(POWER_PROGRAM, {"-cmf", "run.cmf"}, cwd);
    EXPECT_EQ(deep_run.exit_status, 0) << deep_run.out;
    EXPECT_TRUE(contains(deep_run.out, " Cannot find current directory.\n  (Its path has " +
                                           std::to_string(cwd.size()) + " characters; at most 511 are allowed.)"))
        << deep_run.out;
    EXPECT_TRUE(fs::is_regular_file(program_dir / "run.sl4"));
}

}  // namespace
