// The run set-up of a generated program that does no simulation, run as a user would: the
// program copied beside description files written by the description writer, a Command
// file, and the messages, exit status and files of each run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/run_state.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using run_state::contains;

const std::string header = R"({"model": "d", "created": "at 09:05:48 on 18-AUG-2025", "information_file": "d.inf",)";

// Sets and one coefficient on display: the program writes a Display file.
const std::string display_model = header + R"(
  "coefficients": [{"name": "A", "args": ["S"]}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2"]}},
    {"display": "A"}]})";

// The same, generated without extra statements allowed.
const std::string no_extras_model = header + R"(
  "flags": {"ALLEXS": false},
  "coefficients": [{"name": "A", "args": ["S"]}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2"]}},
    {"display": "A"}]})";

// A data file of the model.
const std::string file_model = header + R"(
  "files": [{"name": "INPUT", "kind": "old", "format": "h"}],
  "coefficients": [{"name": "A", "args": ["S"]}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2"]}},
    {"display": "A"}]})";

// A post-simulation set in a program without equations.
const std::string postsim_model = header + R"(
  "coefficients": [{"name": "A", "args": ["S"]}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2"]}},
    {"set": {"name": "P", "elements": ["p1"]}, "post_sim": true},
    {"display": "A"}]})";

// A program with equations, run without simulation.
const std::string equations_model = header + R"(
  "coefficients": [{"name": "A", "args": ["S"]}],
  "variables": [{"name": "x", "args": ["S"]}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2"]}},
    {"equation": {"name": "E_x", "args": ["S"]}}]})";

// The same with a post-simulation set.
const std::string postsim_equations_model = header + R"(
  "coefficients": [{"name": "A", "args": ["S"]}],
  "variables": [{"name": "x", "args": ["S"]}],
  "statements": [
    {"set": {"name": "S", "elements": ["s1", "s2"]}},
    {"set": {"name": "P", "elements": ["p1"]}, "post_sim": true},
    {"equation": {"name": "E_x", "args": ["S"]}}]})";

class run_setup_runs : public ::testing::Test {
protected:
    test_support::scratch_dir dir;

    static fs::path build_dir() {
        return fs::path(test_support::test_child()).parent_path().parent_path();
    }
    void describe(const std::string& json) {
        std::ofstream(dir.file("model.json")) << json;
        const auto r = test_support::run_child((build_dir() / "tools" / "describe").string(),
                                               {dir.file("model.json"), "ormasim"}, dir.str());
        ASSERT_EQ(r.exit_status, 0) << r.err;
    }
    test_support::child_result run(const std::string& cmf_name, const std::string& cmf,
                                   std::vector<std::string> more_args = {}) {
        if (!fs::exists(dir.file("ormasim"))) {
            fs::copy_file(test_support::test_child(), dir.file("ormasim"));
        }
        std::ofstream(dir.file(cmf_name)) << cmf;
        fs::create_directories(dir.file("tmp"));
        std::vector<std::string> args = {"-cmf", cmf_name};
        args.insert(args.end(), more_args.begin(), more_args.end());
        return test_support::run_child(dir.file("ormasim"), test_support::child_program_args("driver_program_run", args),
                                       dir.str(), "", {"TEMP=" + dir.file("tmp")});
    }
    // Files of the run's own kinds left in the directory.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir.str())) {
            const std::string name = e.path().filename().string();
            if (name.ends_with(".rdt") || name.ends_with(".el2")) {
                out.push_back(name);
            }
        }
        return out;
    }
};

// The end of a run's output, where its verdict stands.
std::string tail(const std::string& out) {
    const std::vector<std::string> lines = test_support::lines_of(out);
    std::string text;
    for (std::size_t i = lines.size() > 25 ? lines.size() - 25 : 0; i < lines.size(); ++i) text += lines[i] + "\n";
    return text;
}

struct run_case {
    const char* name;
    const std::string* model;
    std::string cmf_name;
    std::string cmf;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> shown;      // in standard output
    std::vector<std::string> not_shown;
    std::vector<std::string> files;      // left in the directory
    std::vector<std::string> no_files;
};

