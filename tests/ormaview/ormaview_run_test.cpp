// The view program run as a user runs it: a Command file naming the sets, data and view
// files, the description files beside the binary. Every header of the view file is read
// back by the independent reader and compared with values worked out here in double
// precision from the database and the model's formulas; on the balanced example database
// the balance checks vanish and GDP by expenditure equals GDP by source.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/framed_records.h"
#include "support/scratch_dir.h"
#include "support/text_search.h"
#include "view_database.h"

namespace {

namespace fs = std::filesystem;
using view_test::strings;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string joined(const strings& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : ",") + x;
    return s;
}

const std::string good_cmf =
    "file VIEWSETS = sets.har ;\nfile VIEWDATA = data.har ;\nfile VIEWOUT = view.har ;\nlog file = run.log ;\n";

class ormaview_run : public ::testing::Test {
protected:
    test_support::scratch_dir dir;

    test_support::child_result run(const view_test::database& d, const std::string& cmf = good_cmf,
                                   std::vector<std::string> words = {}) {
        view_test::write_files(d, dir.str());
        std::ofstream(dir.file("run.cmf")) << cmf;
        words.insert(words.begin(), {"-cmf", "run.cmf"});
        return test_support::run_child(ORMAVIEW_PROGRAM, words, dir.str());
    }

    // A run without a Command file: every answer typed at the terminal, one a line.
    test_support::child_result run_at_terminal(const view_test::database& d, const std::vector<std::string>& answers) {
        view_test::write_files(d, dir.str());
        std::string typed;
        for (const std::string& a : answers) typed += a + "\n";
        return test_support::run_child(ORMAVIEW_PROGRAM, {}, dir.str(), typed);
    }

    // Every header of the view file against the summaries worked out from the database.
    std::map<std::string, har_test::dumped> check_every_header(const view_test::database& d,
                                                               const std::string& file = "view.har") {
        auto h = har_test::headers_of(dir.str(), file);
        const auto want = view_test::expected(d);
        std::set<std::string> written, wanted;
        for (const auto& [name, header] : h) {
            if (name.rfind("XX", 0) != 0) written.insert(name);
        }
        for (const auto& [name, w] : want) wanted.insert(name);
        EXPECT_EQ(written, wanted);
        double data_scale = 0.0;
        for (const auto& [name, v] : d.data) {
            for (float x : v) data_scale = std::max(data_scale, std::fabs(static_cast<double>(x)));
        }
        for (const auto& [name, w] : want) {
            SCOPED_TRACE(name);
            const har_test::dumped& got = h[name];
            EXPECT_TRUE(got.has("coefficient " + w.coefficient)) << got.head;
            for (const auto& [set, elements] : w.sets) {
                EXPECT_TRUE(got.has("set " + set + " k " + joined(elements))) << got.head;
            }
            const std::vector<float> values = got.reals();
            EXPECT_EQ(values.size(), w.values.v.size()) << got.head;
            if (values.size() != w.values.v.size()) continue;
            double scale = data_scale;
            for (double x : w.values.v) scale = std::max(scale, std::fabs(x));
            int wrong = 0;
            for (std::size_t k = 0; k < values.size() && wrong < 5; ++k) {
                if (!view_test::near(values[k], w.values.v[k], scale)) {
                    ++wrong;
                    ADD_FAILURE() << "value " << k + 1 << ": " << values[k] << " where " << w.values.v[k];
                }
            }
        }
        return h;
    }
};

TEST_F(ormaview_run, writes_every_summary_as_the_formulas_give_it) {
    const view_test::database d = view_test::small_database();
    const auto r = run(d);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;
    // Each data file named by the Command file is announced as it opens.
    EXPECT_TRUE(contains(r.out, " \n  (Data file with logical name 'VIEWSETS')\n (Opened, as header, existing file"))
        << r.out;
    // The program's own creation stamp, which its description files carry too.
    EXPECT_TRUE(contains(r.out, "[This MG-program was created by MIRTA at 19:02:05 on 01-JUL-2021.]")) << r.out;
    auto h = check_every_header(d);
    EXPECT_TRUE(h["GEXP"].has("longname GDP by expenditure")) << h["GEXP"].head;
    EXPECT_TRUE(h["BCMP"].has("longname Supply less demand of each good, percent of supply")) << h["BCMP"].head;

    // One pass of sets, then one of reads and formulas; the rates of trade between a land
    // and itself are 0 over 0, reported and given 0.
    EXPECT_TRUE(contains(r.out, "Beginning the preliminary pass (aimed at sets and subsets).")) << r.out;
    EXPECT_TRUE(contains(r.out, "Beginning the reads, formulas (etc).")) << r.out;
    EXPECT_FALSE(contains(r.out, "Beginning subinterval number")) << r.out;
    const auto rtxs = h["RTXS"].reals();
    EXPECT_EQ(rtxs[0], 0.0f);  // wheat, east to east
}

// Without a Command file the view program asks at the terminal: the options screen (with the
// help of an option, of all of them (stopped after the first) and of a display option, and the
// display options' page width and length, asked again when not a number or out of range), then
// each data file's name, asked again in recovery mode when the file is not there. In batch
// mode a name that does not open ends the run; so does an answer holding a control character.
TEST_F(ormaview_run, answers_its_questions_at_the_terminal) {
    const view_test::database d = view_test::small_database();
    const std::vector<std::string> names = {"gone.har", "y", "sets.har", "data.har", "view.har"};
    std::vector<std::string> answers = {"?cpu", "?zzz", "??", "q",  "dto", "?dpw", "dpw", "x",
                                        "50",   "100",  "dpl", "10", "30",  "",     ""};
    answers.insert(answers.end(), names.begin(), names.end());
    const auto r = run_at_terminal(d, answers);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    for (const char* said : {"Reports the processing times (not elapsed times) of each stage",
                             "Either 'zzz' is not an option or help is not available yet.",
                             "Echoing reports each read, formula, set, subset, display, write,",
                             "any other key to stop HELP information.", "DISPLAY/TERMINAL/TEXT FILE OPTIONS",
                             "The page width of DISPLAY files can vary from 70 to 200",
                             "Please enter new page width (between 70 and 200).",
                             "   x\n   ?\n  Expecting one or more integers.\n", "Please input the number again.",
                             "Your input 50 is lower than expected.", "Display page width changed to 100",
                             "Your response must be greater than or equal to 20.", "Display page length changed to 30",
                             "ORIGINAL DATA FILE WITH LOGICAL NAME 'VIEWSETS'", "%% UNABLE TO OPEN FILE 'gone.har'.",
                             "Do you wish to enter a different file name?    [Y/n]",
                             "NEW DATA FILE WITH LOGICAL NAME 'VIEWOUT'", "(The program has completed without error.)"}) {
        EXPECT_TRUE(contains(r.out, said)) << said << "\n" << r.out;
    }
    check_every_header(d);
    // The work files named from a temporary name (no Command file gives a root) are gone.
    for (const auto& e : fs::directory_iterator(dir.path())) {
        EXPECT_FALSE(e.path().filename().string().starts_with("kv")) << e.path();
    }

    fs::remove(dir.file("view.har"));
    const auto batch = run_at_terminal(d, {"bat", "", "gone.har", "y", "sets.har"});
    EXPECT_EQ(batch.exit_status, 1) << batch.out;
    EXPECT_TRUE(contains(batch.out, "%% UNABLE TO OPEN FILE 'gone.har'.")) << batch.out;
    EXPECT_TRUE(contains(batch.out, "(E-Unexpected input in non-recovery mode)")) << batch.out;
    EXPECT_FALSE(contains(batch.out, "Do you wish to enter a different file name?")) << batch.out;
    EXPECT_FALSE(fs::exists(dir.file("view.har")));

    // A control character in an answer ends the run, whatever the mode.
    const auto control = run_at_terminal(d, {"", "se\x01ts.har"});
    EXPECT_EQ(control.exit_status, 1) << control.out;
    EXPECT_TRUE(contains(control.out, "%% Found a Control Character in the terminal data (or input file)\n"
                                      "    at character position 3 in line 2"))
        << control.out;
    EXPECT_TRUE(contains(control.out, "[The offending character has ICHAR value 1.]")) << control.out;
    EXPECT_FALSE(fs::exists(dir.file("view.har")));

    // An empty name is no name; asked whether to try again, the user says no and the run ends.
    const auto given_up = run_at_terminal(d, {"", "", "n"});
    EXPECT_EQ(given_up.exit_status, 1) << given_up.out;
    EXPECT_TRUE(contains(given_up.out, " Filenames should not begin with a blank character.\n")) << given_up.out;
    EXPECT_TRUE(contains(given_up.out, "  (Not attempting again to open the file.)\n")) << given_up.out;
    EXPECT_TRUE(contains(given_up.out, " (E-Unable to open original data file)\n")) << given_up.out;
    EXPECT_FALSE(fs::exists(dir.file("view.har")));
}

// A count asked for at the terminal, refused and asked again, is taken at the next answer:
// the refusal of one that the 64 bits cannot hold, as of one that is no number, leaves no
// error behind for the valid answer to stop on.
TEST_F(ormaview_run, takes_a_count_asked_again_after_a_refused_one) {
    const view_test::database d = view_test::small_database();
    for (const std::string refused : {"99999999999999999999*1", "99999999999999999999", "x*1"}) {
        SCOPED_TRACE(refused);
        fs::remove(dir.file("view.har"));
        const auto r = run_at_terminal(d, {"deb", refused, "1", "7", "", "sets.har", "data.har", "view.har"});
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "   " + refused + "\n   ?\n  Expecting one or more integers.\n")) << r.out;
        EXPECT_TRUE(contains(r.out, "Please input the number again.")) << r.out;
        EXPECT_FALSE(contains(r.out, "(ERROR RETURN FROM ROUTINE:KVINI2)")) << r.out;
        EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;
        check_every_header(d);
    }
}

