// Command files that reach checks of the run's files and statements which no correct run
// fails: each ends the run as the user's error (exit status 1, never the banner that asks
// for a report), with the run's message and a line saying what to change, and leaves no
// Solution file. Some run description files that the description writer makes.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/framed_records.h"

namespace {

using namespace power_test;

struct input_case {
    std::string name;     // the run
    std::string steps;    // Euler's step numbers
    std::string closure;  // the closure and its shocks
    std::string extra;    // statements after the usual ones
    std::string advice;   // the line that says what to change
    std::string message;  // the stop's message
};

const std::vector<input_case> cases = {
    // An Equations file name that is its suffix only leaves nothing to name the work file by.
    {"bare", "2", usual_closure, "equations file = .eq4 ;\n",
     "  %% The Equations file name '.eq4' has nothing before its suffix '.eq4':\n"
     "   give a name in the statement \"equations file = ... ;\".\n",
     "(E-EWK length error)"},
    // U driven to 7e12: each step count's V stays finite, its extrapolation does not.
    {"huge", "2 4 6", "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 7e12 ;\nshock p_x = 100 ;\n", "",
     "  %% The extrapolated results are too large to be held: use smaller shocks.\n",
     "(E-Arithmetic problem encountered during routine MGREXT)"},
    // X driven up by a factor of about 1e35 in two subintervals: each subinterval's p_y and
    // their extrapolation stay finite, the percentage change they compound to does not.
    {"compounded", "2 4", "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = 8e36 ;\n",
     "subintervals = 2 ;\n",
     "  %% The combined results of the subintervals are too large to be held: use smaller shocks.\n",
     "(E-Arithmetic problem encountered during routine MGCBS2)"},
    // A statement that stops before the word its reader looks for: here the file's name.
    {"cut", "2", "exogenous c_u = zero value on file ;\nexogenous p_x ;\nrest endogenous ;\nshock c_u = 1 ;\n"
     "shock p_x = 100 ;\n", "",
     "  exogenous c_u = zero value on file ;\n"
     "                                     ?\n"
     "  %% Syntax error in Command file statement number 8 near\n"
     "       character number 36.\n"
     "  %% The statement ends too soon: a word is missing before its \";\".\n",
     "(E-Word not found)"},
};

class power_input_stops : public power_fixture {
  protected:
    void damage_pad5_letter(const std::string& model, const nlohmann::json& pad5, bool levels_of_c_u,
                            const command_options& o, char was, char made);
    void expect_bad_slc_refused(const std::string& model, command_options o, const std::string& line,
                                const std::string& stop);
};

TEST_F(power_input_stops, end_as_the_user_s_error_saying_what_to_change) {
    for (const input_case& c : cases) {
        SCOPED_TRACE(c.name);
        command_options o;
        o.closure = c.closure;
        const auto r = run(c.name, command_file(c.name, "euler", c.steps, c.extra, o));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.advice)) << r.out;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_FALSE(contains(r.out, "send email")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file(c.name + ".sl4")));
    }
}

// Adds coefficient PAD5 with the flags given to the cubes model, as c_u's levels or not.
void add_pad5(nlohmann::json& source, nlohmann::json pad5, bool levels_of_c_u) {
    pad5["name"] = "PAD5";
    source["coefficients"].push_back(pad5);
    if (!levels_of_c_u) return;
    for (auto& v : source["variables"])
        if (v["name"] == "c_u") v["levels"] = "PAD5";
}