TEST_F(run_setup_runs, table_of_runs) {
    const std::string banner_top = "This program was written by the KORVINE program MIRTA";
    const std::vector<run_case> cases = {
        {"display file from the Command-file root", &display_model, "run.cmf", "", {}, 0,
         {banner_top, "as described in the Information file", "'d.inf'", "This run of the MIRTA-generated program",
          "(Range test of initial values will produce warnings.)", "Display file is", " [Total CPU is ",
          "(The program has completed without error.)"},
         {"INFORMATION. Ignoring servants"}, {"run.dis"}, {}},
        {"display file named", &display_model, "run.cmf", "display file = shown.dis ;", {}, 0, {"shown.dis"}, {},
         {"shown.dis"}, {"run.dis"}},
        {"no Command-file root for the display file", &display_model, "run.txt", "", {}, 1,
         {"Display file name has not been specified.", "E-Display file name not specified"}, {}, {}, {"run.dis"}},
        {"range test of initial values off", &display_model, "run.cmf", "range test initial values = no ;", {}, 0,
         {"(Will not range test initial values.)"}, {"(Range test of initial values will produce warnings.)"}, {},
         {}},
        {"range test of initial values with a word for updated values", &display_model, "run.cmf",
         "range test initial values = updated ;", {}, 1,
         {"Unexpected \"range test initial values =\" value.", "E-Unexpected range test initial values"}, {}, {},
         {}},
        {"obsolete BCV file statement", &display_model, "run.cmf", "BCV file = old ;", {}, 1,
         {"no lonber allowed", "E-BCV files no longer produced"}, {}, {}, {}},
        {"CVL file asked for", &display_model, "run.cmf", "CVL file = yes ;", {}, 0,
         {"(Will write CVL file).", "CVL (Coefficient Values) file [for Exegor] is 'run.cvl'",
          "(Writing the Coefficient Values (CVL) file.)", "(The program has completed without error.)"},
         {"E-CVL file not available in this program yet"}, {"run.cvl"}, {}},
        {"CVL file that cannot be created", &display_model, "run.cmf", "CVL file = nodir/run ;", {}, 1,
         {"(Will write CVL file).", "E-Unable to open CVL file"}, {}, {}, {"run.cvl"}},
        {"extra statements", &display_model, "run.cmf", "xset NEW # new set # (n1, n2) ;", {}, 0,
         {"[Starting to check \"extra\" statements on the Command file.]",
          "[Finished checking \"extra\" statements on the Command file.]"},
         {}, {}, {"run.exs", "run.inx"}},
        {"extra statements in a program generated without them", &no_extras_model, "run.cmf",
         "xset NEW # new set # (n1, n2) ;", {}, 1,
         {"Cannot have \"extra\" statements here.", "E-Extra statements not allowed"}, {}, {}, {}},
        {"no extra statements in a program generated without them", &no_extras_model, "run.cmf", "", {}, 0,
         {"(The program has completed without error.)"}, {}, {}, {}},
        {"servants asked for without simulation", &display_model, "run.cmf", "servants = 1 ;", {}, 0,
         {"Ignoring servants statement in Command file since are not doing a simulation.  [Will not be a master.]"},
         {}, {}, {}},
        {"Newton's method without the Newton variable", &display_model, "run.cmf", "NWT = yes ;", {}, 1,
         {"The Newton variable \"$del_Newton\" is not in the model.", "Did you use option NWT",
          "E-Newton variable not found"},
         {}, {}, {}},
        {"post-simulation statements in a program without equations", &postsim_model, "run.cmf", "", {}, 0,
         {"There are no EQUATIONs or UPDATEs so the postsim", "statements will be ignored.",
          "(The program has completed without error.)"},
         {"Starting the Post-sim Job"}, {}, {}},
        {"post-simulation statements in a run without simulation", &postsim_equations_model, "run.cmf", "",
         {"-nosim"}, 0,
         {"Are not doing a simulation so the postsim", " (There was 1 general warning.)\n"},
         {"There are no EQUATIONs", "Starting the Post-sim Job"}, {}, {}},
        {"post-simulation processing suppressed", &display_model, "run.cmf", "", {"-nps"}, 0,
         {"[Postsim processing suppressed (from command line)]"}, {}, {}, {}},
        {"starting sizes of the factorisation", &display_model, "run.cmf",
         "start with MMNZ = 1000 ;\nstart with MMNZ1 = 800 ;", {}, 0, {"(The program has completed without error.)"},
         {}, {}, {}},
        {"size report", &display_model, "run.cmf", "", {"-deb=81"}, 0,
         {"[NUMST=1, MMNST=51]", " [NUMSS=0, MMNSS=3000]", " [NUMTR=0, MMNTR=1]\n  \n"}, {}, {}, {}},
        // Debug option 165 leaves out the reserves for what the run adds itself.
        {"size report without the run's reserves", &display_model, "run.cmf", "", {"-deb=81", "-deb=165"}, 0,
         {"[NUMST=1, MMNST=1]", " [NUMSS=0, MMNSS=1]", " [NUMIG=2, MMNIG=2]"}, {}, {}, {}},
        {"model identity of a program with equations", &equations_model, "run.cmf",
         "model = mymod ;\nversion = 3 ;\nidentifier = first try ;", {"-nosim"}, 0,
         {" (Model is 'mymod'.   Version number is 3.)", "(Model identifier is", "first try'.)"}, {"Display file"},
         {}, {"run.dis"}},
        // The equations are built and written without a simulation; this model's data make a row
        // of zeros, so the run stops after writing the file, which it keeps (its one result) to
        // show the user the row.
        {"Equations file asked for without simulation", &equations_model, "run.cmf", "equations file = eq ;",
         {"-nosim"}, 1, {" (Writing the Equations file.)", "(Equations file is 'eq.eq4'.)", "E-One row is zero"},
         {}, {"eq.eq4"}, {}},
        // A run that builds no equations builds the closure tables for its SVI file; the
        // Condensation Information file alone is refused, the refusal on a line of its own.
        {"SVI file asked for without equations", &equations_model, "run.cmf", "SVI file = info ;", {"-nosim"}, 0,
         {}, {"not available"}, {"info"}, {}},
        {"Condensation Information file asked for without equations", &equations_model, "run.cmf",
         "condensation information file = cond ;", {"-nosim"}, 1,
         {"\n  %% This program cannot carry out the statement \"condensation information file = ...\" in a run "
          "that builds no equations: save an Equations file (\"equations file = ... ;\"), write the SVI file "
          "(\"SVI file = ... ;\") too, or simulate.",
          "E-Condensation Information file not available without equations"},
         {"\\n"}, {}, {"cond"}},
    };
    std::string described;
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.name);
        if (described != *c.model) {
            describe(*c.model);
            described = *c.model;
        }
        for (const auto& f : c.files) fs::remove(dir.file(f));
        for (const auto& f : c.no_files) fs::remove(dir.file(f));
        const auto r = run(c.cmf_name, c.cmf, c.args);
        EXPECT_EQ(r.exit_status, c.status) << tail(r.out);
        for (const auto& text : c.shown) EXPECT_TRUE(contains(r.out, text)) << text << "\n" << tail(r.out);
        for (const auto& text : c.not_shown) EXPECT_FALSE(contains(r.out, text)) << text;
        for (const auto& f : c.files) EXPECT_TRUE(fs::exists(dir.file(f))) << f;
        for (const auto& f : c.no_files) EXPECT_FALSE(fs::exists(dir.file(f))) << f;
        // The scratch files of the run go at its end, whether it succeeds or fails; an empty
        // Assert Fail file goes at the end of a run that succeeds.
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
        if (c.status == 0) {
            EXPECT_FALSE(fs::exists(dir.file("run-assert-arith-fail.har")));
        }
        for (const auto& f : leftovers()) fs::remove(dir.file(f));
        fs::remove(dir.file("run-assert-arith-fail.har"));
    }
}

