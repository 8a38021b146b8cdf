// The power program's accuracy, range-test, scaling and Newton settings as a user states them
// in the Command file: each choice echoed as it is read, the defaults named when a statement
// is left out, and a value that cannot be used refused before any pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/child.h"

namespace {

using namespace power_test;

// The class adds nothing to the shared fixture and only gives these tests a suite name of their
// own. GoogleTest builds a new fixture object for each test, but the rows looped over inside one
// test share that object and its directory.
class power_solution_settings : public power_fixture {};

// Every row adds its statements to the same Gragg 2, 4 and 6 step simulation, and the run has to
// succeed, so a setting is shown to be accepted as well as echoed. What a left-out range test
// statement means depends on automatic accuracy: row "defaults" turns it on and expects "Will
// range test", row "warned" turns it off and expects "will produce warnings".
TEST_F(power_solution_settings, each_setting_is_echoed_as_it_is_read) {
    const struct {
        // The name becomes the base of the row's file names, so it must differ from row to row in
        // this table. The extra text goes into the Command file as it stands, which is why each
        // statement carries its own semicolon and line end.
        std::string name, extra;
        // These are fragments of the output, matched character for character. Some stop early on
        // purpose: "(Accuracy percent set at 100" ends before the rest of the number, so the
        // decimals printed after it are not tested.
        std::vector<std::string> said;
    } cases[] = {
        {"defaults", "automatic accuracy = yes ;\n",
         {"Automatic accuracy testing will be done", "(Using default accuracy figures value of 4.)",
          "(Using default accuracy percent value of 80", "(Using default accuracy criterion DATA.)",
          "(Using default minimum subinterval length of ",
          "(Will STOP - the default - if minimum subinterval length fails.)",
          "(Will range test both updated and extrapolated values.)", "(Will range test initial values.)"}},
        {"chosen",
         "automatic accuracy = yes ;\naccuracy figures = 5 ;\naccuracy percent = 100 ;\naccuracy criterion = Both ;\n"
         "minimum subinterval length = 0.001 ;\nminimum subinterval fails = continue ;\n"
         "range test updated values = no ;\nrange test initial values = no ;\nscale equations = yes ;\n",
         {"The equations will be scaled before solving", "(Accuracy figures set at 5.)", "(Accuracy percent set at 100",
          "(Accuracy criterion is both DATA and the SOLUTION.)", "(Minimum subinterval length set at ",
          "(Will CONTINUE if minimum subinterval length fails.)",
          "(Will range test neither updated nor extrapolated values.)", "(Will not range test initial values.)"}},
        {"solution", "automatic accuracy = yes ;\naccuracy criterion = solution ;\nrange test updated values = updated ;\n"
                     "minimum subinterval fails = stop ;\nrange test initial values = yes ;\n",
         {"(Accuracy criterion is the SOLUTION.)", "(Will only range test updated values.)",
          "(Will STOP if minimum subinterval length fails.)", "(Will range test initial values.)"}},
        {"data", "automatic accuracy = yes ;\naccuracy criterion = data ;\nrange test updated values = extrapolated ;\n",
         {"(Accuracy criterion is DATA.)", "(Will only range test extrapolated updated values.)"}},
        {"warned", "automatic accuracy = no ;\nscale equations = no ;\n",
         {"Automatic accuracy testing will not be done", "The equations will not be scaled before solving",
          "(Range test of updated or extrapolated values will produce warnings.)",
          "(Range test of initial values will produce warnings.)"}},
        {"warn", "range test updated values = warn ;\nrange test initial values = warn ;\n",
         {"(Range test of updated or extrapolated values willproduce warnings.)",
          "(Range test of initial values will produce warnings.)"}},
    };
    for (const auto& c : cases) {
        // The rows fail on the same source lines, so the trace is what tells which row it was.
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, "gragg", "2 4 6", c.extra));
        // A failed ASSERT leaves the whole test, so the rows after a run that did not succeed are
        // not tried.
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        // Each fragment is looked for by itself, so the order of the messages in the output is not
        // checked.
        for (const std::string& m : c.said) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
    }
}