// The cubes model with PAD5 added as given, written as `model`, run to fits.slc and saved to its
// Equations file; bad.slc is fits.slc with PAD5's letter of the coefficients calculated (header
// CSCL, coefficient 5 of 5) turned from `was` to `made`.
void power_input_stops::damage_pad5_letter(const std::string& model, const nlohmann::json& pad5,
                                           bool levels_of_c_u, const command_options& o, char was, char made) {
    nlohmann::json source = nlohmann::json::parse(test_support::read_file(CUBES_MODEL_SOURCE));
    add_pad5(source, pad5, levels_of_c_u);
    const auto written = test_support::described_program(DESCRIBE_PROGRAM, dir.str(), model, source.dump(),
                                                          "many_coefficients_test_model");
    ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
    const auto fits = run("fits", command_file("fits", "euler", "1", "", o), {}, dir.file(model));
    ASSERT_EQ(fits.exit_status, 0) << fits.out << fits.err;
    const auto saved =
        run("saved", "file POWDATA = power.har ;\nsimulation = no ;\nequations file = eq ;\n", {}, dir.file(model));
    ASSERT_EQ(saved.exit_status, 0) << saved.out << saved.err;
    std::string bytes = test_support::read_file(dir.file("fits.slc"));
    const std::size_t letter = test_support::body_after_record(bytes, "CSCL", 2) + 20;
    ASSERT_EQ(bytes.at(letter), was);
    bytes[letter] = made;
    std::ofstream(dir.file("bad.slc"), std::ios::binary) << bytes;
}

// Starts `model` from its Equations file and bad.slc, with and without levels results: the user's
// error with `line` and `stop`, nothing written, where fits.slc starts the same run to its end.
void power_input_stops::expect_bad_slc_refused(const std::string& model, command_options o, const std::string& line,
                                               const std::string& stop) {
    for (const std::string levels : {"", "levels results = no ;\n"}) {
        SCOPED_TRACE(levels);
        o.start = "file POWDATA = power.har ;\nuse equations file eq ;\nuse slc file bad ;\n";
        const auto r = run("from", command_file("from", "euler", "1", levels, o), {}, dir.file(model));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, line)) << r.out;
        EXPECT_TRUE(contains(r.out, stop)) << r.out;
        EXPECT_FALSE(contains(r.out, "send email")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("from.sl4")));

        o.start = "file POWDATA = power.har ;\nuse equations file eq ;\nuse slc file fits ;\n";
        const auto good = run("good", command_file("good", "euler", "1", levels, o), {}, dir.file(model));
        EXPECT_EQ(good.exit_status, 0) << good.out << good.err;
    }
}

