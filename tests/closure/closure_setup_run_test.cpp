// The closure set-up of a program run end to end: a Command file read as programs read it,
// the closure it gives on the closure tests' model (8 equations), a bad closure ending the run
// with its report and no file left, and a good one saved to an Environment file in both
// styles, read back by the independent header-array reader and by a second run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

// Writes a Command file into a scratch directory, starts the program on it as a child process, and
// judges the run by its exit status, its printed text and the Environment file it leaves. The
// tests go through one helper that writes and runs, and share that directory as their only state,
// so a second run finds what the first one saved. One expected text of counts and component lists
// serves both the run that builds the closure and the run that takes it from the file, which shows
// that nothing is lost between them.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// gtest builds a new fixture for each TEST_F, so dir belongs to one test, while the rows looped
// over inside a test share it.
class ClosureSetupRun : public ::testing::Test {
protected:
    // The stream is a temporary that dies at the end of its statement, so the text is flushed and
    // closed before the child starts; a named stream could still hold it back. Opening it
    // truncates, so nothing of the previous row's Command file remains.
    test_support::child_result run(const std::string& cmf) {
        std::ofstream(dir.file("sim.cmf")) << cmf;
        return test_support::run_child_program("closure_setup_run", {"-cmf", "sim.cmf"}, dir.str());
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir.file(name)); }

    test_support::scratch_dir dir;
};

// xflow 1 3, pzone 1 and gdpx exogenous: the exogenous counts per variable and list, and the
// endogenous ones, as the program prints them.
constexpr const char* settled = "\n exogenous 2 1 1 0 0 list 1 3 1\n endogenous 4 1 0 0 3 list 2 4 5 6 2\n";

