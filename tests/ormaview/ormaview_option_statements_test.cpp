// The option statements of a Command file as a user of the view program meets them: each
// accepted statement is confirmed by its line (in the log the run writes), each refused one
// ends the run before the view file is opened, with its own message and error text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "view_database.h"

namespace {

namespace fs = std::filesystem;
using strings = std::vector<std::string>;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string files =
    "file VIEWSETS = sets.har ;\nfile VIEWDATA = data.har ;\nfile VIEWOUT = view.har ;\n";

class ormaview_option_statements : public ::testing::Test {
protected:
    test_support::scratch_dir dir;

    void SetUp() override {
        const view_test::database d = view_test::small_database();
        view_test::write_files(d, dir.str());
    }

    test_support::child_result run(const std::string& statements, const std::string& cmf = "run.cmf",
                                   const strings& more_words = {}) {
        fs::remove(dir.file("view.har"));
        std::ofstream(dir.file(cmf)) << files << statements;
        strings words = {"-cmf", cmf};
        words.insert(words.end(), more_words.begin(), more_words.end());
        return test_support::run_child(ORMAVIEW_PROGRAM, words, dir.str());
    }
};

// Statements the run takes: their confirmations stand in the log only ("log only"), one
// after the other in the order the statements are looked up, and the run completes.
TEST_F(ormaview_option_statements, accepted_statements_are_confirmed_in_the_log) {
    struct row {
        std::string statements;
        strings lines;  // in this order in the log, each after the one blank that leads every line
    };
    const std::vector<row> rows = {
        {"simulation = no ;\nCPU = Each-Action ;\nEAA = yes ;\nNAS = yes ;\nassertions = warn ;\nRQF = 5 ;\n",
         {" (Not doing a simulation.)", " [Reporting CPU times]", " [Reporting CPU times for each action]",
          " (Echoing all activity.)", " (Doing no assertions.)", "(Will only warn about assertion failures.)",
          " (Requiring 5 figures accuracy.)"}},
        {"display width = 200 ;\ndisplay length = 20 ;\ndisplay decimals = 0 ;\n",
         {" (Display file width set to 200.)", " (Display file length set to 20.)",
          " (0 figures after decimal place in display files.)"}},
        {"display width = 70 ;\nreport newton min_error = 0.5 ;\nreport newton errors = subint ;\n",
         {" (Display file width set to 70.)",
          "(Will only report equations where Newton residual exceeds 0.5000000.)",
          "(Report Newton errors after each subinterval)"}},
        {"duplicate headers = ignore ;\nrandomize = 12345 ;\n",
         {"(Duplicate headers on any new file are not a fatal error.",
          " They will be ignored - not even a warning  will be issued.)", " Using user specified RNG seed 12345"}},
        {"IZ1 = yes ;\nTWC = yes ;\nDPN = yes ;\n",
         {" (Ignoring zero coefficients on step 1.)", " (Writes to the terminal will be in column order.)",
          " (New page will be started on display file only when needed.)"}},
        {"randomize = no ;\n", {" Using default RNG seed 956784"}},
        // Statements no part of the program reads are accepted; a fixed value in any case.
        {"ms66-blocks = 7 ;\ndata job min memory = yes ;\nslc system_coefficients = no ;\nWriteHAV2 = ifneeded ;\n",
         {" (Will write version 2 header arrays only if needed.)",
          "%%W-\"ms66-blocks\" statements have no effect in this system."}},
        // Memory is shared on the LU48 road alone: on the default road every form of the
        // statement, yes and no together too, is taken with a warning.
        {"share_memory yes no ;\nshare_memory = no_coeff ;\n",
         {"%%W-\"share_memory\" statements have no effect with \"KorvineLU = yes ;\"."}},
        {"randomize = YES ;\nCPU = ye ;\n", {" [Reporting CPU times]", " Using random RNG seed"}},
        {"complementarity subtotals = Accurate ;\ncomplementarity approx_as_subtot = yes ;\n"
         "initialise coefficients = 1.5 ;\n",
         {" (Subtotals will be calculated on accurate run.)", " (Approximate solution will be first subtotal.)",
          " (Will initialise all coefficients to 1.5.)"}},
        {"structurally singular solve modified equations = yes ;\n",
         {" (Will solve modified equations if structurally singular.)",
          "%%W-solving modified equations not implemented for new LU algorithm.", "    The option will be ignored."}},
        {"KorvineLU = no ;\nshare_memory = yes ;\n",
         {" (Using Pre Release 12 version (base LU + reuse of pivots).)", " [Sharing memory.]",
          "(Will do compressions in LU48A since are sharing memory.)",
          "(Will increase MMNZ at a medium rate in LU48 since are sharing memory.)"}},
        {"KorvineLU = no ;\nshare_memory yes ;\nshare_memory no_coeff ;\nlu48 compress = few ;\n",
         {" [Sharing memory, but coefficients do not.]", "(Will do only a FEW compressions in LU48A.)",
          "(Will increase MMNZ at a medium rate in LU48 since are sharing memory.)"}},
        {"arithmetic problems = warn ;\npostsim = no ;\nWHS = no ;\nESH = yes ;\npivots modify LU48 = above ;\n"
         "pivots keep adding LU48 = yes ;\nwritehav2 = IfNeeded ;\nwritehav3 = never ;\nKVLUOptimize = no ;\n"
         "KVLUSearchDepth = 7 ;\n",
         {" (Not performing no simulations but optimize the LU parameters.)", " Search depth for LU is set to 7",
          " (Arithmetic problems will not be fatal.)", " (Will NOT do postsim processing.)",
          " (Not Writing Header arrays Sparsely.)", " (Echoing Sparse Header Reads and Writes.)",
          " (Will modify pivots for LU48", "   only if all new entries are above diagonal in permuted LHS.)",
          " (Will keep adding to pivot set for LU48.)", " (Will write version 2 header arrays only if needed.)",
          " (Will never write version 3 header arrays.)"}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.statements);
        const auto r = run("log only = run.log ;\n" + c.statements);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " (Writing output to log file only.)")) << r.out;
        EXPECT_TRUE(fs::exists(dir.file("view.har")));
        const std::string log = test_support::read_file(dir.file("run.log"));
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            const std::size_t found = log.find("\n " + line + "\n", at);
            EXPECT_NE(found, std::string::npos) << line << "\n" << log;
            if (found == std::string::npos) continue;
            EXPECT_FALSE(contains(r.out, line)) << "only in the log: " << line;
            at = found + 1;
        }
    }
}