// The power program without its post-simulation part, on description files that mark a
// coefficient the run needs as never calculated or calculated only after the simulation: c_u's
// levels coefficient PAD5, U of c_u's submatrices, a range-tested PAD5, one selected for the
// work files, a displayed PAD5 or the updated V. They are refused, with levels results (where
// the plan asks for them before the shocks, and the SLC file's writer met them) and without
// them (where the final_level statement on c_u would take its levels).
TEST_F(power_input_stops, coefficients_the_run_needs_but_does_not_calculate_first_are_refused) {
    struct description_case {
        std::string name;
        std::function<void(nlohmann::json&)> change;
        std::string header;  // the one the line names
        std::string line;    // after the file's name
    };
    const std::vector<description_case> cases = {
        {"never", [](nlohmann::json& s) { add_pad5(s, {{"never_calculated", true}}, true); }, "VCLV",
         "': entry 1 is 5, the levels coefficient 'PAD5' of variable 'c_u', which header 'CSOW' marks never "
         "calculated, where the run calculates a variable's levels before the shocks.\n"},
        {"postsim", [](nlohmann::json& s) { add_pad5(s, {{"post_sim", true}}, true); }, "VCLV",
         "': entry 1 is 5, the levels coefficient 'PAD5' of variable 'c_u', which header 'CSPI' puts in the "
         "post-simulation part, where the run calculates a variable's levels before the shocks.\n"},
        {"submatrix",
         [](nlohmann::json& s) {
             for (auto& coefficient : s["coefficients"])
                 if (coefficient["name"] == "U") coefficient["never_calculated"] = true;
             auto& statements = s["statements"];  // an updated U is refused as such first
             for (std::size_t k = 0; k < statements.size(); ++k)
                 if (statements[k].value("update", "") == "U") statements.erase(k--);
         },
         "CSMV",
         "': entry 1 is 1, coefficient 'U' of the submatrices of variable 'c_u', which header 'CSOW' marks never "
         "calculated, where the equations are built from it.\n"},
        {"range", [](nlohmann::json& s) { add_pad5(s, {{"never_calculated", true}, {"range", {">=0"}}}, false); },
         "CSRC",
         "': entry 5 is \"y\", a range test of coefficient 'PAD5', which header 'CSOW' marks never calculated, "
         "where the test checks its initial values.\n"},
        {"selected",
         [](nlohmann::json& s) { add_pad5(s, {{"never_calculated", true}, {"columns", {{"CSNU", "y"}}}}, false); },
         "CSNU",
         "': entry 5 is \"y\", coefficient 'PAD5' selected for the work files, which header 'CSOW' marks never "
         "calculated, where a simulation calculates it in every pass.\n"},
        {"displayed",
         [](nlohmann::json& s) {
             add_pad5(s, {{"never_calculated", true}}, false);
             s["statements"].push_back({{"display", "PAD5"}, {"line", 40}});
         },
         "CSRI",
         "': statement 11 (line 40), carried out in this pass, lists coefficient 'PAD5', which header 'CSOW' marks "
         "never calculated.\n"},
        {"updated",
         [](nlohmann::json& s) {
             for (auto& coefficient : s["coefficients"])
                 if (coefficient["name"] == "V") coefficient["never_calculated"] = true;
         },
         "CSIU",
         "': entry 2 is \"y\", coefficient 'V' updated in the simulation, which header 'CSOW' marks never "
         "calculated, where the simulation calculates its values before the shocks to update them.\n"},
    };
    for (const description_case& c : cases) {
        nlohmann::json source = nlohmann::json::parse(test_support::read_file(CUBES_MODEL_SOURCE));
        c.change(source);
        const auto written = test_support::described_program(DESCRIBE_PROGRAM, dir.str(), c.name, source.dump(),
                                                              "many_coefficients_test_model");
        ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
        for (const std::string levels : {"", "levels results = no ;\n"}) {
            SCOPED_TRACE(c.name + " " + levels);
            command_options o;
            o.gap_file = false;
            o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nfinal_level c_u = 3 ;\nshock p_x = 100 ;\n";
            const auto r = run(c.name, command_file(c.name, "euler", "1", levels, o), {}, dir.file(c.name));
            EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
            const std::string file = dir.file(c.name) + ".axt";
            EXPECT_TRUE(contains(r.out, " %% Header '" + c.header + "' of auxiliary table file '" + file + c.line))
                << r.out;
            EXPECT_TRUE(contains(r.out, "(E-Bad auxiliary table file)")) << r.out;
            EXPECT_FALSE(contains(r.out, "send email")) << r.out;
            EXPECT_FALSE(fs::exists(dir.file(c.name + ".sl4")));
        }
    }
}

// The cubes model with c_u taking its levels from PAD5, started from its Equations file and an
// SLC file of its own whose letters of the coefficients calculated (header CSCL) are damaged to
// mark PAD5 not calculated: the final_level statement on c_u cannot take its levels, with or
// without levels results, where the undamaged SLC file starts the same run to its end.
TEST_F(power_input_stops, a_levels_coefficient_that_the_slc_file_marks_not_calculated_is_refused) {
    command_options o;
    o.gap_file = false;
    o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nfinal_level c_u = 3 ;\nshock p_x = 100 ;\n";
    damage_pad5_letter("levels", nlohmann::json::object(), true, o, 'y', 'n');
    if (HasFatalFailure()) return;
    expect_bad_slc_refused("levels", o,
                           "  %% Header 'CSCL' of the SLC file the run starts from marks the levels "
                           "coefficient \"PAD5\"\n   of variable \"c_u\" as not calculated, so the "
                           "\"final_level\" statement cannot take its levels.\n   Start from files that a "
                           "run of this model wrote.\n",
                           "(E-Values of coeff PAD5 not calculated)");
}

