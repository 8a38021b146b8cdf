// The parameter program never writes over a file it reads: its parameter file or log named
// like the sets file or the Command file (by name, through "./", a link or a hard link), or
// held by a device, FIFO, socket or folder, is refused before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_conflict_runs.h"
#include "support/node_names.h"

namespace {

namespace fs = std::filesystem;

const std::string sets = "file SETDATA = sets.har ;\n";

TEST(ormapar_file_conflicts, refuses_outputs_and_logs_named_like_inputs) {
    const std::vector<test_support::conflict_case> cases = {
        {"output = sets file", sets + "file PAROUT = sets.har ;\n", "sets.har"},
        {"output = Command file", sets + "file PAROUT = run.cmf ;\n", "run.cmf"},
        {"output through ./", sets + "file PAROUT = ./sets.har ;\n", "./sets.har"},
        {"output through a link", sets + "file PAROUT = link.har ;\n", "link.har",
         [](const fs::path& d) { fs::create_symlink("sets.har", d / "link.har"); }},
        {"output through a hard link", sets + "file PAROUT = hard.har ;\n", "hard.har",
         [](const fs::path& d) { fs::create_hard_link(d / "sets.har", d / "hard.har"); }},
        {"log = sets file", sets + "file PAROUT = par.har ;\nlog file = sets.har ;\n", "sets.har"},
        {"log = sets file through a link", sets + "file PAROUT = par.har ;\nlog file = link.har ;\n", "link.har",
         [](const fs::path& d) { fs::create_symlink("sets.har", d / "link.har"); }},
        {"log = Command file", sets + "file PAROUT = par.har ;\nlog file = ./run.cmf ;\n", "./run.cmf"},
        {"log of the command line = sets file", sets + "file PAROUT = par.har ;\n", "sets.har", {},
         {"-log", "sets.har"}},
    };
    for (const auto& c : cases) {
        test_support::expect_conflict_refused(ORMAPAR_PROGRAM, {std::string(ORMAPAR_EXAMPLE_DIR) + "/sets.har"}, c);
    }
}

// A statement that ends where its file's name should be is a Command-file error shown at the
// statement, never a file named ";".
TEST(ormapar_file_conflicts, refuses_statements_that_name_no_file) {
    const std::string no_word = "E-Expected word in Command file statement";
    const std::vector<test_support::conflict_case> cases = {
        {"parameter output", sets + "file PAROUT = ;\n", "file PAROUT =", {}, {}, no_word},
        {"sets file", "file SETDATA = ;\nfile PAROUT = par.har ;\n", "file SETDATA =", {}, {}, no_word},
        {"log", sets + "file PAROUT = par.har ;\nlog file = ;\n", "log file", {}, {}, no_word},
    };
    for (const auto& c : cases) {
        test_support::expect_conflict_refused(ORMAPAR_PROGRAM, {std::string(ORMAPAR_EXAMPLE_DIR) + "/sets.har"}, c);
    }
}

TEST(ormapar_file_conflicts, refuses_outputs_and_logs_that_are_not_regular_files) {
    const std::vector<test_support::written_file> files = {
        {"output", sets + "file PAROUT = nulldev ;\n", "nulldev"},
        {"log", sets + "file PAROUT = par.har ;\nlog file = nulldev ;\n", "nulldev"},
    };
    for (const auto& c : test_support::node_cases(files)) {
        test_support::expect_conflict_refused(ORMAPAR_PROGRAM, {std::string(ORMAPAR_EXAMPLE_DIR) + "/sets.har"}, c);
    }
}

}  // namespace