TEST_F(ClosureSetupRun, ABadClosureEndsTheRunWithItsReport) {
    struct row {
        const char* cmf;
        std::vector<std::string> said;
    };
    // The model has 6 + 2 + 1 + 0 + 3 = 12 components and 8 equations, so a closure needs 4
    // exogenous ones. In the third row pzone gives 2 and gdpx 1, which is why the report asks for
    // 1 more. In the second row nothing names xflow and there is no "rest", so its 6 components
    // stay unspecified.
    const std::vector<row> rows = {
        {"exogenous pzone ;\nexogenous pzone 1 gdpx ;\nrest endogenous ;\n",
         {"\n  %% Some components of 'pzone' have been specified more than once.\n",
          "(E-NOTNEW > 0 after CHAI1V called.)"}},
        {"exogenous pzone gdpx ;\nendogenous tstep ;\n",
         {"    Variable              Exog        Endog       Unspecified  Total\n"
          "     xflow                  0           0           6           6\n",
          "(E-not all variables specified exogenous or endogenous)"}},
        {"exogenous pzone gdpx ;\nrest endogenous ;\n",
         {"\n   Current Closure on Command file:\n    [Variables are grouped according to their set arguments.]\n",
          " ! WARE*ZONE  [Size: 3x2=6.]\n", "  ?? Possible closure problem here ??\n",
          "\n  %% E-Environment not ok for using.\n", "    (You require 1 more exogenous.)\n",
          "(E-Unexpected input in non-recovery mode)"}},
        // hole(VOID) has no components: its type can be no closure problem.
        {"exogenous hole pzone ;\nrest endogenous ;\n",
         {" ! VOID  [Size: 0.]\n !0 equations\n !0 variables with ALL components endogenous\n \n ! STEP",
          "  There may be a problem with the following 3 argument types:\n   SCALARS (ie MACROS)\n   STEP\n",
          "(E-Unexpected input in non-recovery mode)"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.cmf);
        // Each row asks for a save after its closure. Without that statement the missing file
        // below would prove nothing about where the run ended.
        const auto result = run(std::string(r.cmf) + "save Environment file good ;\n");
        EXPECT_EQ(result.exit_status, 1) << result.out;
        for (const std::string& s : r.said) EXPECT_TRUE(contains(result.out, s)) << s << "\n" << result.out;
        // The rows share the directory, so a file left by one row also fails the rows after it.
        EXPECT_FALSE(exists("good.en4"));
    }
}

// The closure has 2 + 1 + 1 = 4 exogenous components, the 12 - 8 that the model needs. In the
// printed lists a variable appears only when it is split: xflow gives 1 3 and pzone gives 1, while
// gdpx, wholly exogenous, and tstep, wholly endogenous, show up in the counts alone.
TEST_F(ClosureSetupRun, AGoodClosureIsSavedAndReadBackInBothStyles) {
    for (const char* debug : {"", "debug options = 184 ;\n"}) {
        SCOPED_TRACE(debug);
        // Removes the file of the previous style, so that finding it further down proves that this
        // pass wrote it.
        std::filesystem::remove(dir.file("good.en4"));
        auto result = run(std::string(debug) +
                          "exogenous xflow 1 3 pzone 1 gdpx ;\nrest endogenous ;\nsave Environment file good ;\n");
        ASSERT_EQ(result.exit_status, 0) << result.out;
        EXPECT_TRUE(contains(result.out, settled)) << result.out;
        // The argument counts follow the order of the variables, xflow having 2 and gdpx none.
        // They add up to 5, the number of set entries after them; 2 occurs twice there because
        // ZONE is both xflow's second argument and pzone's.
        EXPECT_TRUE(contains(result.out, "\n arguments 2 1 0 1 1 sets 1 2 2 4 6 levels [] [] [GDPL] [] [] []\n"))
            << result.out;
        // No Pivot statement is given here, so this is the default value.
        EXPECT_TRUE(contains(result.out, "\n  (Value of Pivot parameter U to be used is  0.1000000.)\n"))
            << result.out;
        ASSERT_TRUE(exists("good.en4"));
        // The dump is compared for the style without the debug statement; the second run below
        // covers both styles.
        if (std::string(debug).empty()) {
            const std::vector<std::string> expected = {
                "header XXWT layout=1C type=c storage=FULL dims=1",
                "values \"ha\"",
                "header MODL layout=1C type=c storage=FULL dims=3",
                "values \"CLOSMOD\" \"3\" \"closure-test-model\"",
                "header VARS layout=1C type=c storage=FULL dims=5",
                "values \"xflow\" \"pzone\" \"gdpx\" \"hole\" \"tstep\"",
                "values 6 2 1 0 3",
                "header OREX layout=2I type=i storage=FULL dims=5,1",
                "values 2 1 1 0 0",
                "header OREL layout=2I type=i storage=FULL dims=3,1",
                "values 1 3 1",
                "header ORND layout=2I type=i storage=FULL dims=5,1",
                "values 4 1 0 0 3",
                "header ORNL layout=2I type=i storage=FULL dims=5,1",
                "values 2 4 5 6 2",
            };
            const std::string dump = har_test::oracle_dump(dir.str(), "good.en4");
            std::size_t at = 0;
            for (const std::string& line : expected) {
                // Each search starts where the previous line was found, so the expected lines must
                // come in this order, though others may stand between them. The added line end
                // keeps a line such as "values 1 3 1" from matching the start of a longer one.
                at = dump.find(line + "\n", at);
                ASSERT_NE(at, std::string::npos) << line << "\n" << dump;
            }
        }
        // A second run takes the closure from the file in the style it was written.
        result = run(std::string(debug) + "take closure from environment file good ;\n");
        ASSERT_EQ(result.exit_status, 0) << result.out;
        EXPECT_TRUE(contains(result.out, settled)) << result.out;
        // CLOSMOD is the first value under the MODL header, so here the name has come back from
        // the file.
        EXPECT_TRUE(contains(result.out, "\n  THE UNDERLYING MODEL IS 'CLOSMOD'.\n")) << result.out;
    }
}

// A value outside 0.01 to 1 is moved to the nearer end with a warning and the run goes on: 0
// becomes 0.01 and 5 becomes 1. The ends themselves are accepted silently.
TEST_F(ClosureSetupRun, ThePivotThresholdIsKeptInItsRange) {
    struct row {
        const char* statement;
        const char* value;
        bool warned;
    };
    // 0.01 has no exact single-precision form and the nearest one lies just below it, hence
    // 9.9999998E-03. The row that gives exactly 0.01 checks that this rounding does not count as
    // out of range.
    const std::vector<row> rows = {
        {"Pivot parameter = 0 ;\n", "9.9999998E-03", true},
        {"Pivot parameter = 5 ;\n", "1.000000", true},
        {"Pivot parameter = 0.01 ;\n", "9.9999998E-03", false},
        {"Pivot parameter = 1 ;\n", "1.000000", false},
        {"Pivot parameter = 0.5 ;\n", "0.5000000", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.statement);
        const auto result = run(std::string(r.statement) + "exogenous xflow 1 3 pzone 1 gdpx ;\nrest endogenous ;\n");
        ASSERT_EQ(result.exit_status, 0) << result.out;
        EXPECT_TRUE(contains(result.out, std::string("(Value of Pivot parameter U to be used is  ") + r.value + ".)"))
            << result.out;
        // Comparing with the flag tests both directions: the warning must appear for a moved value
        // and be absent otherwise. The closing line about warnings must then say the opposite.
        EXPECT_EQ(contains(result.out, " %%WARNING:  value of U must be between 0.01 and one."), r.warned)
            << result.out;
        EXPECT_EQ(contains(result.out, "(The program has completed without warnings.)"), !r.warned) << result.out;
    }
}

}  // namespace