// The help of all options, and the other basic options on the options screen: a Report file
// and a log file (each deselected again: the Report file is removed; a second Report file
// names the run's data files), the header-array versions, a file to delete when the run
// succeeds and one to delete when it fails, the temporary log kept, brief prompts, an unknown
// code, and debug switches chosen by number.
TEST_F(ormaview_run, takes_the_basic_options_on_the_options_screen) {
    const view_test::database d = view_test::small_database();
    for (const char* f : {"gone-if-ok.txt", "kept-if-ok.txt"}) std::ofstream(dir.file(f)) << "earlier\n";
    // The help of every option, page by page: the screen's own options, then the basic ones.
    std::vector<std::string> answers = {"??"};
    answers.insert(answers.end(), 23, "");
    answers.insert(answers.end(), {"rpt", "report.txt", "sh2", "a", "rh3", "dro", "gone-if-ok.txt", "dre",
                                   "kept-if-ok.txt", "klg", "bpr", "zzz", "-rpt", "rpt", "report2.txt", "log",
                                   "dropped.log", "-log", "deb", "1", "1", "", "sets.har", "data.har", "view.har"});
    const auto r = run_at_terminal(d, answers);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    for (const char* said : {"============== BPR  Brief Prompts", "End of help - Returned to main menu",
                             "Writing a report file", "Set WriteHAV2Char=a", "Only writing V3 header arrays if needed",
                             "FILE TO DELETE IF RUN OK", "Deleting specified file if run ok",
                             "FILE TO DELETE IF RUN HAS ERRORS", "Deleting specified file if run with errors",
                             "Keeping temporary log file", "Brief prompts", "Invalid option code",
                             "Not writing a Report file", "Not sending output to a log file",
                             "Enter the list of DEBUG numbers:",
                             "Debug options selected"}) {
        EXPECT_TRUE(contains(r.out, said)) << said << "\n" << r.out;
    }
    check_every_header(d);
    EXPECT_FALSE(fs::exists(dir.file("report.txt")));
    const std::string report = test_support::read_file(dir.file("report2.txt"));
    for (const char* line : {"Lfile 1 =     HA   input   VIEWSETS\nFile 1 = sets.har\n",
                             "Lfile 3 =     HA   output  VIEWOUT\nFile 3 = view.har\n", "Number of IOU files = 3\n",
                             "Status = ok"}) {
        EXPECT_TRUE(contains(report, line)) << line << "\n" << report;
    }
    EXPECT_FALSE(fs::exists(dir.file("gone-if-ok.txt")));
    EXPECT_TRUE(fs::exists(dir.file("kept-if-ok.txt")));

    // A run that fails deletes the file named for that case.
    const auto failed = run_at_terminal(d, {"bat", "dre", "kept-if-ok.txt", "", "gone.har"});
    EXPECT_EQ(failed.exit_status, 1) << failed.out;
    EXPECT_FALSE(fs::exists(dir.file("kept-if-ok.txt")));
}

