// The view program never writes over a file it reads: an output or log named like an input
// (by name, through "./", a link or a hard link), or held by a device, FIFO, socket or folder,
// is refused before anything is written. A
// Command-file error points to a log that is still there when the run has ended.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/file_conflict_runs.h"
#include "support/scratch_dir.h"
#include "support/node_names.h"

namespace {

namespace fs = std::filesystem;

const std::string sets = "file VIEWSETS = sets.har ;\n", data = "file VIEWDATA = data.har ;\n";

std::vector<std::string> inputs() {
    return {std::string(ORMAVIEW_EXAMPLE_DIR) + "/sets.har", std::string(ORMAVIEW_EXAMPLE_DIR) + "/data.har"};
}

TEST(ormaview_file_conflicts, refuses_outputs_and_logs_named_like_inputs) {
    const std::vector<test_support::conflict_case> cases = {
        {"output = data file", sets + data + "file VIEWOUT = data.har ;\n", "data.har"},
        {"output = sets file", sets + data + "file VIEWOUT = sets.har ;\n", "sets.har"},
        {"output given before the input", "file VIEWOUT = data.har ;\n" + sets + data, "data.har"},
        {"output = Command file", sets + data + "file VIEWOUT = run.cmf ;\n", "run.cmf"},
        {"output through ./", sets + data + "file VIEWOUT = ./data.har ;\n", "./data.har"},
        {"output through a link", sets + data + "file VIEWOUT = link.har ;\n", "link.har",
         [](const fs::path& d) { fs::create_symlink("data.har", d / "link.har"); }},
        {"output through a hard link", sets + data + "file VIEWOUT = hard.har ;\n", "hard.har",
         [](const fs::path& d) { fs::create_hard_link(d / "sets.har", d / "hard.har"); }},
        {"log = sets file", sets + data + "file VIEWOUT = view.har ;\nlog file = sets.har ;\n", "sets.har"},
        {"log = Command file", sets + data + "file VIEWOUT = view.har ;\nlog file = run.cmf ;\n", "run.cmf"},
        {"log through a hard link to the Command file", sets + data + "file VIEWOUT = view.har ;\nlog file = again.cmf ;\n",
         "again.cmf", [](const fs::path& d) { fs::create_hard_link(d / "run.cmf", d / "again.cmf"); }},
        {"log of the command line = Command file", sets + data + "file VIEWOUT = view.har ;\n", "run.cmf", {},
         {"-log", "run.cmf"}},
        {"log of the command line = data file", sets + data + "file VIEWOUT = view.har ;\n", "data.har", {},
         {"-log", "data.har"}},
        {"log only, of the command line, through a link to the sets file", sets + data + "file VIEWOUT = view.har ;\n",
         "link.har", [](const fs::path& d) { fs::create_symlink("sets.har", d / "link.har"); }, {"-lon", "link.har"}},
    };
    for (const auto& c : cases) test_support::expect_conflict_refused(ORMAVIEW_PROGRAM, inputs(), c);
}

// A statement that ends where its file's name should be is a Command-file error shown at the
// statement, never a file named ";".
TEST(ormaview_file_conflicts, refuses_statements_that_name_no_file) {
    const std::string no_word = "E-Expected word in Command file statement";
    const std::vector<test_support::conflict_case> cases = {
        {"view output", sets + data + "file VIEWOUT = ;\n", "file VIEWOUT =", {}, {}, no_word},
        {"data file", sets + "file VIEWDATA = ;\nfile VIEWOUT = view.har ;\n", "file VIEWDATA =", {}, {}, no_word},
        {"log", sets + data + "file VIEWOUT = view.har ;\nlog file = ;\n", "log file", {}, {}, no_word},
    };
    for (const auto& c : cases) test_support::expect_conflict_refused(ORMAVIEW_PROGRAM, inputs(), c);
}

TEST(ormaview_file_conflicts, refuses_outputs_and_logs_that_are_not_regular_files) {
    const std::string view = sets + data + "file VIEWOUT = view.har ;\n";
    const std::vector<test_support::written_file> files = {
        {"output", sets + data + "file VIEWOUT = nulldev ;\n", "nulldev"},
        {"log", view + "log file = nulldev ;\n", "nulldev"},
        {"log of the command line", view, "nulldev", {"-log", "nulldev"}},
    };
    for (const auto& c : test_support::node_cases(files)) {
        test_support::expect_conflict_refused(ORMAVIEW_PROGRAM, inputs(), c);
    }
}

// The log a Command-file error sends the user to is there, with the error, after the run.
TEST(ormaview_file_conflicts, command_file_error_points_to_a_log_that_remains) {
    test_support::scratch_dir dir;
    for (const std::string& f : inputs()) fs::copy_file(f, dir.path() / fs::path(f).filename());
    std::ofstream(dir.file("run.cmf")) << sets + data + "file VIEWOUT = view.har ;\nlog file = run.log ;\nfrobnicate ;\n";
    const auto r = test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "run.cmf"}, dir.str());
    EXPECT_EQ(r.exit_status, 1) << r.out;
    const std::string pointer = "(To see the error(s), look at the LOG file '";
    const std::size_t at = r.out.find(pointer);
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::size_t from = at + pointer.size();
    const std::string log = r.out.substr(from, r.out.find('\'', from) - from);
    ASSERT_TRUE(fs::exists(dir.file(log))) << log;
    const std::string text = test_support::read_file(dir.file(log));
    EXPECT_NE(text.find("frobnicate"), std::string::npos) << text;
    EXPECT_NE(text.find("E-Error in command file input"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(dir.file("view.har")));
}

