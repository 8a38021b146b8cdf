// The simulation program never writes over a file it reads: a model output, updated file,
// Solution file or log named like one of its data files or its Command file (by name,
// through "./", a link or a hard link), or held by a device, FIFO, socket or folder, is refused
// before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "simulation_fixture.h"
#include "support/file_conflict_runs.h"
#include "support/node_names.h"

namespace {

namespace fs = std::filesystem;

// The example's Command file with `from` replaced by `to`, without a log unless one is asked for.
std::string cmf(const std::string& from, const std::string& to) {
    std::string text = ormasim_run::command_file("run", "euler", "1", "shock qe(\"hands\",\"amber\") = 10 ;\n");
    const std::string log = "log file = run.log ;\n";
    text.replace(text.find(log), log.size(), "");
    if (!from.empty()) text.replace(text.find(from), from.size(), to);
    return text;
}

std::vector<std::string> inputs() {
    std::vector<std::string> files;
    for (const char* f : {"sets.har", "data.har", "par.har"}) files.push_back(std::string(ORMASIM_EXAMPLE_DIR) + "/" + f);
    return files;
}

TEST(simulation_file_conflicts, refuses_outputs_and_logs_named_like_inputs) {
    auto sets_link = [](const fs::path& d) { fs::create_symlink("sets.har", d / "link.har"); };
    const std::vector<test_support::conflict_case> cases = {
        {"output = data file", cmf("ORMAOUT = run-out.har", "ORMAOUT = data.har"), "data.har"},
        {"output = sets file", cmf("ORMAOUT = run-out.har", "ORMAOUT = ./sets.har"), "./sets.har"},
        {"updated file = parameter file", cmf("ORMADATA = run-upd.har", "ORMADATA = par.har"), "par.har"},
        {"updated file = Command file", cmf("ORMADATA = run-upd.har", "ORMADATA = run.cmf"), "run.cmf"},
        {"updated file through a link", cmf("ORMADATA = run-upd.har", "ORMADATA = link.har"), "link.har", sets_link},
        {"Solution file through a link", cmf("solution file = run", "solution file = sol"), "data.har",
         [](const fs::path& d) { fs::create_symlink("data.har", d / "sol.sl4"); }},
        {"output through a hard link", cmf("ORMAOUT = run-out.har", "ORMAOUT = hard.har"), "hard.har",
         [](const fs::path& d) { fs::create_hard_link(d / "par.har", d / "hard.har"); }},
        {"log = sets file", cmf("", "") + "log file = sets.har ;\n", "sets.har"},
        {"log = Command file", cmf("", "") + "log file = run.cmf ;\n", "run.cmf"},
        {"log of the command line = parameter file", cmf("", ""), "par.har", {}, {"-log", "par.har"}},
    };
    for (const auto& c : cases) test_support::expect_conflict_refused(ORMASIM_PROGRAM, inputs(), c);
}

// A statement that ends where its file's name should be is a Command-file error shown at the
// statement: never a file named ";", nor an internal error.
TEST(simulation_file_conflicts, refuses_statements_that_name_no_file) {
    const std::string no_word = "E-Expected word in Command file statement";
    const std::vector<test_support::conflict_case> cases = {
        {"model output", cmf("ORMAOUT = run-out.har", "ORMAOUT ="), "file ORMAOUT =", {}, {}, no_word},
        {"data file", cmf("ORMADATA = data.har", "ORMADATA ="), "file ORMADATA =", {}, {}, no_word},
        {"file statement without a logical name", cmf("file ORMAOUT = run-out.har", "file"), "file", {}, {}, no_word},
        {"updated file", cmf("ORMADATA = run-upd.har", "ORMADATA ="), "updated file ORMADATA =", {}, {}, no_word},
        {"updated file without a logical name", cmf("updated file ORMADATA = run-upd.har", "updated file"),
         "updated file", {}, {}, no_word},
        {"Solution file", cmf("solution file = run", "solution file ="), "solution file =", {}, {}, no_word},
        {"log", cmf("", "") + "log file = ;\n", "log file", {}, {}, no_word},
    };
    for (const auto& c : cases) test_support::expect_conflict_refused(ORMASIM_PROGRAM, inputs(), c);
}

TEST(simulation_file_conflicts, refuses_outputs_and_logs_that_are_not_regular_files) {
    const std::vector<test_support::written_file> files = {
        {"output", cmf("ORMAOUT = run-out.har", "ORMAOUT = nulldev"), "nulldev"},
        {"updated file", cmf("ORMADATA = run-upd.har", "ORMADATA = nulldev"), "nulldev"},
        {"Solution file", cmf("solution file = run", "solution file = nulldev"), "nulldev.sl4"},
        {"SLC file beside the Solution file", cmf("", ""), "run.slc"},
        {"log", cmf("", "") + "log file = nulldev ;\n", "nulldev"},
        {"log of the command line", cmf("", ""), "nulldev", {"-log", "nulldev"}},
    };
    for (const auto& c : test_support::node_cases(files)) {
        test_support::expect_conflict_refused(ORMASIM_PROGRAM, inputs(), c);
    }
}

// A log named like a file the run reads is refused whatever statement names that file: a
// shock file, the Environment, Solution or LU file a closure is taken from.
TEST(simulation_file_conflicts, refuses_logs_named_like_files_that_statements_read) {
    const auto users_file = [](const std::string& name) {
        return [name](const fs::path& d) { std::ofstream(d / name) << "the user's own " << name << "\n"; };
    };
    const std::string take = "take closure from ";
    const std::vector<test_support::conflict_case> cases = {
        {"log = shock file", cmf("", "") + "shock qe(\"hands\",\"amber\") = file s1.txt ;\nlog file = s1.txt ;\n",
         "s1.txt", users_file("s1.txt")},
        {"log only = Environment file", cmf("", "") + take + "environment file env ;\nlog only = env.en4 ;\n",
         "env.en4", users_file("env.en4")},
        {"log = Solution file", cmf("", "") + take + "solution file sol ;\nlog file = sol.sl4 ;\n", "sol.sl4",
         users_file("sol.sl4")},
        {"-log = LU file", cmf("", "") + take + "LU file lu ;\n", "lu.lu4", users_file("lu.lu4"), {"-log", "lu.lu4"}},
    };
    for (const auto& c : cases) test_support::expect_conflict_refused(ORMASIM_PROGRAM, inputs(), c);
}

// The report of a homogeneity simulation is named after the Solution file: a data file or an
// updated file of its name is refused before the run begins, never written over at its end.
TEST(simulation_file_conflicts, refuses_files_named_like_the_homogeneity_simulation_report) {
    const auto homogeneity = [](const std::string& kind, const std::string& from, const std::string& to) {
        std::string text = ormasim_run::command_file("run", "euler", "1", "", "homogeneity simulation = " + kind + " ;\n");
        for (const auto& [a, b] : {std::pair<std::string, std::string>{from, to}, {"log file = run.log ;\n", ""}}) {
            text.replace(text.find(a), a.size(), b);
        }
        return text;
    };
    const std::vector<test_support::conflict_case> cases = {
        {"updated file = nominal report", homogeneity("nominal", "ORMADATA = run-upd.har", "ORMADATA = run-nhomo-sim.har"),
         "run-nhomo-sim.har"},
        {"data file = real report", homogeneity("real", "ORMADATA = data.har", "ORMADATA = run-rhomo-sim.har"),
         "run-rhomo-sim.har", [](const fs::path& d) { fs::copy_file(d / "data.har", d / "run-rhomo-sim.har"); }},
    };
    for (const auto& c : cases) test_support::expect_conflict_refused(ORMASIM_PROGRAM, inputs(), c);
}

}  // namespace