// Statements that nothing in the run acts on: each is taken with its warning, which the end
// of the run counts, and the view file holds what it holds without the statement.
TEST_F(ormaview_option_statements, statements_without_effect_are_taken_with_a_warning) {
    struct row {
        std::string statement, warning;
    };
    const std::vector<row> rows = {
        {"ms66-blocks = 7 ;\n", "%%W-\"ms66-blocks\" statements have no effect in this system."},
        {"ESH = yes ;\n", "%%W-\"ESH\" statements have no effect in this system."},
        {"WriteHAV2 = always ;\n", "%%W-\"WriteHAV2\" statements have no effect in this system."},
        // Memory is shared on the LU48 road alone.
        {"share_memory = yes ;\n", "%%W-\"share_memory\" statements have no effect with \"KorvineLU = yes ;\"."},
        {"M28 = yes ;\n", "%%W-\"M28\" statements have no effect with \"KorvineLU = yes ;\"."},
        {"Markowitz pivots in LU48 = yes ;\n",
         "%%W-\"Markowitz pivots in LU48\" statements have no effect with \"KorvineLU = yes ;\"."},
        {"lu48 compress = yes ;\n", "%%W-\"lu48\" statements have no effect with \"KorvineLU = yes ;\"."},
        // The program has no equations to save.
        {"equations file = eqs ;\n", "%%W-\"equations file\" statements have no effect in a run without equations."},
    };
    const auto plain = run("");
    ASSERT_EQ(plain.exit_status, 0) << plain.out;
    EXPECT_FALSE(contains(plain.out, "%%W-")) << plain.out;
    const std::string view = har_test::dump_without_creation(dir.str(), "view.har");
    for (const row& c : rows) {
        SCOPED_TRACE(c.statement);
        const auto r = run(c.statement);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "\n " + c.warning + "\n")) << r.out;
        EXPECT_TRUE(contains(r.out, "  (There was 1 input warning.)\n")) << r.out;
        EXPECT_EQ(har_test::dump_without_creation(dir.str(), "view.har"), view);
        EXPECT_FALSE(fs::exists(dir.file("eqs.eq4")));
    }
}

