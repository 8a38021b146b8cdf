// The program's own command-line words, given to the power program as a user gives them:
// what each accepted word echoes and changes, and the refusals of words the program does not
// know or whose value is not the kind it needs (exit status 1, the message, no result file).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/text_search.h"

namespace {

using namespace power_test;

class power_command_words : public power_fixture {};

struct word_case {
    const char* what;
    std::vector<std::string> words;
    std::vector<std::string> shown;  // lines the run prints, in this order
};

TEST_F(power_command_words, accepted_words_echo_what_they_set) {
    const std::vector<word_case> cases = {
        {"no pivot reuse", {"-nrp"}, {"[Will not reuse pivots (command line)]"}},
        {"accuracy faces",
         {"-minvf=0", "-mindf=0", "-minoallvf=0", "-minoalldf=0"},
         {" [Set MinVFaceInt=0 on command line]", " [Set MinDFaceInt=0 on command line]",
          " [Set MinOALLVFaceInt=0 on command line]", " [Set MinOALLDFaceInt=0 on command line]"}},
        {"update failure subinterval", {"-csifludexsi=2"}, {" [CSIFLUDEXSI set to 2 (command line)]"}},
        {"newer pivot strategy",
         {"-deb=47"},
         {"[DEBG(47) set (from command line)]", " ** [Now using Release 10 reuse of pivots strategy.] **"}},
        {"older pivot strategy",
         {"-deb=47", "-deb=148", "-deb=100"},
         {"[DEBG(100) set (from command line)]", " ** DEBG(100,148) set so get Rel 9 reuse of pivots strategy. **"}},
        // A key with "=" is taken in lower case: two subintervals.
        {"subintervals", {"-SI=2"}, {" +++>  Beginning subinterval number 1.", " +++>  Beginning subinterval number 2."}},
        {"shared memory word",
         {"-shm"},
         {" %%W-\"-shm\" has no effect: memory is shared only by \"share_memory\" statements.",
          " --->  Beginning pass number 1 of 2-pass calculation."}},
        // The table sizes and the count of subtotal statements.
        {"size report", {"-deb=81"}, {"[DEBG(81) set (from command line)]", " [NUMST=0, MMNST=50]", " NSUBTO=0"}},
    };
    for (const word_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "w" + std::to_string(&c - cases.data());
        const auto r = run(name, command_file(name, "euler", "2 4"), c.words);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::string* missing = test_support::first_missing_in_order(r.out, c.shown);
        ASSERT_EQ(missing, nullptr) << *missing << "\n" << r.out;
        EXPECT_TRUE(fs::exists(dir.file(name + ".sl4")));
    }
    // Without the words the run says none of it.
    const auto plain = run("plain", command_file("plain", "euler", "2 4"));
    ASSERT_EQ(plain.exit_status, 0) << plain.out;
    for (const char* line :
         {"(command line)", "on command line]", "reuse of pivots strategy", "Beginning subinterval", "has no effect"}) {
        EXPECT_FALSE(contains(plain.out, line)) << line;
    }
}

TEST_F(power_command_words, words_the_program_cannot_take_stop_the_run_before_any_file) {
    const std::vector<word_case> cases = {
        {"figures not a number", {"-af=x"}, {"E-af string not a positive integer"}},
        {"percentage not a number", {"-ap=x"}, {"E-ap string not a positive integer"}},
        {"subinterval not a number", {"-csifludexsi=x"}, {"E-csifludexsi string not a positive integer"}},
        {"debug switch not a number", {"-deb=x"}, {"E-deb string not a positive integer"}},
        {"subintervals not a number", {"-si=x"}, {"E-si string not a positive integer"}},
        // A key without "=" keeps its case and matches no key.
        {"upper-case key", {"-TR"}, {"E-Unexpected option on command line: TR"}},
        {"interpreter's key", {"-mmtog=3"}, {"E-Unexpected option on command line: mmtog"}},
        {"parameter without value",
         {"-p3="},
         {"%% Expecting \"=\" when using command-line parameters, for example -p1=10.5.",
          "E-Expecting \"=\" when using command-line parameters"}},
        {"plain word", {"more"}, {"E-Found unknown options on command line"}},
        {"redirection outside a servant", {"2>", "errors.txt"}, {"E-Found unknown options on command line"}},
    };
    for (const word_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "r" + std::to_string(&c - cases.data());
        const auto r = run(name, command_file(name, "euler", "1"), c.words);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : c.shown) EXPECT_TRUE(contains(r.out + r.err, line)) << line << "\n" << r.out;
        EXPECT_FALSE(fs::exists(dir.file(name + ".sl4")));
        EXPECT_FALSE(fs::exists(dir.file(name + "-upd.har")));
        EXPECT_FALSE(contains(r.out, "Beginning the preliminary pass"));
    }
}

}  // namespace
