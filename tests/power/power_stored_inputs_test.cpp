// The Stored-input file of the options screen: it replaces an earlier stored-input file of
// its name and a rerun from it repeats the run; a name that this run already has open is
// asked for again at the terminal and ends the run when the answers come from a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "power/power_fixture.h"

namespace {

using power_test::contains;
namespace fs = std::filesystem;

// A Command file that names no log, so that the options screen may choose one.
const std::string no_log_cmf = "file POWDATA = power.har ;\nupdated file POWDATA = run-upd.har ;\n"
                               "file POWGAP = run-gap.har ;\nsolution file = run ;\nmethod = euler ;\nsteps = 2 ;\n" +
                               power_test::usual_closure + "verbal description = run ;\n";

class power_stored_inputs : public power_test::power_fixture {
protected:
    test_support::child_result at_terminal(const std::string& typed, const std::vector<std::string>& words = {}) {
        har_test::oracle_write(dir.str(), "power.har", database);
        std::ofstream(dir.file("run.cmf")) << no_log_cmf;
        fs::create_directories(dir.file("tmp"));
        return test_support::run_child(POWER_PROGRAM, words, dir.str(), typed, {"TEMP=" + dir.file("tmp")});
    }
};

TEST_F(power_stored_inputs, a_stored_input_file_replaces_an_old_one_and_a_rerun_from_it_repeats_the_run) {
    std::ofstream(dir.file("stored.sti")) << "an old stored-input file\n";
    const auto stored = at_terminal("sif\nstored.sti\ncmf\nrun.cmf\n\n");
    ASSERT_EQ(stored.exit_status, 0) << stored.out << stored.err;
    EXPECT_TRUE(contains(stored.out, " (Inputs are stored on file 'stored.sti'.)\n")) << stored.out;
    const std::string inputs = test_support::read_file(dir.file("stored.sti"));
    EXPECT_TRUE(inputs.starts_with("bat ")) << inputs;
    EXPECT_TRUE(contains(inputs, "\ncmf\nrun.cmf\n")) << inputs;
    const auto first = headers("run-upd.har");
    fs::remove(dir.file("run-upd.har"));

    const auto rerun = at_terminal("", {"-sti", "stored.sti"});
    ASSERT_EQ(rerun.exit_status, 0) << rerun.out << rerun.err;
    const auto again = headers("run-upd.har");
    for (const char* h : {"UVAL", "VVAL", "XVAL", "YVAL"}) {
        EXPECT_EQ(again.at(h).reals(), first.at(h).reals()) << h;  // the same arithmetic
    }
    EXPECT_EQ(test_support::read_file(dir.file("stored.sti")), inputs);
}

// A Stored-input file named as the data file or as the Command file is not kept, and the end
// of the run says so instead of naming it as the file the inputs are stored on; the input
// stays as it was (the refusals themselves: power_outputs_over_data).
TEST_F(power_stored_inputs, a_stored_input_file_named_as_an_input_is_not_announced_as_kept) {
    for (const std::string name : {"power.har", "run.cmf"}) {
        SCOPED_TRACE(name);
        const auto r = at_terminal("sif\n" + name + "\ncmf\nrun.cmf\n\n");
        const std::string input = test_support::read_file(dir.file(name));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " (E-File name conflict)\n")) << r.out;
        EXPECT_TRUE(contains(r.out, "  (The Stored-input file '" + name + "' is not kept: ")) << r.out;
        EXPECT_FALSE(contains(r.out, "Inputs are stored on file")) << r.out;
        if (name == "run.cmf") {
            EXPECT_EQ(input, no_log_cmf);
        } else {
            EXPECT_EQ(headers(name).at("XVAL").reals(), std::vector<float>{1.0f});
        }
    }
}

// The log and then the Stored-input file given one name: at the terminal the second is
// refused with the reason and another name asked for.
TEST_F(power_stored_inputs, a_name_this_run_has_open_is_asked_for_again_at_the_terminal) {
    const auto r = at_terminal("log\nsame.txt\nsif\nsame.txt\ny\nother.sti\ncmf\nrun.cmf\n\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "%% Cannot create new file 'same.txt':\n    this run has it open on unit ")) << r.out;
    EXPECT_FALSE(contains(r.out, "E-New file is open in this run")) << r.out;
    EXPECT_TRUE(contains(r.out, " (Inputs are stored on file 'other.sti'.)\n")) << r.out;
    EXPECT_TRUE(contains(test_support::read_file(dir.file("other.sti")), "\ncmf\nrun.cmf\n"));
    EXPECT_TRUE(contains(test_support::read_file(dir.file("same.txt")), "(Inputs are stored on file 'other.sti'.)"));
}

// Once inputs are being stored the answers must replay as typed: the clash ends the run, and
// the earlier file stays as it was.
TEST_F(power_stored_inputs, a_name_this_run_has_open_ends_a_run_that_stores_its_inputs) {
    std::ofstream(dir.file("same.txt")) << "the user's own file\n";
    const auto r = at_terminal("sif\nsame.txt\nlog\nb\nsame.txt\ncmf\nrun.cmf\n\n");
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "%% Cannot create new file 'same.txt':\n    this run has it open on unit ")) << r.out;
    EXPECT_TRUE(contains(r.out, " (E-New file is open in this run)\n")) << r.out;
    EXPECT_EQ(test_support::read_file(dir.file("same.txt")), "the user's own file\n");
}

}  // namespace
