/*
 * Runs the options screen as a child process, one process and one scratch directory for each set
 * of answers, so no setting carries over between cases. The answers are fed in as lines of input,
 * and the child reports its final settings on a line starting with RESULT. The tests look for
 * parts of that line and of the printed screens, and check the exit status.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

using test_support::run_child_program;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Without a RESULT line the text is empty, so the checks on settings fail with the output shown.
// If the line has no newline, substr stops at the end of the text.
std::string result_line(const std::string& out) {
    const std::size_t at = out.find("RESULT ");
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

// Only the parts listed are looked for, so a case can name just the settings it is about.
struct screen_case {
    std::string answers;
    std::vector<std::string> settings;  // parts of the RESULT line
    std::vector<std::string> printed;
};

TEST(OptionsScreen, SelectionsBecomeSettings) {
    // A blank answer leaves a screen, which is why the cases that go into the display options end
    // with two. A minus sign in front reverses an option. Some options take further lines: after
    // dpw the answers 69 and 150 end in a width of 150, so the 69 is passed over. A code counts
    // only on its own screen, so eaa entered among the display options is invalid, and so is eaa
    // with a blank in front.
    const std::vector<screen_case> cases = {
        {"\n",
         {"iscmdf=0 ceaa=  reqf=0 kzc1=0 rcpu=1 nsint=1 wtmo=row dspanp=0 d1drow=1 use48=1 wrnens=1 dsppw=132 dsppl=58 "
          "dspdec=6 chstel=wynn"},
         {"  --> CPU Report CPU times", "   --> IZ1 Ignore zero coefficients in step 1",
          "MIRTA-GENERATED PROGRAM OPTIONS"}},
        {"EAAX\nrqf\n-3\n-iz1\nssi\n1\n3\ncrw\n-crf\nm28\nnwe\n\n",
         {"ceaa=y reqf=0 kzc1=1", "nsint=3", "use48=0 wrnens=0", "chstel=wynn"},
         {"Echoing all activity", "Default figures of accuracy changed", "More than one subinterval",
          "Check-on-read reverts to the default checks", "Will use LU28 routines to solve equations"}},
        {"-dto\ndpw\n69\n150\ndpl\n19\n1000\nddc\n3\n-dpn\nd1c\ntwc\neaa\n\n\n",
         {"wtmo=col dspanp=1 d1drow=0", "dsppw=150 dsppl=1000 dspdec=3"},
         {"DISPLAY/TERMINAL/TEXT FILE OPTIONS", "Display page width changed to 150",
          "Resetting number of figures after decimal point indisplays to 3", "Invalid option code"}},
        {"dto\ndpw\n150\n-dpw\n\n\n", {"dsppw=132"}, {"Resetting display page width to its default value of 132"}},
        {"?cpu\n?nas\n?crn\n?xyz\n?deb\neaa\n\n",
         {"ceaa=y"},
         {"Report CPU times", "Do no eq,displays,writes,assertions,updates,simulations",
          "CRW       Check-on-read discrepancies generate warnings", " Either 'xyz' is not an option",
          " Either 'deb' is not an option"}},
        {"??\nstop\n\n", {"iscmdf=0"}, {"Echo all activity", "any other key to stop HELP information."}},
        {" eaa\n-cr\ncrx\n-deb\n\n", {"ceaa= "}, {"Invalid option code"}},
        {"deb\n1\n7\n\n", {"debg7=1"}, {"Debug options selected"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        test_support::scratch_dir dir;
        const auto r = run_child_program("options_screen_run", {}, dir.str(), c.answers);
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::string result = result_line(r.out);
        for (const auto& part : c.settings) EXPECT_TRUE(contains(result, part)) << part << "\n" << result;
        for (const auto& part : c.printed) EXPECT_TRUE(contains(r.out, part)) << part << "\n" << r.out;
    }
}

TEST(OptionsScreen, HelpOnOneOptionIsOnePage) {
    test_support::scratch_dir dir;
    const auto r = run_child_program("options_screen_run", {}, dir.str(), "?cpu\n\n");
    const std::size_t from = r.out.find("Your selection >");
    // Starting one past the first prompt finds the next one, which closes the help page.
    const std::size_t to = r.out.find("Your selection >", from + 1);
    ASSERT_NE(to, std::string::npos) << r.out;
    // The 5 is the length of "?cpu" and its newline, so the page starts on the line after the
    // echo.
    const std::size_t echo_end = r.out.find("?cpu\n", from) + 5;  // the answer is echoed
    const std::string page = r.out.substr(echo_end, to - echo_end);
    EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 12) << page;
}

TEST(OptionsScreen, CommandFileFromTheCommandLine) {
    test_support::scratch_dir dir;
    std::ofstream(dir.file("run.cmf")) << "method = euler ;\n";
    // The input is empty, so the run can finish only if it asks nothing; the checks below also
    // make sure that no prompt was printed.
    auto r = run_child_program("options_screen_run", {"-cmf", "run.cmf"}, dir.str(), "");
    EXPECT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(contains(result_line(r.out), "iscmdf=1"));
    EXPECT_TRUE(contains(r.out, "(Taking inputs from a command file.)"));
    EXPECT_FALSE(contains(r.out, "Your selection >"));
    EXPECT_FALSE(contains(r.out, "Do you want output to go both"));

    r = run_child_program("options_screen_run", {"-cmf", "absent.cmf"}, dir.str(), "");
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(contains(r.out, "E-Unable to open Command file"));
}

TEST(OptionsScreen, RetiredOptionsEndTheRun) {
    // Choosing a retired option, reversing one and asking for help on one all end the run with
    // status 1.
    for (const std::string answers : {"nax\n", "-nse\n", "?nsc\n"}) {
        SCOPED_TRACE(answers);
        test_support::scratch_dir dir;
        const auto r = run_child_program("options_screen_run", {}, dir.str(), answers);
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, "no longer")) << r.out;
    }
}

}  // namespace