// The rows hold values out of range, words a statement does not take, and Newton statements. The
// Newton rows are refused only because the loop below runs every row with Gragg.
TEST_F(power_solution_settings, a_value_that_cannot_be_used_ends_the_run_before_any_pass) {
    const struct {
        std::string name, extra;
        // Each row pairs the explanation given to the user with the "E-" text of the stop. Exit
        // status 1 alone would also fit a run that failed for some unrelated reason.
        std::vector<std::string> said;
    } cases[] = {
        {"figures", "automatic accuracy = yes ;\naccuracy figures = 7 ;\n",
         {"  %% Accuracy figures must be between 1 and 6", "(E-Unexpected Accuracy figures)"}},
        {"criterion", "automatic accuracy = yes ;\naccuracy criterion = mood ;\n",
         {" %% Unexpected accuracy criterion - expect data', 'solution' or 'both.",
          "(E-Unexpected accuracy criterion)"}},
        {"fails", "automatic accuracy = yes ;\nminimum subinterval fails = maybe ;\n",
         {" %% Unexpected \"minimum subinterval fails =\" value - expect 'stop' or 'continue.",
          "(E-Unexpected min subint fails value)"}},
        // The range tests' words are the Command file's own: another is refused as the file is read.
        {"updrange", "range test updated values = none ;\n",
         {"  %% Unexpected input 'none'", "(E-Error in command file input)"}},
        {"initrange", "range test initial values = maybe ;\n",
         {"  %% Unexpected input 'maybe'", "(E-Error in command file input)"}},
        // The table's words serve both statements: each refuses the other's own words.
        {"updyes", "range test updated values = yes ;\n",
         {" %% Unexpected \"range test updated values =\" value.", "(E-Unexpected range test upd values)"}},
        {"initboth", "range test initial values = both ;\n",
         {" %% Unexpected \"range test initial values =\" value.", "(E-Unexpected range test initial values)"}},
        // A length so short that its subintervals could not be counted.
        {"minlength", "automatic accuracy = yes ;\nminimum subinterval length = 1.0e-10 ;\n",
         {"allows more subintervals than can be counted.", "(E-Unexpected Min subinterval length)"}},
        {"nwtshock", "newton shock = yes ;\n",
         {"  %% For Command file statement \"newton shock =...\"\n      method must be newton.",
          "(E - wrong method for newton shock command)"}},
        {"nwtsteps", "newton steps-per-euler = 2 ;\n",
         {"  %% For Command file statement \"newton steps-per-euler =...\"\n      method must be newton.",
          "(E - wrong method for newton step-per-euler command)"}},
        {"nwtextra", "newton extra-steps-at-end = 2 ;\n",
         {"  %% For CMF statement \"newton extra-steps-at-end =...\"\n      method must be newton.",
          "(E - wrong method for \"newton extra-steps-at-end\" command)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, "gragg", "2 4 6", c.extra));
        // EXPECT, not ASSERT: the checks below and the remaining rows still run when one row gives
        // another status.
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& m : c.said) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        // An absence check also passes for a text the program never prints, so this one has to
        // follow the wording of the program's pass message.
        EXPECT_FALSE(contains(r.out, "Beginning pass number")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file(c.name + ".sl4")));
    }
}

// The path method (offered only with debug switch 130 on from the command line) solves nothing:
// the run stops as the user's error after the first pass's reads and leaves no results.
TEST_F(power_solution_settings, the_path_method_ends_without_results) {
    // The steps are given as for the other methods, so that the method is what sets this run
    // apart.
    const auto r = run("path", command_file("path", "path", "2 4 6"), {"-deb=130"});
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    // The echo shows that the statement was accepted, so the stop comes from the method itself and
    // not from a refused Command file.
    EXPECT_TRUE(contains(r.out, "(Method is path.)")) << r.out;
    // The two literals join into one text: the blank after the line end and the two that open the
    // second literal make the three blanks that indent the message's second line.
    EXPECT_TRUE(contains(r.out, " %% The path method solves nothing in this program.\n "
                                "  Choose another method in the \"method = ... ;\" statement.")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Path method solves nothing)")) << r.out;
    // Both outputs are checked, the Solution file and the updated data, since either one left
    // behind could be taken for a result.
    for (const char* file : {"path.sl4", "path-upd.har"}) EXPECT_FALSE(fs::exists(dir.file(file))) << file;
}

}  // namespace