// An Equations file with a row of zeros is the one result its failed run keeps: it replaces
// an earlier file of its name, which could otherwise be taken for it, and the run's own
// temporaries go.
TEST_F(run_setup_runs, an_equations_file_with_a_zero_row_replaces_an_earlier_one) {
    describe(equations_model);
    std::ofstream(dir.file("eq.eq4")) << "an earlier run's file";
    const auto r = run("run.cmf", "equations file = eq ;", {"-nosim"});
    EXPECT_EQ(r.exit_status, 1) << tail(r.out);
    EXPECT_TRUE(contains(r.out, "However the Equations file will be kept to assist you in")) << tail(r.out);
    EXPECT_TRUE(contains(r.out, " (E-One row is zero)\n")) << tail(r.out);
    EXPECT_TRUE(contains(har_test::oracle_dump(dir.str(), "eq.eq4"), "header CPTR"));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.str())) names.push_back(e.path().filename().string());
    for (const std::string& name : names) EXPECT_FALSE(name.find("eq.eq4") != std::string::npos && name != "eq.eq4") << name;
}

// The Display file is made before the data files are opened: one named like a data file
// is refused with the run's other names, before any file is written.
TEST_F(run_setup_runs, display_file_never_replaces_a_data_file) {
    describe(file_model);
    std::ofstream(dir.file("in.har")) << "data";
    for (const std::string cmf : {"file INPUT = in.har ;\ndisplay file = in.har ;",
                                  "file INPUT = \"<cmf>.har\" ;\ndisplay file = run.har ;"}) {
        SCOPED_TRACE(cmf);
        std::ofstream(dir.file("run.har")) << "data";
        const auto r = run("run.cmf", cmf);
        EXPECT_EQ(r.exit_status, 1) << tail(r.out);
        EXPECT_TRUE(contains(r.out, "(E-File name conflict)")) << tail(r.out);
        EXPECT_TRUE(contains(r.out, "the Display file (\"display file =")) << tail(r.out);
        EXPECT_EQ(fs::file_size(dir.file("in.har")), 4u);
        EXPECT_EQ(fs::file_size(dir.file("run.har")), 4u);
    }
}