// The cubes model with PAD5 marked never calculated (CSOW), started from its Equations file and
// an SLC file of its own whose letters of the coefficients calculated (header CSCL) are damaged
// to mark PAD5 calculated: the file is refused as it is read, naming the header, the entry and
// the coefficient, with or without levels results, where the undamaged SLC file starts the same
// run to its end.
TEST_F(power_input_stops, a_never_calculated_coefficient_that_the_slc_file_marks_calculated_is_refused) {
    command_options o;
    o.gap_file = false;
    damage_pad5_letter("never", {{"never_calculated", true}}, false, o, 'n', 'y');
    if (HasFatalFailure()) return;
    expect_bad_slc_refused("never", o,
                           " %% Header 'CSCL' of SLC file 'bad.slc': entry 5 is \"y\", coefficient 'PAD5' "
                           "calculated,\n   which header 'CSOW' of the auxiliary table file marks never "
                           "calculated: the file is\n   damaged. Start from files that a run of this model "
                           "wrote.\n",
                           "(E-CSCALC,CSOW mismatch)");
}

// The cubes model with its READ of Y from the terminal (file number -1 in the description the
// description writer makes), started from the Equations file and the SLC file of runs of the
// cubes model itself, the SLC file's text layouts (header RDTX) damaged to give that READ the
// layout "s" of a text file read in spreadsheet order: the user's error naming the READ, where
// the undamaged SLC file starts the same run to its end.
TEST_F(power_input_stops, a_text_layout_for_a_read_from_the_terminal_is_refused) {
    nlohmann::json source = nlohmann::json::parse(test_support::read_file(CUBES_MODEL_SOURCE));
    for (const std::string name : {"cubes", "keyed"}) {
        const auto written = test_support::described_program(DESCRIBE_PROGRAM, dir.str(), name, source.dump(),
                                                              "cubes_test_model");
        ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
        for (auto& statement : source["statements"])
            if (statement.value("read", "") == "Y") statement["columns"] = {{"RDFN", -1}};
    }
    command_options o;
    o.gap_file = false;
    const auto fits = run("fits", command_file("fits", "gragg", "2 4 6", "", o), {}, dir.file("cubes"));
    ASSERT_EQ(fits.exit_status, 0) << fits.out << fits.err;
    const auto saved =
        run("saved", "file POWDATA = power.har ;\nsimulation = no ;\nequations file = eq ;\n", {}, dir.file("cubes"));
    ASSERT_EQ(saved.exit_status, 0) << saved.out << saved.err;
    std::string bytes = test_support::read_file(dir.file("fits.slc"));
    const std::size_t letter = test_support::body_after_record(bytes, "RDTX", 2) + 19;  // READ 4 of 4
    ASSERT_EQ(bytes.at(letter), ' ');
    bytes[letter] = 's';
    std::ofstream(dir.file("bad.slc"), std::ios::binary) << bytes;

    o.start = "file POWDATA = power.har ;\nuse equations file eq ;\nuse slc file bad ;\n";
    const auto r = run("from", command_file("from", "gragg", "2 4 6", "", o), {}, dir.file("keyed"));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "  %% The READ of coefficient \"Y\" (READ number 4) reads from the terminal,\n"
                                "   yet header 'RDTX' of the SLC or BCV file the run starts from, or of a servant's\n"
                                "   set file, gives it the layout \"s\" of a text file. Start from files that a run "
                                "of\n   this model wrote.\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-FLNO out of range)")) << r.out;
    EXPECT_FALSE(contains(r.out, "send email")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("from.sl4")));

    o.start = "file POWDATA = power.har ;\nuse equations file eq ;\nuse slc file fits ;\n";
    const auto good = run("good", command_file("good", "gragg", "2 4 6", "", o), {}, dir.file("keyed"));
    EXPECT_EQ(good.exit_status, 0) << good.out << good.err;
}

}  // namespace