// The program's own options on the options screen, each confirmed: selected, deselected,
// asked for a number (a negative number of figures is taken as none, one subinterval is
// asked again), the check-on-read explanation (also for "?crn"), a code with more letters
// than three, one after a blank (invalid, asked again), the extra screen by "-dto"; the
// screen shown again ("/") marks what is in effect.
TEST_F(ormaview_run, takes_the_programs_own_options_on_the_options_screen) {
    const view_test::database d = view_test::small_database();
    const auto r = run_at_terminal(d, {"eaa", "-iz1", "kz2", "svx", "rqf", "-3", "nir", "nrp", "nwe", "ssi", "1", "3",
                                       "m28", "nas", "sui", "cr", "?crn", "crw", "-crf", "crf", "eaax", " eaa", "-dto",
                                       "", "/", "", "sets.har", "data.har", "view.har"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    for (const char* said :
         {"\n Echoing all activity\n", "\n Not ignoring zero coefficients in step 1\n",
          "\n Keeping zero coefficients in steps 2,3 etc\n", "\n Selecting variables on SLX file (later)\n",
          "\n  Input number of figures required\n -3\n Default figures of accuracy changed\n",
          "\n Not doing iterative refinement\n", "\n Not reusing pivots\n",
          "\n Warnings will not be given re how well equations are solved\n", "\n  How many subintervals?\n 1\n",
          "Your response must be greater than or equal to 2.", "\n 3\n More than one subinterval\n",
          "\n Will use LU28 routines to solve equations\n", "\n Not checking assertions\n",
          "\n Saving updated values of data initialised via formula(initial)s\n",
          "\n ?crn\n \n  There are several options related to how check-on-read\n",
          "\n     CRF       Check-on-read discrepancies are fatal\n",
          "\n Check-on-read discrepancies generate warnings\n", "\n Check-on-read reverts to the default checks\n",
          "\n Check-on-read discrepancies are fatal\n", "\n eaax\n Echoing all activity\n",
          "\n  eaa\n \n  Invalid option code\n Your selection >\n", "DISPLAY/TERMINAL/TEXT FILE OPTIONS",
          // The screen again: IZ1 no longer marked, RQF not marked (no figures).
          "\n   --> EAA Echo all activity     -->   SVX Select variables on XAC file (later)\n"
          "   --> CPU Report CPU times            RQF Required figures agreement (extrap)\n"
          "   --> NRP Don't reuse pivots    --> NIR Don't do solution iterative refinement\n"
          "                                     IZ1 Ignore zero coefficients in step 1\n"
          "                                 --> KZ2 Keep zero coefficients in steps 2,3 etc\n"
          "       NEQ Do no equations       --> NWE Don't warn how well equations solved\n"
          "       NDS Do no displays        --> SSI Several subintervals; extrap after each\n"
          "       NWR Do no writes          --> M28 Use LU28 routines (rather than LU48)\n"
          "   --> NAS Do no assertions      --> SUI Save updated formula(initial) data\n",
          "\n   --> CR  Check-on-read options\n", "(The program has completed without error.)"}) {
        EXPECT_TRUE(contains(r.out, said)) << said << "\n" << r.out;
    }
    check_every_header(d);
}

// The display, terminal and text-file options on their own screen: each selected and
// deselected with its confirmation (decimals out of range asked again), a code of the main
// screen invalid here and asked again, the screen shown again with its marks; from a
// Stored-input file an invalid code ends the run.
TEST_F(ormaview_run, takes_the_display_options_on_their_screen) {
    const view_test::database d = view_test::small_database();
    const auto r = run_at_terminal(d, {"dto", "dws", "twc", "ddc", "11", "10", "-dpn", "d1c", "doi", "nel", "-dpw",
                                       "-ddc", "-dpl", "/", "eaa", "", "", "sets.har", "data.har", "view.har"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    for (const char* said :
         {"\n Doing displays and terminal writes at all steps\n", "\n Terminal writes will be in column order\n",
          "\n  Please enter number of figures after the decimal place (between 0 and 10).\n   (Current value is 6.)\n",
          "(It must be between 0 and 10.)",
          "\n Resetting number of figures after decimal point indisplays to 10\n",
          "\n Each coefficient displayed will start on a new page\n",
          "\n Any one dimensional array will be displayed as a column\n",
          "\n \"Identical\" messages will be not be given in displays\n",
          "\n Element labels will be not written onROW_ORDER or COL_ORDER text files\n",
          "\n Resetting display page width to its default value of 132\n",
          "\n Resetting number of figures after decimal point in displays to 6\n",
          "\n Resetting display page length to its default value of 58\n",
          "\n     --> DWS Displays, terminal writes at all steps of a multi-step sim\n"
          "     --> TWC Terminal writes in column order\n"
          "         DPW Change page width of display file\n"
          "         DPL Change page length of display file\n"
          "         DDC Change number of figures after decimal point in displays\n"
          "         DPN New page in display files only if needed\n"
          "     --> D1C In display files, show 1-dimensional array as a column\n"
          "     --> DOI In display files, omit \"identical\" row messages\n"
          "     --> NEL No element labels on ROW_ORDER or COL_ORDER text files\n",
          "\n eaa\n \n  Invalid option code\n \n Your selection >\n", "(The program has completed without error.)"}) {
        EXPECT_TRUE(contains(r.out, said)) << said << "\n" << r.out;
    }
    check_every_header(d);

    fs::remove(dir.file("view.har"));
    std::ofstream(dir.file("display.sti")) << "dto\nzzz\n";
    const auto stored = test_support::run_child(ORMAVIEW_PROGRAM, {"-sti", "display.sti"}, dir.str());
    EXPECT_EQ(stored.exit_status, 1) << stored.out;
    EXPECT_TRUE(contains(stored.out, "  Invalid option code\n \n (ERROR RETURN FROM ROUTINE:MGCXO1)\n"
                                     " (E-Unexpected input in non-recovery mode)"))
        << stored.out;
    EXPECT_FALSE(fs::exists(dir.file("view.har")));
}

// Help on the two screens: the first word after "?" counts, NAS shares the topic of the other
// "do no" options, DEB (a code without help) and, on the display screen, BAT are no options
// to help on, "?" alone asks for the option; "??" on the display screen shows its nine topics
// in order and returns to it; help on NSC ends the run as the option does.
TEST_F(ormaview_run, helps_on_both_option_screens) {
    const view_test::database d = view_test::small_database();
    std::vector<std::string> answers = {"? eaa", "?nas", "?deb", "?", "nwe", "dto", "?bat", "??"};
    answers.insert(answers.end(), 9, "");
    answers.insert(answers.end(), {"", "?nsc"});
    const auto r = run_at_terminal(d, answers);
    EXPECT_EQ(r.exit_status, 1) << r.out;
    const std::vector<std::string> in_order = {
        "\n ? eaa\n \n  ============== EAA  Echo all activity ====",
        "\n ?nas\n \n  ============== N**  Do no eq,displays,writes,assertions,updates,simulations =",
        "\n ?deb\n  Either 'deb' is not an option or help is not available yet.\n Your selection >",
        "\n ?\n Please enter help option\n nwe\n \n  ============== NWE  Dont't warn how well equations solved ===",
        "[TopicID:kvd3.12.6.1]",
        "\n ?bat\n  Either 'bat' is not an option or help is not available yet.\n",
        "============== DPW  Change page width of display file ===",
        "============== DPL  Change page length of display file ===",
        "============== DDC  Change number of figures after decimal point in displays",
        "============== DWS  Do displays and terminal writes at all steps ===",
        "============== TWC  Terminal writes in column order ===", "[TopicID:kvd4.6]",
        "============== DPN  New page in display files only if needed ===",
        "============== D1C  In display files, show 1-dimensional array as a column ==",
        "============== DOI  In display files, omit \"identical\" row messages ===",
        "============== NEL  No element labels on ROW_ORDER or COL_ORDER text files ==",
        " any other key to stop HELP information.\n \n \n Your selection >\n",
        "\n ?nsc\n \n  %% The options NSC and NSE are no longer available.\n", "[TopicID:kvd3.14.4]",
        "(ERROR RETURN FROM ROUTINE:MGHOP)\n (E-Options NSC/NSE no longer available)"};
    std::size_t at = 0;
    for (const std::string& said : in_order) {
        const std::size_t found = r.out.find(said, at);
        EXPECT_NE(found, std::string::npos) << said << "\n" << r.out.substr(std::min(at, r.out.size()));
        if (found != std::string::npos) at = found + said.size();
    }
    EXPECT_FALSE(contains(r.out, "LOGICAL NAME 'VIEWSETS'")) << r.out;
}

// The log chosen on the screen is named in the report file; with KLG and no log file the
// temporary log, which holds the whole run from its banner on, is kept as the run's log.
TEST_F(ormaview_run, names_its_log_in_the_report_and_keeps_the_temporary_log_with_klg) {
    const view_test::database d = view_test::small_database();
    const auto logged = run_at_terminal(d, {"rpt", "report.txt", "log", "chosen.log", "", "sets.har", "data.har",
                                            "view.har"});
    ASSERT_EQ(logged.exit_status, 0) << logged.out << logged.err;
    EXPECT_TRUE(contains(test_support::read_file(dir.file("report.txt")), "\nLog file = chosen.log\n"));
    // Copied from the temporary log: its empty first line becomes a line of one blank.
    EXPECT_TRUE(test_support::read_file(dir.file("chosen.log")).starts_with(" \n This KORVINE log file was created "));

    fs::remove(dir.file("view.har"));
    const auto kept = run_at_terminal(d, {"klg", "", "sets.har", "data.har", "view.har"});
    ASSERT_EQ(kept.exit_status, 0) << kept.out << kept.err;
    EXPECT_TRUE(contains(kept.out, "(Output has also been written to log file 'kvxx1.log'.)")) << kept.out;
    const std::string log = test_support::read_file(dir.file("kvxx1.log"));
    EXPECT_TRUE(log.starts_with("\n This KORVINE log file was created ")) << log;
    EXPECT_TRUE(contains(log, "\n klg\n")) << log;
    EXPECT_TRUE(contains(log, "(The program has completed without error.)")) << log;
    check_every_header(d);
}

// The lines of a Stored-input file: a comment line and a comment after an answer are echoed
// and left out of the answers, a Control-Z that ends the last line is taken as a blank; a
// line after such a Control-Z, a Control-Z inside a line, a line of more than 500 characters
// and a file that ends before the answers do each end the run, naming what and where.
TEST_F(ormaview_run, reads_the_lines_of_a_stored_input_file) {
    const view_test::database d = view_test::small_database();
    view_test::write_files(d, dir.str());
    const auto run_stored = [&](const std::string& lines) {
        fs::remove(dir.file("view.har"));
        std::ofstream(dir.file("answers.sti"), std::ios::binary) << lines;
        return test_support::run_child(ORMAVIEW_PROGRAM, {"-sti", "answers.sti"}, dir.str());
    };
    const auto good = run_stored("! the options: none\n\nsets.har ! the sets\ndata.har\nview.har\x1a\n");
    ASSERT_EQ(good.exit_status, 0) << good.out << good.err;
    EXPECT_TRUE(contains(good.out, "\n ! the options: none\n")) << good.out;
    EXPECT_TRUE(contains(good.out, "\n sets.har ! the sets\n (Opened, as header, existing file 'sets.har'.)")) << good.out;
    check_every_header(d);

    struct row {
        std::string lines, message, error;
    };
    const std::string control_z = "E-Control character in Stored-input file/terminal input";
    const std::vector<row> rows = {
        {"\nsets.har\x1a\ndata.har\n",
         "  %% Found a Control-Z character in the Stored-input file\n    at character position 9 in line 2.\n"
         "    Please remove this character and try again.\n",
         control_z},
        {"\nse\x1ats.har\n",
         "  %% Found a Control-Z character in the Stored-input file\n    at character position 3 in line 2 \n"
         " se ts.har\n    Please remove this character and try again.\n",
         control_z},
        {"\n" + std::string(501, 'a') + "\n",
         "  %% Problem reading input from terminal (or STI file).\n   Maximum number of characters accepted is 500 "
         "but\n    input line has at least 501 non-comment characters.\n",
         "E-Terminal input too long"},
        {"\nsets.har\n", "   File is: answers.sti\n", "E--END OF FILE DURING READ"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.error);
        const auto r = run_stored(c.lines);
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_TRUE(contains(r.out, "(ERROR RETURN FROM ROUTINE:KVINC2)\n (" + c.error + ")")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("view.har")));
    }
}

// Standard input that cannot be read (here a folder) at the options screen, where answers
// typed at the terminal may be given again: the failure is reported, asked again once, and
// the run ends when the input fails again, instead of asking without end.
TEST_F(ormaview_run, an_unreadable_standard_input_ends_the_run) {
    const std::string out = dir.file("out.txt");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A run that asked without end is stopped by its output's size or its processor time.
        const rlimit size{1 << 20, 1 << 20};
        const rlimit seconds{10, 10};
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::setrlimit(RLIMIT_CPU, &seconds);
        const int in = ::open(dir.str().c_str(), O_RDONLY | O_DIRECTORY);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || o < 0 || ::chdir(dir.str().c_str()) != 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(o, 2);
        ::execl(ORMAVIEW_PROGRAM, ORMAVIEW_PROGRAM, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const std::string text = test_support::read_file(out);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << text.substr(0, 4000);
    EXPECT_EQ(WEXITSTATUS(status), 1) << text.substr(0, 4000);
    EXPECT_TRUE(contains(text, "Your selection >\n \n  Error reading your input.\n \n  Please input it again.\n \n"
                               "  Error reading your input.\n \n (ERROR RETURN FROM ROUTINE:KVINC2)\n"
                               " (E--READ ERROR)\n"))
        << text.substr(0, 4000);
}

// Answers out of range or not among the choices: asked again at the terminal (a choice in
// the other case is taken), the end of the run when they come from a Stored-input file.
TEST_F(ormaview_run, asks_again_or_stops_on_answers_out_of_range) {
    const view_test::database d = view_test::small_database();
    const auto again = run_at_terminal(d, {"", "gone.har", "x", "Y", "sets.har", "data.har", "view.har"});
    ASSERT_EQ(again.exit_status, 0) << again.out << again.err;
    EXPECT_TRUE(contains(again.out, "\n x\n  Your choice 'x' is not one of those expected.\n"
                                    "  Your choice must be one of the following:\n      y  n\n"
                                    " Please enter your choice again.\n Y\n"))
        << again.out;
    check_every_header(d);

    struct row {
        std::string lines;
        std::vector<std::string> messages;
        std::string stop;
    };
    const std::vector<row> rows = {
        {"dto\ndpw\n50\n", {"\n  Your input 50 is lower than expected.\n   It must be at least 70.\n"},
         "(ERROR RETURN FROM ROUTINE:KVBET)\n (E-INVALID INPUT IN NON-RECOVERY MODE)"},
        {"ssi\n1\n", {"\n  Your response must be greater than or equal to 2.\n"},
         "(E-Unexpected input in non-recovery mode)"},
        {"sh2\nx\n",
         {"\n  Your choice 'x' is not one of those expected.\n  Your choice must be one of the following:\n"
          "   n  a  y\n"},
         "(ERROR RETURN FROM ROUTINE:ANSCK)\n (E-Unexpected choice in batch)"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.lines);
        fs::remove(dir.file("view.har"));
        std::ofstream(dir.file("answers.sti")) << c.lines;
        const auto r = test_support::run_child(ORMAVIEW_PROGRAM, {"-sti", "answers.sti"}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_TRUE(contains(r.out, c.stop)) << r.out;
        for (const char* again : {"Please input the integer again", "Please enter your response again",
                                  "Please enter your choice again"}) {
            EXPECT_FALSE(contains(r.out, again)) << again << "\n" << r.out;
        }
        EXPECT_FALSE(fs::exists(dir.file("view.har")));
    }
}

// Help on basic options with and without a help text; basic options chosen twice, deselected
// where that is not possible, the header-array and
// sparse-form switches with their reports; the report file's release, log and Stored-input
// lines; and the Stored-input options refused while a Stored-input file is in force.
TEST_F(ormaview_run, settles_basic_options_chosen_twice_or_refused) {
    const view_test::database d = view_test::small_database();
    std::ofstream(dir.file("gone.txt")) << "to delete\n";
    const auto r = run_at_terminal(d, {"?rpt", "?sh2", "log", "a.log", "log", "rpt", "r.txt", "rpt", "dro", "gone.txt", "dro", "-dro",
                                       "whs", "-whs", "esh", "-esh", "rh2", "rh3", "sh2", "", "rh2", "-bpr", "batch",
                                       "/", "", "sets.har", "data.har", "view.har"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    for (const char* said :
         {// Help on a basic option without a help text: the closing line alone.
          "\n ?rpt\n \n  End of help - Returned to main menu\n",
          "\n ?sh2\n \n  ============== SH2  Set when to write Version 2 header arrays ====",
          "\n  There is already a log file in use.\n", "\n Is already a report file open\n", "\n DRO already chosen\n",
          "\n -dro\n Invalid option\n", "\n Writing Header Arrays in sparse format\n",
          "\n Not writing Header Arrays in sparse format\n", "\n Echoing sparse header reads and writes\n",
          "\n Not echoing sparse header reads and writes\n", "\n rh2\n Never writing V2 header arrays\n",
          "\n rh3\n Only writing V3 header arrays if needed\n", "\n Set WriteHAV2Char=y\n",
          "\n rh2\n Only writing V2 header arrays if needed\n", "\n Full prompts\n", "\n batch\n Running in batch\n",
          "\n   --> BAT Run in batch              STI Take inputs from a Stored-input file\n",
          "\n   --> LOG Output to log file        ASI Add to incomplete Stored-input file\n"}) {
        EXPECT_TRUE(contains(r.out, said)) << said << "\n" << r.out;
    }
    const std::string report = test_support::read_file(dir.file("r.txt"));
    for (const char* line : {"\nRelease = 12.2.001   April 2025>\n", "\nLog file = a.log\n", "\nStatus = ok\n"}) {
        EXPECT_TRUE(contains(report, line)) << line << "\n" << report;
    }
    EXPECT_FALSE(fs::exists(dir.file("gone.txt")));
    check_every_header(d);

    fs::remove(dir.file("view.har"));
    std::ofstream(dir.file("reported.sti")) << "rpt\nr2.txt\n\nsets.har\ndata.har\nview.har\n";
    const auto stored = test_support::run_child(ORMAVIEW_PROGRAM, {"-sti", "reported.sti"}, dir.str());
    ASSERT_EQ(stored.exit_status, 0) << stored.out;
    EXPECT_TRUE(contains(test_support::read_file(dir.file("r2.txt")), "\nSTI file = reported.sti\n"));

    const struct {
        std::string lines, message;
    } refused[] = {{"sti\n", "  Input is already being taken from a Stored-input file.\n"},
                   {"-sti\n", "  Cannot turn off Stored-input file input.\n"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.lines);
        std::ofstream(dir.file("again.sti")) << c.lines;
        const auto again = test_support::run_child(ORMAVIEW_PROGRAM, {"-sti", "again.sti"}, dir.str());
        EXPECT_EQ(again.exit_status, 1) << again.out;
        EXPECT_TRUE(contains(again.out, c.message)) << again.out;
        EXPECT_TRUE(contains(again.out, "(E-Unexpected input in non-recovery mode)")) << again.out;
    }
    fs::remove(dir.file("view.har"));
    const auto logged = test_support::run_child(ORMAVIEW_PROGRAM, {"-log", "cl.log"}, dir.str(),
                                                "-log\n\nsets.har\ndata.har\nview.har\n");
    ASSERT_EQ(logged.exit_status, 0) << logged.out;
    EXPECT_TRUE(contains(logged.out, "\n Cannot turn off since -LOG or -LON was on command line\n")) << logged.out;
}

// Debug switches chosen by number on the options screen: a number beyond the switches is
// reported and skipped at the terminal, and ends the run from a Stored-input file.
TEST_F(ormaview_run, skips_or_refuses_a_debug_switch_out_of_range) {
    const view_test::database d = view_test::small_database();
    const auto typed = run_at_terminal(d, {"deb", "2", "5 401", "", "sets.har", "data.har", "view.har"});
    ASSERT_EQ(typed.exit_status, 0) << typed.out << typed.err;
    EXPECT_TRUE(contains(typed.out, "\n 5 401\n  DEBUG option number 401 is invalid and has been ignored.\n"
                                    " Debug options selected\n"))
        << typed.out;
    check_every_header(d);

    fs::remove(dir.file("view.har"));
    std::ofstream(dir.file("debug.sti")) << "deb\n1\n401\n";
    const auto stored = test_support::run_child(ORMAVIEW_PROGRAM, {"-sti", "debug.sti"}, dir.str());
    EXPECT_EQ(stored.exit_status, 1) << stored.out;
    EXPECT_TRUE(contains(stored.out, "  DEBUG option number 401 is invalid and has been ignored.\n")) << stored.out;
    EXPECT_TRUE(contains(stored.out, "(ERROR RETURN FROM ROUTINE:KVDBSL)\n (E-Unexpected input in non-recovery mode)"))
        << stored.out;
    EXPECT_FALSE(fs::exists(dir.file("view.har")));
}

// The codes of both option screens that the other runs do not give, each confirmed: the
// version 3 choice, the parts of a run left out, Newton's method, check-on-read off. With
// writes, displays and updates left out the view program has nothing to do.
TEST_F(ormaview_run, takes_the_codes_no_other_run_gives_on_the_options_screen) {
    const view_test::database d = view_test::small_database();
    const auto r = run_at_terminal(d, {"sh3", "n", "neq", "nds", "nwr", "nud", "nsm", "nwt", "crn", "-nwt", "", "sets.har",
                                       "data.har", "view.har"});
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    std::size_t at = 0;
    for (const char* said : {"\n Set WriteHAV3Char=n\n", "\n Not doing equations\n", "\n Not doing displays\n",
                             "\n Not doing writes\n", "\n Not doing updates\n", "\n Not doing simulation\n",
                             "\n Will use Newton's method to solve equations\n", "\n Check-on-read turned off\n",
                             "\n Will not use Newton's method to solve equations\n"}) {
        const std::size_t found = r.out.find(said, at);
        EXPECT_NE(found, std::string::npos) << said << "\n" << r.out;
        if (found != std::string::npos) at = found;
    }
    EXPECT_TRUE(contains(r.out.substr(at), "(E-No actions to carry out)")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("view.har")));
}

// Options the screen refuses: the retired ones, with or without "-", a Command file named on
// the command line that does not open, and an invalid code read from a Stored-input file.
// Each ends the run before any data file is asked for.
TEST_F(ormaview_run, the_options_screen_refuses_retired_options_and_a_missing_command_file) {
    const view_test::database d = view_test::small_database();
    const auto nsc = run_at_terminal(d, {"-nsc"});
    EXPECT_EQ(nsc.exit_status, 1) << nsc.out;
    EXPECT_TRUE(contains(nsc.out, "\n  %% The options NSC and NSE are no longer available.\n"
                                  "  See section 14.4 of the Release 8 version of REZ-3.\n"))
        << nsc.out;
    EXPECT_TRUE(contains(nsc.out, "(E-Options NSC/NSE no longer available)")) << nsc.out;
    const auto nse = run_at_terminal(d, {"nse"});
    EXPECT_EQ(nse.exit_status, 1) << nse.out;
    EXPECT_TRUE(contains(nse.out, "(E-Options NSC/NSE no longer available)")) << nse.out;
    const auto nax = run_at_terminal(d, {"nax"});
    EXPECT_EQ(nax.exit_status, 1) << nax.out;
    EXPECT_TRUE(contains(nax.out, "(E-Option NAX no longer supported)")) << nax.out;
    const auto missing = test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "absent.cmf"}, dir.str());
    EXPECT_EQ(missing.exit_status, 1) << missing.out;
    EXPECT_TRUE(contains(missing.out, "%% UNABLE TO OPEN FILE 'absent.cmf'.")) << missing.out;
    EXPECT_TRUE(contains(missing.out, "(E-Unable to open Command file)")) << missing.out;
    // From a Stored-input file an invalid code is not asked again.
    std::ofstream(dir.file("wrong.sti")) << "zzz\n";
    const auto stored = test_support::run_child(ORMAVIEW_PROGRAM, {"-sti", "wrong.sti"}, dir.str());
    EXPECT_EQ(stored.exit_status, 1) << stored.out;
    EXPECT_TRUE(contains(stored.out, "\n zzz\n \n  Invalid option code\n")) << stored.out;
    EXPECT_TRUE(contains(stored.out, "(E-Unexpected input in non-recovery mode)")) << stored.out;
    for (const auto* out : {&nsc.out, &nse.out, &nax.out, &missing.out, &stored.out}) {
        EXPECT_FALSE(contains(*out, "LOGICAL NAME 'VIEWSETS'")) << *out;
    }
    EXPECT_FALSE(fs::exists(dir.file("view.har")));
}

// CMF chosen on the screen with a log file in use asks where the output goes; with "l" the
// run's lines after the question go to the log alone, and the inputs come from the Command file.
TEST_F(ormaview_run, a_command_file_chosen_on_the_screen_asks_where_the_output_goes) {
    const view_test::database d = view_test::small_database();
    std::ofstream(dir.file("chosen.cmf")) << "file VIEWSETS = sets.har ;\nfile VIEWDATA = data.har ;\n"
                                             "file VIEWOUT = view.har ;\n";
    const auto r = run_at_terminal(d, {"log", "chosen.log", "cmf", "l", "chosen.cmf"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " Do you want output to go both to the terminal and the log file   [B]  or just "
                                "to the log file  [L]?  ([B] is the default)\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "\n  Command file to use\n")) << r.out;
    EXPECT_FALSE(contains(r.out, "Formula for '")) << r.out;
    const std::string log = test_support::read_file(dir.file("chosen.log"));
    EXPECT_TRUE(contains(log, " (Taking inputs from a command file.)\n")) << log;
    EXPECT_TRUE(contains(log, "Formula for '")) << log;
    check_every_header(d);
}

// The basic options on the options screen: a log file, CPU times left out, the answers stored
// on a Stored-input file; a later run takes its inputs from that file (-sti) and writes the
// same summaries, and one that adds to an incomplete file (ASI) completes it.
TEST_F(ormaview_run, stores_its_answers_and_takes_them_back_from_the_stored_input_file) {
    const view_test::database d = view_test::small_database();
    const auto r = run_at_terminal(d, {"?bat", "log", "view.log", "-cpu", "sif", "stored.sti", "", "sets.har",
                                       "data.har", "view.har"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    for (const char* said : {"============== BAT  Run in batch", "Choosing STI, SIF or ASI selects BAT as well.",
                             "Sending output to a log file (and the terminal)", "Not reporting CPU times",
                             "Storing inputs on a file", "(The program has completed without error.)"}) {
        EXPECT_TRUE(contains(r.out, said)) << said << "\n" << r.out;
    }
    EXPECT_FALSE(contains(r.out, "[Total CPU is")) << r.out;
    const std::string log = test_support::read_file(dir.file("view.log"));
    EXPECT_TRUE(contains(log, "NEW DATA FILE WITH LOGICAL NAME 'VIEWOUT'")) << log;
    EXPECT_TRUE(contains(log, "(The program has completed without error.)")) << log;
    const std::string stored = test_support::read_file(dir.file("stored.sti"));
    EXPECT_TRUE(stored.starts_with("bat ")) << stored;
    EXPECT_TRUE(contains(stored, "\nsets.har\ndata.har\nview.har\n")) << stored;

    fs::remove(dir.file("view.har"));
    const auto again = test_support::run_child(ORMAVIEW_PROGRAM, {"-sti", "stored.sti"}, dir.str());
    ASSERT_EQ(again.exit_status, 0) << again.out << again.err;
    EXPECT_TRUE(contains(again.out, "Taking inputs from a Stored-input file")) << again.out;
    check_every_header(d);

    // An incomplete Stored-input file (ASI): its answers first, then the terminal's, which
    // are added to it.
    fs::remove(dir.file("view.har"));
    std::ofstream(dir.file("part.sti")) << "\nsets.har\n";
    const auto added = run_at_terminal(d, {"asi", "part.sti", "data.har", "view.har"});
    ASSERT_EQ(added.exit_status, 0) << added.out << added.err;
    EXPECT_TRUE(contains(added.out, "Adding to incomplete Stored-input file")) << added.out;
    EXPECT_TRUE(contains(added.out, "(Finished reading incomplete Stored-input file 'part.sti'.)")) << added.out;
    EXPECT_EQ(test_support::read_file(dir.file("part.sti")), "\nsets.har\ndata.har\nview.har\n");
    check_every_header(d);
}

// Stored inputs chosen on the options screen after other options: with a log file the run
// asks where its output goes (here the log alone); adding to an incomplete file ends the
// storing of inputs chosen before it (that file is removed); a Stored-input file that asks for
// a Stored-input file is refused, and in batch the run ends.
TEST_F(ormaview_run, takes_stored_inputs_after_the_log_and_the_storing_options) {
    const view_test::database d = view_test::small_database();
    std::ofstream(dir.file("answers.sti")) << "\nsets.har\ndata.har\nview.har\n";
    const auto logged = run_at_terminal(d, {"log", "view.log", "sti", "l", "answers.sti"});
    ASSERT_EQ(logged.exit_status, 0) << logged.out << logged.err;
    EXPECT_TRUE(contains(logged.out, " Do you want output to go both to the terminal and the log file   [B]  or just "
                                     "to the log file  [L]?  ([B] is the default)"))
        << logged.out;
    EXPECT_FALSE(contains(logged.out, "NEW DATA FILE WITH LOGICAL NAME 'VIEWOUT'")) << logged.out;
    const std::string log = test_support::read_file(dir.file("view.log"));
    EXPECT_TRUE(contains(log, "NEW DATA FILE WITH LOGICAL NAME 'VIEWOUT'")) << log;
    EXPECT_TRUE(contains(log, "(The program has completed without error.)")) << log;
    check_every_header(d);

    fs::remove(dir.file("view.har"));
    std::ofstream(dir.file("part.sti")) << "\nsets.har\n";
    const auto added = run_at_terminal(d, {"sif", "stored.sti", "asi", "part.sti", "data.har", "view.har"});
    ASSERT_EQ(added.exit_status, 0) << added.out << added.err;
    EXPECT_TRUE(contains(added.out, "Adding to incomplete Stored-input file")) << added.out;
    EXPECT_FALSE(fs::exists(dir.file("stored.sti")));
    EXPECT_EQ(test_support::read_file(dir.file("part.sti")), "\nsets.har\ndata.har\nview.har\n");
    check_every_header(d);

    fs::remove(dir.file("view.har"));
    std::ofstream(dir.file("again.sti")) << "sti\nanswers.sti\n";
    const auto twice = test_support::run_child(ORMAVIEW_PROGRAM, {"-sti", "again.sti"}, dir.str());
    EXPECT_EQ(twice.exit_status, 1) << twice.out;
    EXPECT_TRUE(contains(twice.out, "  Input is already being taken from a Stored-input file.\n \n"
                                    " (ERROR RETURN FROM ROUTINE:KVPBOP)\n (E-Unexpected input in non-recovery mode)"))
        << twice.out;
    EXPECT_FALSE(fs::exists(dir.file("view.har")));
}

// A data file framed in the other compiler family's record convention is read through a
// converted copy in TEMP, which is gone when the run ends: the same summaries.
TEST_F(ormaview_run, reads_a_data_file_in_the_other_record_convention) {
    const view_test::database d = view_test::small_database();
    view_test::write_files(d, dir.str());
    const std::string marked = test_support::marked_file(test_support::framed_records(dir.file("data.har")));
    std::ofstream(dir.file("data.har"), std::ios::binary | std::ios::trunc) << marked;
    // Debug switch 201 lists each temporary copy as the end of the run deletes it.
    std::ofstream(dir.file("run.cmf")) << good_cmf << "debug options = 201 ;\n";
    fs::create_directory(dir.file("tmp"));
    const auto r = test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "run.cmf"}, dir.str(), "",
                                           {"TEMP=" + dir.file("tmp")});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " file \"data.har\" to ")) << r.out;
    EXPECT_TRUE(contains(r.out, "[Converted ")) << r.out;
    EXPECT_TRUE(contains(r.out, " Deleted following file - it is a temporary copy of an original file:\n  " +
                                    dir.file("tmp") + "/kv"))
        << r.out;
    check_every_header(d);
    EXPECT_TRUE(fs::is_empty(dir.file("tmp")));
    EXPECT_EQ(test_support::read_file(dir.file("data.har")), marked);

    // Cut inside its last record, the file cannot be converted: the run ends naming it, and
    // leaves neither the copy nor the summaries.
    fs::remove(dir.file("view.har"));
    std::ofstream(dir.file("data.har"), std::ios::binary | std::ios::trunc) << marked.substr(0, marked.size() - 3);
    const auto cut = test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "run.cmf"}, dir.str(), "",
                                             {"TEMP=" + dir.file("tmp")});
    EXPECT_EQ(cut.exit_status, 1) << cut.out;
    EXPECT_TRUE(contains(cut.out, "   **STOP since end of file reached during\n     a read statement from unit number "))
        << cut.out;
    EXPECT_TRUE(contains(cut.out, "   File is: data.har\n")) << cut.out;
    EXPECT_TRUE(contains(cut.out, " (ERROR RETURN FROM ROUTINE:KVTCLF)\n")) << cut.out;
    EXPECT_TRUE(fs::is_empty(dir.file("tmp")));
    EXPECT_FALSE(fs::exists(dir.file("view.har")));

    // Marked as that convention with a first record of four bytes, but its trailing length word
    // disagrees: the user's damaged file, refused with the reason after one try (status 1).
    const std::string one_record = test_support::marked_file({"ABCD"});
    std::string damaged = one_record;
    damaged.back() = static_cast<char>(0x18);
    std::ofstream(dir.file("data.har"), std::ios::binary | std::ios::trunc) << damaged;
    const auto bad = test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "run.cmf"}, dir.str(), "",
                                             {"TEMP=" + dir.file("tmp")});
    EXPECT_EQ(bad.exit_status, 1) << bad.out;
    EXPECT_TRUE(contains(bad.out, "This is not a Lahey file")) << bad.out;
    EXPECT_TRUE(contains(bad.out, "%% Cannot convert binary file 'data.har'.")) << bad.out;
    EXPECT_TRUE(contains(bad.out, " (E-Could not do file conversion)\n")) << bad.out;
    EXPECT_FALSE(contains(bad.out, "ThisTry=")) << bad.out;
    EXPECT_TRUE(fs::is_empty(dir.file("tmp")));
    EXPECT_FALSE(fs::exists(dir.file("view.har")));
}