// The warning about post-simulation statements is counted once, in the run's summary.
TEST_F(run_setup_runs, post_simulation_warning_is_counted) {
    describe(postsim_model);
    const auto r = run("run.cmf", "");
    ASSERT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, " (There was 1 general warning.)\n")) << r.out;
    EXPECT_FALSE(contains(r.out, "W-Postsim")) << r.out;
    EXPECT_FALSE(contains(r.out, "without warnings")) << r.out;
}

// The element scratch file is named after the Command file only when nothing holds that name:
// a file of the user's and a link to a missing file are both left as they were, and the run
// takes a temporary name of its own, which it removes.
TEST_F(run_setup_runs, element_scratch_file_leaves_what_holds_its_name) {
    describe(display_model);
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link to a missing file" : "a file");
        const std::string path = dir.file("run.el2");
        fs::remove(path);
        if (link) {
            fs::create_symlink("nowhere.el2", path);
        } else {
            std::ofstream(path) << "USERDATA";
        }
        const auto r = run("run.cmf", "");
        EXPECT_EQ(r.exit_status, 0) << tail(r.out);
        EXPECT_FALSE(contains(r.out, "E-EL2UN not open")) << tail(r.out);
        EXPECT_EQ(leftovers(), std::vector<std::string>{"run.el2"});
        EXPECT_EQ(fs::is_symlink(path), link);
        if (link) {
            EXPECT_EQ(fs::read_symlink(path), "nowhere.el2");
            EXPECT_FALSE(fs::exists(dir.file("nowhere.el2")));
        } else {
            EXPECT_EQ(test_support::read_file(path), "USERDATA");
        }
    }
}

}  // namespace