// "log file = yes ;" names the log after a Command file that ends in ".cmf", and is refused
// for one that does not.
TEST_F(ormaview_option_statements, log_file_yes_takes_the_command_file_root) {
    const auto r = run("log file = yes ;\n", "Named.cmf");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " (Writing output to log file, and also to the terminal.)")) << r.out;
    EXPECT_TRUE(contains(test_support::read_file(dir.file("Named.log")), " This KORVINE log file was created "));

    const auto refused = run("log file = yes ;\n", "named.txt");
    EXPECT_EQ(refused.exit_status, 1) << refused.out;
    EXPECT_TRUE(contains(refused.out, "\n  %% \"log file = yes ;\" statement not allowed\n"
                                      "     because Command file name does not end with \".CMF\".\n"))
        << refused.out;
    EXPECT_TRUE(contains(refused.out, "(E-\"Log=yes\" problem)")) << refused.out;
    EXPECT_FALSE(fs::exists(dir.file("view.har")));
}

// Statements that contradict each other or carry values out of range: the run ends with
// status 1 before the view file is opened.
TEST_F(ormaview_option_statements, refused_statements_end_the_run_before_the_view_file) {
    struct row {
        std::string statements;
        strings messages;
        strings words = {};  // on the command line after the Command file
    };
    const std::string input_error = "(E-Unexpected input in non-recovery mode)";
    const std::vector<row> rows = {
        {"log file = second.log ;\n",
         {"  %% LOG file command invalid since a log file is already open..", "(E-Log command invalid)"},
         {"-log", "first.log"}},
        {"log file = nowhere/run.log ;\n",
         {" (Writing output to log file, and also to the terminal.)", "%% UNABLE TO CREATE NEW FILE 'nowhere/run.log'.",
          "(E-Unable to open log file)"}},
        {"display width = 69 ;\n", {"  %% Display width must be between 70 and 200.", input_error}},
        {"display width = 201 ;\n", {"  %% Display width must be between 70 and 200.", input_error}},
        {"display length = 19 ;\n", {"  %% Display length must be at least 20.", input_error}},
        {"display decimals = 11 ;\n", {"  %% Display decimals must be between 0 and 10.", input_error}},
        {"check-on-read exact = warn ;\n",
         {"  %% The statement \"check-on-read exact = warn ;\" is not allowed.",
          "(E-Unexpected check-on-read statement)"}},
        {"check-on-read all = yes ;\ncheck-on-read sets = no ;\n",
         {"  %% Since is a \"check-on-read all\" statement,\n   cannot have any \"check-on-read coeff|sets|elem\" ones.",
          "(E:Check-on-read problem)"}},
        {"randomize = twelve ;\n", {"Invalid input for keyword randomize)"}},
        {"complementarity subtotals = neither ;\n",
         {"  %% Invalid statement \"COMPLEMENTARITY SUBTOTALS = neither\"\n"
          "    [Should be \"APPROXIMATE\" or \"ACCURATE\" after \"=\".]",
          input_error}},
        {"complementarity steps_approx_run = 0 ;\n", {"(E-Must be at least 1 Euler step in approx run)"}},
        {"complementarity steps_approx_run = 2147483646 ;\n",
         {"  %% The passes of 2147483646 Euler steps cannot be counted.", "(E-Too many Euler steps in approx run)"}},
        {"complementarity redo_step_min_fraction = 0.95 ;\n",
         {"  %% redo_step_min_fraction value must be between zero and 0.9.", "(E-Unexpected redo_step_min_fraction)"}},
        {"initialise coefficients = 1.5 ;\ninitialize coefficients = 2 ;\n",
         {"  \"INITIALISE COEFFICIENTS =\" and\n  \"INITIALIZE COEFFICIENTS =\" cannot both occur.", input_error}},
        {"initialise coefficients = abc ;\n",
         {"  Problem interpreting \"INITIALISE COEFFICIENTS =\" statement\n"
          "   since \"abc\" does not represent a real number.",
          input_error}},
        {"KorvineLU = no ;\nshare_memory yes ;\nshare_memory no ;\n",
         {" %% Statements \"share_memory yes ;\" and \"share_memory no ;\" not both allowed.",
          "(E-Problem with share_memory statements)"}},
        // Withdrawn.
        {"NSE = no ;\n",
         {"  %% The statements \"NSC = yes|no ;\" and \"NSE = yes|no ;\"\n   are no longer available.\n",
          "(E-NSC/NSE statements no longer available)"}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.statements);
        const auto r = run(c.statements, "run.cmf", c.words);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "(ERROR RETURN FROM ROUTINE:MGOPCF)")) << r.out;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_FALSE(fs::exists(dir.file("view.har")));
    }
}