// The Command file's placeholders <p1> and <p2> take the values of the command line's
// parameters -p1= and -p2=.
TEST_F(ormaview_run, takes_file_names_from_the_command_line_parameters) {
    const view_test::database d = view_test::small_database();
    const std::string cmf = "file VIEWSETS = sets.har ;\nfile VIEWDATA = <p1> ;\nfile VIEWOUT = <p2>.har ;\n";
    const auto r = run(d, cmf, {"-p1=data.har", "-p2=summaries"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("view.har")));
    check_every_header(d, "summaries.har");

    // Asked to, the run writes the filled-in Command file and, at its end, names both.
    fs::remove(dir.file("summaries.har"));
    const auto kept = run(d, cmf, {"-p1=data.har", "-p2=summaries", "-newcmf=filled"});
    ASSERT_EQ(kept.exit_status, 0) << kept.out << kept.err;
    EXPECT_EQ(test_support::read_file(dir.file("filled.cmf")),
              "file VIEWSETS = sets.har ;\nfile VIEWDATA = data.har ;\nfile VIEWOUT = summaries.har ;\n");
    EXPECT_TRUE(contains(kept.out, "  (Inputs have been taken from the Command file \"" + dir.file("filled.cmf") +
                                       "\")\n  [This Command file was produced by inserting command-line parameter "
                                       "values    into the original Command file\n  \""))
        << kept.out;
    check_every_header(d, "summaries.har");
}

