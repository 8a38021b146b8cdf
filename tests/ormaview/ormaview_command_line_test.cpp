// The command line of the view program as a user types it: keys in any case, a log named
// after the Command file, Command-file parameters (one whose quoted value the shell split in
// two is joined again), and the refusals, each ending the run with status 1 before any file
// is read.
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

class ormaview_command_line : public ::testing::Test {
protected:
    test_support::scratch_dir dir;

    void SetUp() override {
        const view_test::database d = view_test::small_database();
        view_test::write_files(d, dir.str());
        std::ofstream(dir.file("Run.CMF")) << "file VIEWSETS = sets.har ;\nfile VIEWDATA = data.har ;\n"
                                              "file VIEWOUT = <p1>.har ;\nverbal description = <p2> ;\n";
    }
};

TEST_F(ormaview_command_line, takes_keys_a_log_named_after_the_command_file_and_parameters) {
    const auto r = test_support::run_child(ORMAVIEW_PROGRAM,
                                           {"-CMF", "Run.CMF", "-p1=view", "-p2=\"my", "words\"", "-LOG", "%cmf"},
                                           dir.str());
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(r.out.starts_with(" LenThisWord for word '-p2=my words' is 12 [2]\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "\n file VIEWOUT = view.har ;\n verbal description = my words ;\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "(Output has also been written to log file 'Run.log'.)")) << r.out;
    EXPECT_TRUE(contains(test_support::read_file(dir.file("Run.log")), "verbal description = my words ;"));
    EXPECT_TRUE(fs::exists(dir.file("view.har")));
}

TEST_F(ormaview_command_line, refusals_end_the_run_before_any_file_is_read) {
    struct row {
        strings args;
        std::string message, error;
    };
    strings sixteen = {"-cmf", "Run.CMF"};
    for (int i = 1; i <= 16; ++i) sixteen.push_back("w" + std::to_string(i));
    const std::vector<row> rows = {
        {{"-sti"}, "  %% Expected a file name to follow '-sti' on the command line.",
         "E-File name missing on command line"},
        {{"-los", "a.log", "-los", "b.log"}, "  %% \"-lon\" appears twice on the command line.",
         "E-Repeated key on command line"},
        {{"-log", "a.log", "-lon", "b.log"}, "  %% Both \"-log\" and \"-lon\" appear on the command line.",
         "E-log and lon both on command line"},
        {{"-cmf", "Run.CMF", "-sti", "s.sti"}, "  %% Both \"-sti\" and \"-cmf\" appear on the command line.",
         "E-sti and cmf both on command line"},
        {{"-log", "%sti", "-sti", "s.sti"},
         "  %% \"-log %sti\" can only appear after \"-sti\" part of the command line.", "E-Need \"-sti\" first"},
        {{"-lon", "%cmf"}, "  %% \"-log %cmf\" can only appear after \"-cmf\" part of the command line.",
         "E-Need \"-cmf\" first"},
        {{"-out=view.har"}, " %% Found -out=view.har on the Command line",
         "E-No -out=<filename> allowed on the Command line here"},
        {{"-p1=\"abc"}, "  %% Processing command line. Did not find matching \" after -p1=\"abc.",
         "E-Did not find matching \" after -p1=\"abc"},
        {sixteen, " %% Found w16 on the Command line", "E-Too many extra words on the Command line"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.error);
        const auto r = test_support::run_child(ORMAVIEW_PROGRAM, c.args, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, c.message + "\n")) << r.out;
        EXPECT_TRUE(contains(r.out, "(ERROR RETURN FROM ROUTINE:KVPCML)\n (" + c.error + ")")) << r.out;
        EXPECT_FALSE(contains(r.out, "Reading the Command file")) << r.out;
        for (const char* log : {"a.log", "b.log"}) EXPECT_FALSE(fs::exists(dir.file(log))) << log;
    }
}

// A word that is no option is named in the refusal as it was typed, an empty one and one
// holding a blank included.
TEST_F(ormaview_command_line, a_word_that_is_no_option_is_named_in_its_refusal) {
    for (const std::string& word : {std::string(), std::string("stray"), std::string("two words")}) {
        SCOPED_TRACE("[" + word + "]");
        const auto r = test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "Run.CMF", word}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, " %% A word on the command line is not an option (an option begins with \"-\"): \"" +
                                        word + "\".\n"))
            << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Found unknown options on command line)")) << r.out;
    }
}