// "NWR = yes ;" leaves the view program, which only writes, nothing to do: the list of what it
// can do says so and the run stops before it opens any data file.
TEST_F(ormaview_option_statements, a_run_left_with_nothing_to_do_stops) {
    const auto r = run("NWR = yes ;\n");
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "\n  (Doing no writes.)\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "\n      o can carry out no actions (as yet)\n \n"
                                "  %% Stopping because are no actions to carry out.\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(ERROR RETURN FROM ROUTINE:MRCDPD)\n (E-No actions to carry out)")) << r.out;
    EXPECT_FALSE(contains(r.out, "logical name 'VIEWSETS'")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("view.har")));
}

// Statements the reader cannot match are each reported, and the run ends after the last
// line with the Command file's error; control characters and over-long lines end it at once.
TEST_F(ormaview_option_statements, the_reader_reports_every_statement_it_cannot_take) {
    const auto r = run("frobnicate = 3 ;\nc = yes ;\nNEQ = maybe ;\nmethod = path ;\nNDS = yes\n");
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "\n  %% Unknown keyword 'frobnicate'\n c = yes ;\n  %% Ambiguous keyword 'c'\n"
                                " NEQ = maybe ;\n  %% Unexpected input 'maybe'\n"
                                // "path" is a method only under debug switch 130.
                                " method = path ;\n  %% Unexpected input 'path'\n NDS = yes\n"
                                "  %% Last command not complete 'yes'\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(ERROR RETURN FROM ROUTINE:MGRCMF)\n (E-Error in command file input)")) << r.out;

    struct row {
        std::string statements;
        strings messages;
        std::string error;
    };
    const std::vector<row> rows = {
        {"NEQ = yes ;\x1a\n\nNDS = yes ;\n",
         {"  %% Found a Control-Z character in the Command file\n    at character position 12 of line number 4.\n"},
         "(E-Control character in Command file)"},
        {"NEQ = y\x01" "es ;\n",
         {"  %% Found a Control Character in the Command file\n    at character position 8 of line number 4.\n",
          "    [The offending character has ICHAR value 1.]"},
         "(E-Control character in Command file)"},
        {"verbal description = " + std::string(480, 'a') + " ;\n",
         {"  %% This line of the new Command file is too long.\n   At most 500 characters are allowed in each line.\n"},
         "(E-Line too long)"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.error);
        const auto bad = run(c.statements);
        EXPECT_EQ(bad.exit_status, 1) << bad.out;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(bad.out, m)) << m << "\n" << bad.out;
        EXPECT_TRUE(contains(bad.out, c.error)) << bad.out;
        EXPECT_FALSE(fs::exists(dir.file("view.har")));
    }
}

// The lookups of the statements refuse a statement given twice, a value that is not of the
// kind asked for, a value of two words, and an option letter the statement does not offer, each showing the
// statement (stored form, "?" under the place) and naming the phrase.
TEST_F(ormaview_option_statements, the_lookups_refuse_repeated_statements_and_values_of_the_wrong_kind) {
    struct row {
        std::string statements;
        strings messages;
        std::string stop;
    };
    const std::vector<row> rows = {
        {"NEQ = yes ;\nNEQ = no ;\n",
         {"\n  NEQ = NO ;\n  ?\n  %% Semantic error in Command file statement number 5 near\n       character number 1.\n",
          " %% Found more than one command beginning with \n  'NEQ'\n  This should not happen.\n"},
         "(ERROR RETURN FROM ROUTINE:CMPSC)\n (E-Repeated command not allowed here)"},
        {"RQF = -3 ;\n", {"Expected integer after \"RQF =\"."},
         "(ERROR RETURN FROM ROUTINE:CMPSC)\n (E-Expected integer in Command file statement)"},
        {"report newton min_error = abc ;\n", {"Expected real number after \"report newton min_error =\"."},
         "(ERROR RETURN FROM ROUTINE:CMPSC)\n (E-Expected real number in Command file statement)"},
        {"complementarity state/bound_error = zzz ;\n",
         {"  %% Unexpected word number 4 \"zzz\" in Command file\n"
          "     statement beginning \"complementarity state/bound_error =\".\n"},
         "(E-Unexpected option zzz in Command file statement)"},
        {"complementarity subtotals = approximate run ;\n", {"  Expected ';' but found 'run'.\n"},
         "(ERROR RETURN FROM ROUTINE:CMEXWD)\n (E-Error in Command file statement)"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.statements);
        const auto r = run(c.statements);
        EXPECT_EQ(r.exit_status, 1) << r.out;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_TRUE(contains(r.out, c.stop)) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("view.har")));
    }
}

}  // namespace