// TEMP naming a folder that does not exist: the run ends saying which folder it could not
// write its work file in, and that TEMP names it.
TEST_F(ormaview_run, a_missing_temp_folder_is_named) {
    const view_test::database d = view_test::small_database();
    view_test::write_files(d, dir.str());
    std::ofstream(dir.file("run.cmf")) << good_cmf;
    const auto r = test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "run.cmf"}, dir.str(), "",
                                           {"TEMP=" + dir.file("nothere")});
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "  %% Cannot create scratch file in '" + dir.file("nothere") +
                                    "': No such file or directory\n    (the work files of the extra statements' "
                                    "check go to the folder\n    that TEMP names, else to the current folder).\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Unable to open EXS file)")) << r.out;
}

// A run that fails keeps the filled-in Command file it was asked to write, as it keeps its
// log: it shows what the run read.
TEST_F(ormaview_run, a_failed_run_keeps_the_filled_in_command_file) {
    const view_test::database d = view_test::small_database();
    const std::string cmf = "file VIEWSETS = sets.har ;\nfile VIEWDATA = <p1> ;\n";
    const auto r = run(d, cmf, {"-p1=missing.har", "-newcmf=filled"});
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "missing.har")) << r.out;
    EXPECT_EQ(test_support::read_file(dir.file("filled.cmf")), "file VIEWSETS = sets.har ;\nfile VIEWDATA = missing.har ;\n");
}

