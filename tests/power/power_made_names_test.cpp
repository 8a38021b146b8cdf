// Files a run writes under names it makes itself (the call graph of a traced run, the ".upd2"
// copies of debug option 224) are checked against the files the run reads and writes before
// the first is written, as the files the Command file names are: a clash, or a folder at such
// a name, ends the run with "E-File name conflict", status 1, before the simulation, and
// leaves every file as it was but the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/directory_listing.h"

namespace {

using namespace power_test;

class power_made_names : public power_fixture {
protected:
    struct clash {
        const char* what;
        std::string cmf;                 // the Command file, run as "run.cmf" unless `cmf_name` says
        std::string cmf_name = "run.cmf";
        std::vector<std::string> words;  // the command line after "-cmf <name>"
        std::vector<std::string> named;  // what the refusal names
        std::string folder = "";         // a folder made at this name first
        std::string data_copy = "";      // the data file copied to this name first
    };

    // Runs each case in an emptied folder: refused before the simulation, nothing changed.
    void expect_refused(const std::vector<clash>& cases) {
        for (const clash& c : cases) {
            SCOPED_TRACE(c.what);
            for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
            har_test::oracle_write(dir.str(), "power.har", database);
            std::ofstream(dir.file(c.cmf_name)) << c.cmf;
            fs::create_directories(dir.file("tmp"));
            if (!c.folder.empty()) fs::create_directory(dir.file(c.folder));
            if (!c.data_copy.empty()) fs::copy_file(dir.file("power.har"), dir.file(c.data_copy));
            const auto before = test_support::listing(dir.path());
            std::vector<std::string> args{"-cmf", c.cmf_name};
            args.insert(args.end(), c.words.begin(), c.words.end());
            const auto r = test_support::run_child(POWER_PROGRAM, args, dir.str(), "", {"TEMP=" + dir.file("tmp")});
            EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
            EXPECT_TRUE(contains(r.out, "(E-File name conflict)")) << r.out;
            for (const std::string& words : c.named) EXPECT_TRUE(contains(r.out, words)) << words << "\n" << r.out;
            EXPECT_FALSE(contains(r.out, "--->  Beginning")) << r.out;
            auto after = test_support::listing(dir.path());
            after.erase("run.log");
            EXPECT_EQ(after, before);
        }
    }
};

const std::string call_graph = R"(call-graph file of the traced run ("--trace=1" on the command line))";

// The call graph goes to test.callgraph in the current folder: a Command file, a data file or
// an output of that name, or a folder there, is refused in a traced run.
TEST_F(power_made_names, the_call_graph_of_a_traced_run_is_checked_against_the_runs_files) {
    std::string over_data = command_file("run", "euler", "2");
    over_data.replace(0, over_data.find('\n'), "file POWDATA = test.callgraph ;");
    std::string over_gap = command_file("run", "euler", "2");
    over_gap.replace(over_gap.find("run-gap.har"), 11, "test.callgraph");
    const std::vector<clash> cases = {
        {"the Command file", command_file("run", "euler", "2"), "test.callgraph", {"--trace=1"},
         {call_graph, "Command file"}},
        {"the data file", over_data, "run.cmf", {"--trace=1"}, {call_graph, "data file with logical name 'POWDATA'"},
         "", "test.callgraph"},
        {"the gap file", over_gap, "run.cmf", {"--trace=1"},
         {call_graph, R"(data file with logical name 'POWGAP' ("file POWGAP = test.callgraph ;"))"}},
        {"a folder", command_file("run", "euler", "2"), "run.cmf", {"--trace=1"},
         {call_graph, "' is that of a folder, not of a regular file."}, "test.callgraph"},
    };
    expect_refused(cases);
    // Untraced, a file of that name is no output of the run: it stays as it was.
    const std::string cmf = command_file("plain", "euler", "2");
    fs::remove_all(dir.file("test.callgraph"));
    std::ofstream(dir.file("test.callgraph")) << "the user's own notes\n";
    const auto r = run("plain", cmf, {"--trace=0"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(test_support::read_file(dir.file("test.callgraph")), "the user's own notes\n");
}

// Under debug option 224 the updated file "u.upd" is completed as "u.upd2": a folder there, or
// another output of that name, is refused at the start, not after the simulation.
TEST_F(power_made_names, the_second_updated_file_of_debug_option_224_is_checked_before_the_run) {
    std::string kept = command_file("run", "euler", "2");
    kept.replace(kept.find("run-upd.har"), 11, "u.upd");
    std::string over_gap = kept;
    over_gap.replace(over_gap.find("run-gap.har"), 11, "u.upd2");
    const std::string second = "second updated file of debug option 224, named after the updated version of data "
                               R"(file with logical name 'POWDATA' ("updated file POWDATA = u.upd ;"))";
    expect_refused({
        {"a folder", kept, "run.cmf", {"-deb=224"}, {second, "'u.upd2' is that of a folder"}, "u.upd2"},
        {"the gap file", over_gap, "run.cmf", {"-deb=224"},
         {second, R"(data file with logical name 'POWGAP' ("file POWGAP = u.upd2 ;"))"}},
    });
    // Without the option nothing is written at that name: the same Command file runs.
    fs::create_directory(dir.file("u.upd2"));
    const auto r = run("run", kept);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(fs::is_directory(dir.file("u.upd2")));
    EXPECT_EQ(headers("u.upd").at("XVAL").reals(), std::vector<float>{2.0f});
}

// The work files of each calculation ("<Command file root>-<subinterval>-<calculation>.uc5" to
// ".uc7", and ".uc8" for their extrapolation) and the temporary UDC files of debug option 161
// ("<UDC file's root>.uc5" ...) are files the run writes: an output named like one, or the two
// named alike, is refused before the run, where the work file took the output's place.
TEST_F(power_made_names, the_work_files_of_each_calculation_are_checked_before_the_run) {
    const std::string gragg = command_file("run", "gragg", "2 4 6");
    std::string temporary = command_file("run", "gragg", "2 4 6", "udc file = yes ;\n");
    temporary.replace(temporary.find("solution file = run ;"), 21, "solution file = run-1-1 ;");
    const std::string uc5 = "UC5 work file of calculation 1 in subinterval 1, named after the Command file";
    expect_refused({
        {"the Closure Information file", gragg + "closure information file = run-1-1.uc5 ;\n", "run.cmf", {},
         {uc5, R"(Closure Information file ("closure information file = run-1-1.uc5 ;"))"}},
        {"the Condensation Information file", gragg + "condensation information file = run-1-2.uc6 ;\n", "run.cmf",
         {}, {"UC6 work file of calculation 2 in subinterval 1", "Condensation Information file"}},
        {"the SVI file", gragg + "SVI file = run-1.uc8 ;\n", "run.cmf", {},
         {"UC8 work file of the extrapolation in subinterval 1", "SVI file"}},
        {"the temporary UDC file", temporary, "run.cmf", {"-deb=161"},
         {uc5, "temporary UDC file of calculation 1 (debug option 161), named after the Solution file"}},
    });
}

}  // namespace