// A Command-file name longer than the 512 characters a word of the command line holds is
// refused by that limit, not cut and then sought under the cut name.
TEST_F(ormaview_command_line, a_word_longer_than_its_field_is_refused_by_its_limit) {
    const auto r = test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "deep/" + std::string(508, 'c')}, dir.str());
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "  %% A word of the command line has 513 characters; a word (a file name too) may "
                                "have at most 512.\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Command-line word too long)")) << r.out;
    EXPECT_FALSE(contains(r.out, "UNABLE TO OPEN FILE")) << r.out;
}

// A log named after a Command file whose name leaves no room for ".log" in the 512 characters
// of a file name: the user's error, saying how long the name would be.
TEST_F(ormaview_command_line, a_log_named_after_a_too_long_command_file_name_is_refused) {
    const std::string long_name(509, 'c');
    const auto r = test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", long_name, "-log", "%cmf"}, dir.str());
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "  %% The file name made from '" + long_name +
                                    "' with '.log' would have 513 characters, more than the 512 there is room for: "
                                    "give a shorter name.\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(ERROR RETURN FROM ROUTINE:KVCFE)\n (E-NEWFN not long enough)")) << r.out;
    EXPECT_FALSE(contains(r.out, "INTERNAL")) << r.out;
    EXPECT_FALSE(contains(r.out, "Reading the Command file")) << r.out;
}

// The loader of the Command file reports what the parameters did and refuses a line that is
// too long as written or becomes too long once a value is put in.
TEST_F(ormaview_command_line, the_loader_reports_the_parameters_and_refuses_long_lines) {
    const std::string files = "file VIEWSETS = sets.har ;\nfile VIEWDATA = data.har ;\nfile VIEWOUT = v.har ;\n";
    const std::string long_value = "verbal description = " + std::string(473, 'a');  // 494 characters
    struct row {
        std::string cmf;
        strings args;
        int status;
        strings lines;
    };
    const std::vector<row> rows = {
        {files + "! was <p1> here\n", {"-p1=x"}, 0,
         {"  [Have translated parameters <px> occurring in the original Command file \"P.cmf\".]\n  \n"
          "  [No such parameters were found in non-comment parts of the file.]\n"}},
        {files, {"-newcmf=New.CMF"}, 0,
         {" (Opened new text file 'New.CMF'.)\n INFORMATION. Did not find any parameters <px> in\n"
          "   the original Command file \"P.cmf\".\n"}},
        {files + long_value + "aaaaaa ;\n", {}, 1,
         {"  %% This line of the new Command file is too long.\n   At most 500 characters are allowed in each line.\n"
          "  The line in question begins with:\n   " + long_value + "aaaaaa\n",
          "(ERROR RETURN FROM ROUTINE:MGRWCMF)\n (E-Line too long)\n"}},
        {files + long_value + "<p1> ;\n", {"-p1=bbbbbb"}, 1,
         {"  The line in question begins with:\n   " + long_value + "bbbbbb\n",
          "  [This new Command file was produced by inserting command-line parameter values    into the original "
          "Command file\n  \"P.cmf\".]\n",
          "  It is your responsibilty to modify the original \n",
          "(ERROR RETURN FROM ROUTINE:MGRWCMF)\n (E-New Line too long after command-line parameter substitution)\n"}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.cmf.substr(files.size(), 20) + std::to_string(c.args.size()));
        std::ofstream(dir.file("P.cmf")) << c.cmf;
        fs::remove(dir.file("v.har"));
        strings args = {"-cmf", "P.cmf"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = test_support::run_child(ORMAVIEW_PROGRAM, args, dir.str());
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        for (const std::string& line : c.lines) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        if (c.status != 0) {
            EXPECT_FALSE(fs::exists(dir.file("v.har")));
        }
    }
    EXPECT_EQ(test_support::read_file(dir.file("New.CMF")), files);
    EXPECT_EQ(test_support::read_file(dir.file("P.cmf")), files + long_value + "<p1> ;\n");
}

}  // namespace