// "data job min memory = yes ;" is taken with a counted warning; without it no such warning.
TEST_F(ormaview_run, data_job_min_memory_is_taken_with_a_warning) {
    const view_test::database d = view_test::small_database();
    const auto r = run(d, good_cmf + "data job min memory = yes ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "\n %%W-\"data job min memory\" statements have no effect in this system.\n")) << r.out;
    EXPECT_TRUE(contains(r.out, " (There was 1 input warning.)")) << r.out;
    const auto plain = run(d);
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    EXPECT_FALSE(contains(plain.out, "min memory")) << plain.out;
    EXPECT_FALSE(contains(plain.out, "input warning")) << plain.out;
}

// Low memory (each coefficient allocated for the statements that need it, the default of a
// data run) and "data job low memory = no ;" (all kept) write the same summaries.
TEST_F(ormaview_run, writes_the_same_summaries_without_low_memory) {
    const view_test::database d = view_test::small_database();
    const auto low = run(d);
    ASSERT_EQ(low.exit_status, 0) << low.out << low.err;
    fs::rename(dir.file("view.har"), dir.file("low.har"));
    const auto all = run(d, good_cmf + "data job low memory = no ;\n");
    ASSERT_EQ(all.exit_status, 0) << all.out << all.err;
    EXPECT_TRUE(contains(all.out, "(Not using low memory for data jobs.)")) << all.out;
    EXPECT_FALSE(contains(low.out, "Not using low memory")) << low.out;
    auto a = har_test::headers_of(dir.str(), "low.har");
    auto b = har_test::headers_of(dir.str(), "view.har");
    std::size_t compared = 0;
    for (const auto& [name, h] : a) {
        if (name.rfind("XX", 0) == 0) continue;
        SCOPED_TRACE(name);
        ASSERT_TRUE(b.contains(name));
        EXPECT_EQ(h.head, b[name].head);
        EXPECT_EQ(h.details, b[name].details);
        EXPECT_EQ(h.values, b[name].values);
        ++compared;
    }
    EXPECT_EQ(compared, 36u);
}

// Debug option 14 carries out every statement of the ordinary pass, needed or not; the
// preliminary pass, which every run has, keeps its own plan, and the summaries are the usual.
TEST_F(ormaview_run, debug_option_14_carries_out_every_statement_and_writes_the_same_summaries) {
    const view_test::database d = view_test::small_database();
    const auto r = run(d, good_cmf + "debug options = 14 ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;
    check_every_header(d);
}

// Debug option 233 writes the summaries without their set and element labelling: the same
// values, in headers that name no coefficient and no set.
TEST_F(ormaview_run, debug_option_233_writes_the_values_without_labels) {
    const view_test::database d = view_test::small_database();
    const auto labelled = run(d);
    ASSERT_EQ(labelled.exit_status, 0) << labelled.out << labelled.err;
    fs::rename(dir.file("view.har"), dir.file("labelled.har"));
    const auto plain = run(d, good_cmf, {"-deb=233"});
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    auto a = har_test::headers_of(dir.str(), "labelled.har");
    auto b = har_test::headers_of(dir.str(), "view.har");
    std::size_t compared = 0;
    for (const auto& [name, h] : a) {
        if (name.rfind("XX", 0) == 0) continue;
        SCOPED_TRACE(name);
        ASSERT_TRUE(b.contains(name));
        EXPECT_EQ(h.values, b[name].values);
        if (h.head.find("layout=RE") == std::string::npos) continue;
        EXPECT_EQ(b[name].head.find("layout=RE"), std::string::npos) << b[name].head;
        for (const auto& detail : b[name].details) {
            EXPECT_NE(detail.rfind("set ", 0), 0u) << detail;
            EXPECT_NE(detail.rfind("coefficient ", 0), 0u) << detail;
        }
        ++compared;
    }
    EXPECT_GT(compared, 0u);
}

// Debug option 242 brackets every READ, WRITE and DISPLAY that runs with the time it starts
// and ends, and changes nothing else.
TEST_F(ormaview_run, debug_option_242_stamps_every_read_write_and_display) {
    const view_test::database d = view_test::small_database();
    const auto r = run(d, good_cmf, {"-deb=242"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::size_t started = test_support::count_of(r.out, " [Starting read/write/display at ");
    EXPECT_EQ(test_support::count_of(r.out, " [Ended read/write/display at "), started) << r.out;
    // Every header written and every READ lies between a pair of stamps.
    EXPECT_GE(started, test_support::count_of(r.out, "(Written real array") + 2) << r.out;
    const std::size_t first_start = r.out.find(" [Starting read/write/display at ");
    const std::size_t first_write = r.out.find("(Written real array");
    ASSERT_NE(first_write, std::string::npos);
    EXPECT_LT(first_start, first_write);
    check_every_header(d);
}

// Debug option 236, the minimum-memory mode of a data run: every coefficient lives in a
// scratch copy between the statements that use it, and the summaries are the same. The
// copies and their directory (the Command file's name less its suffix, "-xxkvxxx") are gone
// when the run ends, whether it completes or fails.
TEST_F(ormaview_run, writes_the_same_summaries_in_minimum_memory) {
    const view_test::database d = view_test::small_database();
    const auto r = run(d, good_cmf, {"-deb=236"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;
    check_every_header(d);
    EXPECT_FALSE(fs::exists(dir.file("run-xxkvxxx")));

    // A rate over a zero basic value stops the run at its formula, after earlier formulas
    // have left their copies.
    view_test::database bad = d;
    bad.data["MKBS"][0] = 0.0f;
    fs::remove(dir.file("view.har"));
    const auto failed = run(bad, good_cmf, {"-deb=236"});
    EXPECT_EQ(failed.exit_status, 1) << failed.out;
    EXPECT_TRUE(contains(failed.out, "Formula for 'rTO'")) << failed.out;
    EXPECT_FALSE(fs::exists(dir.file("run-xxkvxxx")));
    EXPECT_FALSE(fs::exists(dir.file("view.har")));
}

// The scratch copies are read back under the run's own check-on-read setting; the strictest
// one finds the copies labelled as the model is.
TEST_F(ormaview_run, minimum_memory_reads_its_copies_back_under_strict_checks) {
    const view_test::database d = view_test::small_database();
    const auto r = run(d, good_cmf + "check-on-read all = yes ;\n", {"-deb=236"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "info mismatch")) << r.out;
    check_every_header(d);
}

// Debug option 234: the writes keep no coefficient allocated, so the low-memory mode frees
// what only a later WRITE needs. Each WRITE left without its values says so as a counted
// warning, never "Writing ..."; those that keep theirs write the same values as a run without
// the switch.
TEST_F(ormaview_run, debug_234_tells_each_write_it_passes_over) {
    const view_test::database d = view_test::small_database();
    ASSERT_EQ(run(d).exit_status, 0);
    const auto plain = har_test::headers_of(dir.str(), "view.har");
    fs::remove(dir.file("view.har"));
    const auto r = run(d, good_cmf + "debug options = 234 ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const auto h = har_test::headers_of(dir.str(), "view.har");
    const auto count = [&](const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = r.out.find(part); at != std::string::npos; at = r.out.find(part, at + 1)) ++n;
        return n;
    };
    std::size_t passed_over = 0;
    for (const auto& [name, want] : view_test::expected(d)) {
        SCOPED_TRACE(name);
        if (h.count(name) != 0) {
            EXPECT_TRUE(contains(r.out, "header \"" + name + "\".)")) << r.out;
            EXPECT_EQ(h.at(name).values, plain.at(name).values);
        } else {
            EXPECT_TRUE(contains(r.out, " %%W-Not writing " + want.coefficient + "(")) << r.out;
            ++passed_over;
        }
    }
    EXPECT_GT(passed_over, 0u);
    // One echo for each header written, one warning for each passed over.
    EXPECT_EQ(count("\n Writing "), view_test::expected(d).size() - passed_over) << r.out;
    EXPECT_EQ(count(" %%W-Not writing "), passed_over) << r.out;
    EXPECT_TRUE(contains(r.out, "(There were " + std::to_string(passed_over) + " general warnings.)")) << r.out;
    EXPECT_FALSE(contains(r.out, "completed without warnings")) << r.out;
}

// A scratch directory that holds anything already is not this run's: refused, and its
// files stay as they were.
TEST_F(ormaview_run, refuses_a_scratch_directory_holding_other_files) {
    fs::create_directory(dir.file("run-xxkvxxx"));
    std::ofstream(dir.file("run-xxkvxxx/VPP.har")) << "not a copy";
    const auto r = run(view_test::small_database(), good_cmf, {"-deb=236"});
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "E-Scratch directory run-xxkvxxx holds other files")) << r.out;
    EXPECT_EQ(test_support::read_file(dir.file("run-xxkvxxx/VPP.har")), "not a copy");
    EXPECT_FALSE(fs::exists(dir.file("view.har")));
}

// Debug option 240 stamps each pass's banner with the time and the data program's own
// routine name.
TEST_F(ormaview_run, stamps_the_pass_banners_under_the_debug_option) {
    const view_test::database d = view_test::small_database();
    const auto r = run(d, good_cmf, {"-deb=240"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " -- starting PRELIMINARY PASS [mgpvcod3]")) << r.out;
    EXPECT_TRUE(contains(r.out, " -- starting READs & FORMULAs [mgpvcod3]")) << r.out;
    EXPECT_FALSE(contains(r.out, "[mggscod3]")) << r.out;
}

// The lines of the output, without their leading blanks.
strings unindented_lines_of(const std::string& out) {
    strings lines = test_support::lines_of(out);
    for (std::string& line : lines) line.erase(0, std::min(line.size(), line.find_first_not_of(' ')));
    return lines;
}

// "CPU = yes ;" ends the run's one calculation with its CPU and elapsed time; debug option 141
// lists the sets after the banner of the main pass, each set's elements and each subset's map
// numbered from 1.
TEST_F(ormaview_run, reports_its_one_calculation_and_lists_the_sets_from_one) {
    const view_test::database d = view_test::small_database();
    const auto r = run(d, good_cmf + "CPU = yes ;\n", {"-deb=141"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const strings lines = unindented_lines_of(r.out);
    const auto count_starting = [&lines](const std::string& text) {
        return std::count_if(lines.begin(), lines.end(), [&text](const std::string& l) { return l.starts_with(text); });
    };
    EXPECT_EQ(count_starting("[CPU for all of this 1-step calculation is "), 1) << r.out;
    EXPECT_EQ(count_starting("Elapsed time for all this 1-step calculation is:"), 1) << r.out;
    const std::size_t banner = r.out.find("Beginning the reads, formulas (etc).");
    const std::size_t listing = r.out.find(" NUMST=");
    ASSERT_NE(listing, std::string::npos) << r.out;
    EXPECT_LT(banner, listing) << r.out;
    int sets = 0, maps = 0;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        const bool set = lines[k].starts_with("I="), map = lines[k].starts_with("This is subset mapping ");
        if (!set && !map) continue;
        SCOPED_TRACE(lines[k]);
        if (map && lines[k].ends_with("SSMPST=0")) continue;
        sets += set;
        maps += map;
        EXPECT_TRUE(lines[k + 1].starts_with(set ? "J=1, STEL(TMPI1)=" : "J=1, SSMP(TMPI1)=")) << lines[k + 1];
    }
    EXPECT_GE(sets, 8);
    EXPECT_GE(maps, 2);  // CARR and SLOW at least
}

// Debug option 161 asks for an extra pass that writes updated values; a data run has none
// to write, so it runs its two passes and ends as usual.
TEST_F(ormaview_run, ends_as_usual_under_the_debug_option_for_an_extra_pass) {
    const view_test::database d = view_test::small_database();
    const auto r = run(d, good_cmf, {"-deb=161"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "Doing extra pass")) << r.out;
    EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;
    check_every_header(d);
}

// A negative flow is out of the range the model gives it: by default a warning, and the
// summaries are written all the same.
TEST_F(ormaview_run, warns_of_values_out_of_range_by_default) {
    view_test::database d = view_test::small_database();
    d.data["FOWN"][2] = -1.0f;
    const auto r = run(d);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "There have been 1 range-check warnings.")) << r.out;
    check_every_header(d);
}

// The formulas of the main pass run in the model's order, each announced once.
TEST_F(ormaview_run, announces_the_formulas_in_the_order_of_the_model) {
    const view_test::database d = view_test::small_database();
    const auto r = run(d);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    strings announced;
    const std::string pass = r.out.substr(r.out.find("Beginning the reads, formulas"));
    for (const auto& line : test_support::lines_of(pass)) {
        const auto at = line.find("Formula for '");
        if (at != std::string::npos) announced.push_back(line.substr(at + 13, line.rfind('\'') - at - 13));
    }
    std::map<std::string, int> count;
    for (const auto& a : announced) ++count[a];
    ASSERT_EQ(announced.size(), 112u) << r.out;
    EXPECT_EQ(announced.front(), "VPP");
    EXPECT_EQ(announced.back(), "BALCOMM");
    // Formulas that fill one coefficient piece by piece: one announcement per piece.
    const std::map<std::string, int> pieces = {{"VFP", 2},       {"GDPEXP", 5}, {"GDPSRC", 3}, {"CAPITALACCT", 2},
                                               {"CURRENTACCT", 3}, {"OUTDISP", 4}, {"NVFP", 8},   {"NVPP", 4},
                                               {"NVGP", 4},      {"NVIP", 4},   {"VSTT", 2},   {"SUMMARY", 11},
                                               {"BALCOMM", 2},   {"BALACTS", 2}, {"VPP", 1},    {"rTMS", 1}};
    for (const auto& [name, n] : pieces) EXPECT_EQ(count[name], n) << name;
}

// The demo's run: the example Command file on the example database the build wrote, a
// balanced database.
TEST_F(ormaview_run, runs_the_balanced_example_of_the_demo) {
    for (const char* file : {"sets.har", "data.har", "example.cmf"}) {
        fs::copy_file(fs::path(ORMAVIEW_EXAMPLE_DIR) / file, dir.file(file));
    }
    const auto r = test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "example.cmf"}, dir.str());
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;
    // The banner of what the run can do names the model compiler's Information file.
    EXPECT_TRUE(contains(r.out, " as described in the Information file\n  'ormaview.inf'\n")) << r.out;
    EXPECT_TRUE(fs::exists(dir.file("ormaview.log")));
    const view_test::database d = view_test::read_database(dir.str(), "sets.har", "data.har");
    ASSERT_EQ(d.s("LNDS"), (strings{"amber", "basalt", "cedar", "dune"}));
    auto h = check_every_header(d);

    // Supply equals demand, output equals cost: the balance checks vanish.
    for (const char* name : {"BCOM", "BACT", "BCMP", "BACP"}) {
        SCOPED_TRACE(name);
        for (float x : h[name].reals()) EXPECT_LT(std::fabs(x), 1e-3f);
    }
    // GDP by expenditure is GDP by source; saving less net investment is the surplus on
    // the current account, and the world's surpluses add up to nothing.
    const std::size_t nr = d.n("LNDS"), ni = d.n("GOOD");
    const auto gexp = h["GEXP"].reals(), gsrc = h["GSRC"].reals(), capa = h["CAPA"].reals(), cura = h["CURA"].reals();
    double world = 0.0;
    for (std::size_t r = 0; r < nr; ++r) {
        double by_expenditure = 0.0, by_source = 0.0, current = 0.0;
        for (std::size_t k = 0; k < 5; ++k) by_expenditure += gexp[r + nr * k];
        for (std::size_t k = 0; k < 3; ++k) by_source += gsrc[r + nr * k];
        for (std::size_t i = 0; i < ni; ++i) current += cura[r + nr * (0 + 2 * i)] + cura[r + nr * (1 + 2 * i)];
        const double capital = capa[r] + capa[r + nr];
        EXPECT_NEAR(by_expenditure, by_source, 1e-5 * by_expenditure) << "land " << r + 1;
        EXPECT_NEAR(capital, current, 1e-5 * by_expenditure) << "land " << r + 1;
        world += current;
    }
    EXPECT_NEAR(world, 0.0, 1e-3);
}