// A log named on the command line is written under a temporary name until the run knows its
// data files: a run that fails keeps it under its name when it is none of them, and never
// replaces a file with it that the run could not check.
TEST(ormaview_file_conflicts, command_line_log_of_a_failed_run) {
    struct failed_run {
        const char* what;
        std::string cmf;  // run.cmf; none when empty
        std::string log;
        bool earlier;              // a file of the log's name is there before the run
        bool kept;                 // the log is there, with the run's messages, after it
        std::string message;       // on the terminal
    };
    const std::vector<failed_run> runs = {
        {"Command-file error, new log", sets + data + "file VIEWOUT = view.har ;\nfrobnicate ;\n", "run.log", false,
         true, "E-Error in command file input"},
        {"Command-file error, earlier log replaced", sets + data + "file VIEWOUT = view.har ;\nfrobnicate ;\n",
         "run.log", true, true, "E-Error in command file input"},
        {"no Command file, new log", "", "run.log", false, true, "run.cmf"},
        {"no Command file, earlier file kept", "", "old.txt", true, false,
         "(The log file 'old.txt' is not kept: the run ended before its data files were known.)"},
    };
    for (const failed_run& f : runs) {
        SCOPED_TRACE(f.what);
        test_support::scratch_dir dir;
        for (const std::string& i : inputs()) fs::copy_file(i, dir.path() / fs::path(i).filename());
        if (!f.cmf.empty()) std::ofstream(dir.file("run.cmf")) << f.cmf;
        if (f.earlier) std::ofstream(dir.file(f.log)) << "earlier\n";
        auto before = test_support::listing(dir.path());
        const auto r = test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "run.cmf", "-log", f.log}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_NE(r.out.find(f.message), std::string::npos) << r.out;
        const std::string text = test_support::read_file(dir.file(f.log));
        if (f.kept) {
            EXPECT_NE(text.find(f.message), std::string::npos) << text;
            before.erase(f.log);
            auto after = test_support::listing(dir.path());
            after.erase(f.log);
            EXPECT_EQ(after, before);
        } else {
            EXPECT_EQ(test_support::listing(dir.path()), before);
        }
    }
}

}  // namespace