// "CVL file = yes ;": the coefficient values file holds all 91 coefficients, each under the
// header of its number: the data as read, the computed ones with their final values.
TEST_F(ormaview_run, writes_every_coefficient_to_the_values_file) {
    const view_test::database d = view_test::small_database();
    const auto r = run(d, good_cmf + "CVL file = yes ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    auto cvl = har_test::headers_of(dir.str(), "run.cvl");
    std::map<std::string, view_test::array> computed;
    view_test::expected(d, &computed);
    ASSERT_EQ(computed.size(), 62u);
    double data_scale = 0.0;
    for (const auto& [name, v] : d.data) {
        for (float x : v) data_scale = std::max(data_scale, std::fabs(static_cast<double>(x)));
    }
    const auto& data = view_test::data_headers();
    const strings names = [&] {
        strings n;
        for (const auto& h : data) n.push_back(h.coefficient);
        return n;
    }();
    EXPECT_EQ(cvl["CSNM"].texts().size(), 91u);
    for (int32_t csno = 1; csno <= 91; ++csno) {
        char header[16];
        std::snprintf(header, sizeof header, "%04d", csno);
        SCOPED_TRACE(header);
        ASSERT_TRUE(cvl.contains(header));
        const har_test::dumped& got = cvl[header];
        const std::string name = cvl["CSNM"].texts().at(static_cast<std::size_t>(csno - 1));
        EXPECT_TRUE(got.has("coefficient " + name)) << got.head;
        const std::vector<float> values = got.reals();
        if (csno <= 29) {
            EXPECT_EQ(name, names[static_cast<std::size_t>(csno - 1)]);
            EXPECT_EQ(values, d.data.at(data[static_cast<std::size_t>(csno - 1)].header));
            continue;
        }
        ASSERT_TRUE(computed.contains(name)) << name;
        const view_test::array& want = computed.at(name);
        ASSERT_EQ(values.size(), want.v.size());
        for (std::size_t k = 0; k < values.size(); ++k) {
            EXPECT_TRUE(view_test::near(values[k], want.v[k], data_scale)) << name << " value " << k + 1;
        }
    }
}

// At the end of the preliminary pass the run reports its memory once; under debug option 96
// the estimates it is built on come first, their coefficients every value the values file
// holds at 4 bytes each. A data run has no nonzero store to speak of.
TEST_F(ormaview_run, reports_the_memory_after_the_preliminary_pass) {
    const view_test::database d = view_test::small_database();
    const std::string total = "Total memory currently used for all arrays is approximately ";
    const auto plain = run(d);
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    const std::size_t at = plain.out.find(total);
    ASSERT_NE(at, std::string::npos) << plain.out;
    EXPECT_EQ(plain.out.find(total, at + 1), std::string::npos);
    EXPECT_LT(at, plain.out.find("Beginning the reads, formulas"));
    EXPECT_FALSE(contains(plain.out, "(MGMEM1 part)")) << plain.out;
    EXPECT_FALSE(contains(plain.out, "MMNZ")) << plain.out;

    const auto r = run(d, good_cmf + "CVL file = yes ;\ndebug options = 96 ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::size_t mgmem1 = r.out.find("arrays (MGMEM1 part) in this program will be");
    const std::size_t mgmem2 = r.out.find("(the MGMEM2 part) in this program will be approximately ");
    const std::size_t report = r.out.find(total);
    ASSERT_TRUE(mgmem1 != std::string::npos && mgmem2 != std::string::npos && report != std::string::npos) << r.out;
    EXPECT_TRUE(mgmem1 < mgmem2 && mgmem2 < report);
    auto cvl = har_test::headers_of(dir.str(), "run.cvl");
    double values = 0;
    for (int32_t csno = 1; csno <= 91; ++csno) {
        char header[16];
        std::snprintf(header, sizeof header, "%04d", csno);
        values += static_cast<double>(cvl[header].values.size());
    }
    const std::string head = "[This includes ";
    const double coefficients = std::stod(r.out.substr(r.out.find(head, mgmem1) + head.size()));
    EXPECT_GT(values, 100);
    EXPECT_NEAR(coefficients, 4 * values / 1048576.0, 1e-6 * coefficients);
    EXPECT_GE(std::stod(r.out.substr(report + total.size())) + 0.005, coefficients);
}

// The same in the minimum-memory mode: every header of the usual run's values file, in the
// same order and with the same values. With one land the coefficients over lands alone hold
// one value each; these stay in memory after their statements in the usual run, and wait in
// their scratch copies when the pass of the minimum-memory run ends.
TEST_F(ormaview_run, writes_the_same_values_file_in_minimum_memory) {
    view_test::database d = view_test::small_database();
    d.sets["LNDS"] = {"east"};
    for (const auto& h : view_test::data_headers()) d.data[h.header].resize(d.size_of(h));
    const std::string cmf = good_cmf + "CVL file = yes ;\n";
    const auto usual = run(d, cmf);
    ASSERT_EQ(usual.exit_status, 0) << usual.out << usual.err;
    const std::string want = har_test::dump_without_creation(dir.str(), "run.cvl");
    fs::remove(dir.file("run.cvl"));
    fs::remove(dir.file("view.har"));
    const auto r = run(d, cmf, {"-deb=236"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_FALSE(fs::exists(dir.file("run-xxkvxxx")));
    EXPECT_EQ(har_test::dump_without_creation(dir.str(), "run.cvl"), want);
}

// A user's own database: other sets (more lands, several goods that carry trade, sources
// named otherwise), read from files named by the Command file.
TEST_F(ormaview_run, runs_on_a_database_with_other_sets) {
    view_test::database d = view_test::small_database();
    d.sets["LNDS"] = {"l1", "l2", "l3", "l4", "l5"};
    d.sets["CARR"] = {"ships", "coal"};
    d.sets["FACT"] = {"land", "labour"};
    d.sets["SLOW"] = {};
    d.sets["PTRW"] = {"outtax", "spare"};
    d.sets["SRCE"] = {"here", "there"};
    const view_test::database sized = [&] {
        view_test::database x = d;
        int k = 0;
        for (const auto& h : view_test::data_headers()) {
            std::vector<float>& v = x.data[h.header];
            v.assign(x.size_of(h), 0.0f);
            for (float& e : v) e = static_cast<float>(3 + (++k * 29) % 97) / 8.0f;
        }
        return x;
    }();
    const auto r = run(sized);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    check_every_header(sized);
}

// Debug option 248: after the reads and formulas of each pass the values of every coefficient
// allocated then go to run-DumpCUV.har (named after the Command file); after the main pass they are
// the values the CVL file has.
TEST_F(ormaview_run, dumps_every_coefficient_after_each_pass) {
    const view_test::database d = view_test::small_database();
    const auto r = run(d, good_cmf + "CVL file = yes ;\ndata job low memory = no ;\n", {"-deb=248"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    ASSERT_TRUE(fs::exists(dir.file("run-DumpCUV.har")));
    auto dump = har_test::headers_of(dir.str(), "run-DumpCUV.har");
    auto cvl = har_test::headers_of(dir.str(), "run.cvl");
    // The main pass (step 1), every coefficient; the preliminary pass (step 0) ends before its
    // coefficients are allocated, so it adds none.
    EXPECT_EQ(dump.size(), 91u);
    for (int32_t csno = 1; csno <= 91; ++csno) {
        char header[16];
        std::snprintf(header, sizeof header, "%04d", csno);
        const std::string name = cvl["CSNM"].texts().at(static_cast<std::size_t>(csno - 1));
        SCOPED_TRACE(name);
        const std::string main = "I1M1S1C" + std::to_string(csno);
        ASSERT_TRUE(dump.contains(main));
        EXPECT_FALSE(dump.contains("I1M1S0C" + std::to_string(csno)));
        EXPECT_TRUE(dump[main].has("longname " + name)) << dump[main].head;
        EXPECT_EQ(dump[main].reals(), cvl[header].reals());
    }
    // Without the option there is no dump.
    fs::remove(dir.file("run-DumpCUV.har"));
    const auto plain = run(d, good_cmf);
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    EXPECT_FALSE(fs::exists(dir.file("run-DumpCUV.har")));
}

// The program's own command-line words as a user types them after "-cmf": each accepted word
// with the line it writes (the run then goes on to its end), each refused one with its error
// (status 1, no view file written). Keys with "=" are taken in any case, those without only
// in lower case; a value that is not a whole number sets a minimum "face" number to -1, a key
// without "=" to 0.
TEST_F(ormaview_run, takes_or_refuses_its_own_command_line_words) {
    struct word_case {
        std::vector<std::string> words;
        int status;
        std::string line;  // written by the run
    };
    const word_case cases[] = {
        {{"-deb=7"}, 0, "[DEBG(7) set (from command line)]"},
        {{"-DEB=400"}, 0, "[DEBG(400) set (from command line)]"},
        {{"-minvf=abc"}, 0, " [Set MinVFaceInt=-1 on command line]"},
        {{"-minoalldf=x"}, 0, " [Set MinOALLDFaceInt=-1 on command line]"},
        {{"-mindf"}, 0, " [Set MinDFaceInt=0 on command line]"},
        {{"-minoallvf=8"}, 0, " [Set MinOALLVFaceInt=8 on command line]"},
        {{"-csiflud=2,1"}, 0, " [CSIFLUD set to KSINT=2, KMSTSL=1 (command line)]"},
        {{"-csifludexsi=3"}, 0, " [CSIFLUDEXSI set to 3 (command line)]"},
        {{"-NRP=1", "-shm", "-aaflsia=3", "-si=0"}, 0, " (The program has completed without error.)"},
        {{"-NRP"}, 1, "E-Unexpected option on command line: NRP"},
        {{"-mmtog=5"}, 1, "E-Unexpected option on command line: mmtog"},
        {{"-p10=5"}, 1, "E-Unexpected option on command line: p10"},
        {{"-p1"}, 1, "%% Expecting \"=\" when using command-line parameters, for example -p1=10.5."},
        {{"-p1="}, 1, "E-Expecting \"=\" when using command-line parameters"},
        {{"-si=1.5"}, 1, "E-si string not a positive integer"},
        {{"-si=-2"}, 1, "E-si string not a positive integer"},
        {{"-deb=0"}, 1, "E-\"-deb=\" value out of range"},
        {{"-deb=401"}, 1, "E-\"-deb=\" value out of range"},
        {{"-aaflsib=3"}, 1, "E-Unexpected AAFLSI word:aaflsib"},
        {{"-aaflsi=x"}, 1, "E-aaflsi string not a positive integer"},
        {{"-csiflud=2"}, 1, "E-Expect two integers after \"-csiflud=\""},
        {{"-servant4=work"}, 1, "E-Unexpected -servantx on command line"},
        {{"-servant4"}, 1, "E-Unexpected -servantx on command line"},
        {{"-servant2"}, 1, "E-Expect \"=\" after -servantx on command line"},
        {{"stray"}, 1, "E-Found unknown options on command line"},
    };
    const auto d = view_test::small_database();
    for (const word_case& c : cases) {
        SCOPED_TRACE(c.words.front());
        fs::remove(dir.file("view.har"));
        const auto r = run(d, good_cmf, c.words);
        EXPECT_EQ(r.exit_status, c.status) << r.out;
        EXPECT_TRUE(contains(r.out, c.line)) << r.out;
        EXPECT_EQ(fs::exists(dir.file("view.har")), c.status == 0);
    }
    // Without "-cmf" the words are refused before any question is asked.
    const auto bare = test_support::run_child(ORMAVIEW_PROGRAM, {"-nrp"}, dir.str());
    EXPECT_EQ(bare.exit_status, 1) << bare.out;
    EXPECT_TRUE(contains(bare.out, "E-Options on command line allowed only if also have \"-cmf\"")) << bare.out;
}

// A program without equations is no servant: started as one, by hand or with its Command file,
// it says so and stops before it writes anything in the work directory it was given.
TEST_F(ormaview_run, refuses_to_be_a_servant) {
    const auto d = view_test::small_database();
    const std::vector<std::vector<std::string>> starts = {{"-servant1=work"}, {"-cmf", "run.cmf", "-servant2=work"}};
    for (const auto& words : starts) {
        SCOPED_TRACE(words.back());
        fs::remove_all(dir.file("work"));
        fs::create_directories(dir.file("work"));
        std::ofstream(dir.file("work/servant-cmf.cmf")) << good_cmf;
        std::ofstream(dir.file("run.cmf")) << good_cmf;
        view_test::write_files(d, dir.str());
        const auto r = test_support::run_child(ORMAVIEW_PROGRAM, words, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, "on the command line: ormaview has no equations, so it cannot be a servant"))
            << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Program without equations cannot be a servant)")) << r.out;
        EXPECT_FALSE(contains(r.out, "No vectors in condensed system")) << r.out;
        std::vector<std::string> written;
        for (const auto& e : fs::directory_iterator(dir.file("work"))) written.push_back(e.path().filename().string());
        EXPECT_EQ(written, std::vector<std::string>{"servant-cmf.cmf"});
        EXPECT_FALSE(fs::exists(dir.file("view.har")));
    }
}

// An initial value outside its range, with the range test asked for: the run writes the
// values files of its main pass first (the values file, and the dump of every coefficient
// under the debug option), then stops; the files go with the failed run.
TEST_F(ormaview_run, writes_its_values_files_before_it_stops_for_a_value_out_of_range) {
    view_test::database d = view_test::small_database();
    d.data["FOWN"][2] = -1.0f;
    const auto r = run(d, good_cmf + "CVL file = yes ;\ndata job low memory = no ;\nrange test initial values = yes ;\n",
                       {"-deb=248"});
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(E-Coeff out of range)")) << r.out;
    const std::size_t stop = r.out.find("Values of at least one coefficient are not in the required range.");
    ASSERT_NE(stop, std::string::npos) << r.out;
    const std::size_t values = r.out.find("(Writing the Coefficient Values (CVL) file.)");
    const std::size_t dumped = r.out.find("header \"I1M1S1C91\".)");
    EXPECT_LT(values, stop) << r.out;
    EXPECT_LT(dumped, stop) << r.out;
    for (const char* file : {"run.cvl", "run-DumpCUV.har", "view.har"}) EXPECT_FALSE(fs::exists(dir.file(file))) << file;
}

}  // namespace
