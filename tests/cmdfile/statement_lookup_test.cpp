/*
 * Command-file text is turned into statements and then queried by keyword, by word and by option
 * letter, with checks on the output arguments, the printed text and the way the run ended. All
 * tests but the last read a small file first, and the statements go to one global store, so a
 * keyword search changes what later searches find. Calls that may stop go through run_state::run,
 * which gives the captured output and a status: -1 when the call returned, 1 for an error in the
 * user's input, 4 for an internal error. Statements, words and characters are counted from 1.
 */
#include "cmdfile/statement_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmdfile_fixture.h"

namespace {

using cmdfile_test::contains;

class Lookup : public cmdfile_test::fixture {
protected:
    // This is a reference into the global variables, not a copy, so marks made by one lookup are
    // seen by the next.
    kvcm::statement_store& store() { return kvcm::vars().store; }
    // A failed ASSERT_EQ leaves only this helper, not the test that called it, so the test's later
    // checks still run.
    void given(const std::string& text) { ASSERT_EQ(read(text).status, -1); }
};

TEST_F(Lookup, KeywordSearchTakesEachStatementOnceInFileOrder) {
    given("shock p_a = 1 ;\nashock p_b = 2 ;\nSHOCK p_c = 3 ;\ntshock p_d = 4 ;\nshock p_e = 5 ;\n"
          "take closure from lu file x ;\ntake closure from environment file y ;");
    std::vector<int32_t> found;
    // Five searches for three matches: the two extra ones show that 0 comes back, repeatedly, once
    // the matches are used up. The match ignores case but needs the whole word, so "ashock" and
    // "tshock" are passed over.
    for (int k = 0; k < 5; ++k) {
        int32_t number = -1;
        cmgnck("Shock", number, store(), errmes);
        found.push_back(number);
    }
    EXPECT_EQ(found, (std::vector<int32_t>{1, 3, 5, 0, 0}));
    // A statement that has been taken is marked by a negative start position; statement 2 was
    // skipped and keeps its positive one.
    EXPECT_LT(store().st(1), 0);
    EXPECT_GT(store().st(2), 0);

    int32_t number = 0;
    cmgnck("TAKE CLOSURE FROM", number, store(), errmes);
    EXPECT_EQ(number, 6);
    // Statement 6 was taken under the longer keyword, so the shorter one goes on to 7, and the
    // full keyword then finds nothing.
    cmgnck("take", number, store(), errmes);
    EXPECT_EQ(number, 7);
    cmgnck("take closure from", number, store(), errmes);
    EXPECT_EQ(number, 0);
    cmgnck("", number, store(), errmes);
    EXPECT_EQ(number, 2);  // the first statement not taken yet
}

TEST_F(Lookup, WordsAreReadOneAtATime) {
    given("file input = \"my data.har\" ;");
    std::string word(12, '?');
    int32_t nextp = 0;
    // Starting at character 1 and skipping two words gives the third, "=", at character 12. The
    // result is padded with blanks, and nextp is the character just after the word.
    cmgnwc(word, 1, 1, nextp, 2, store(), errmes);
    EXPECT_EQ(word, "=           ");
    EXPECT_EQ(nextp, 13);
    // The quoted name is one word despite its blank. It fills characters 14 to 26, so nextp
    // becomes 27 even though the 12-character result loses the closing quote.
    cmgnwc(word, 1, nextp, nextp, 0, store(), errmes);
    EXPECT_EQ(word, "\"my data.har");  // cut to the word's length
    EXPECT_EQ(nextp, 27);
    std::string rest(10, '?');
    // Copies as many characters as rest holds, 10 here, starting at character 6.
    cmrfpc(1, 6, rest, store(), errmes);
    EXPECT_EQ(rest, "input = \"m");

    const auto o = run_state::run([&] { cmgnwc(word, 1, nextp, nextp, 1, store(), errmes); });
    EXPECT_EQ(o.status, 1);  // a word the statement lacks: the user's error
    EXPECT_TRUE(contains(o.out, "a word is missing before its \";\""));
    EXPECT_TRUE(contains(o.out, "E-Word not found"));
}

struct value_case {
    std::string file;
    std::string keyword;
    char kind;
    // The position of the value in the statement, where "=" counts as a word: 4 after "solution
    // file =", 3 after "steps =".
    int32_t word;
    int status;             // -1: returned
    std::string value;      // the text, integer or real as text, when returned
    std::string report;     // a line the refusal prints
};

TEST_F(Lookup, OneValueStatementsGiveTheirValueOrEndTheRun) {
    const std::vector<value_case> cases = {
        {"solution file = out.sl4 ;", "solution file =", 'c', 4, -1, "out.sl4", ""},
        {"solution file = \"a b.sl4\" ;", "solution file =", 'c', 4, -1, "\"a b.sl4\"", ""},
        {"method = euler ;", "solution file =", 'c', 4, -1, "", ""},
        {"subintervals = 2147483647 ;", "subintervals =", 'i', 3, -1, "2147483647", ""},
        {"Pivot parameter = 0.25 ;", "pivot parameter =", 'r', 4, -1, "0.25", ""},
        {"subintervals = 2147483648 ;", "subintervals =", 'i', 3, 1, "",
         "After \"subintervals =\", largest integer allowed is 2147483647."},
        {"subintervals = -3 ;", "subintervals =", 'i', 3, 1, "", "Expected integer after"},
        {"Pivot parameter = high ;", "Pivot parameter =", 'r', 4, 1, "", "Expected real number after"},
        {"solution file = ;", "solution file =", 'c', 4, 1, "", "Expected word after"},
        {"steps = 2 4 ;", "steps =", 'i', 3, 1, "", "Expected ';' but found '4'."},
        {"solution file = a ;\nsolution file = b ;", "solution file =", 'c', 4, 1, "",
         "%% Found more than one command beginning with"},
        {"solution file = a ;", "solution file =", 'x', 4, 4, "", ""},
    };
    // Matched to cases by index, so a case added or moved needs the same change here. The first
    // five are blank because those calls return and their entry is not looked at.
    const std::vector<std::string> errors = {"", "", "", "", "", "E-Integer is too large",
                                             "E-Expected integer in Command file statement",
                                             "E-Expected real number in Command file statement",
                                             "E-Expected word in Command file statement",
                                             "E-Error in Command file statement",
                                             "E-Repeated command not allowed here", "E-Unexpected EXVAL"};
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(c.file);
        // The third case expects no "solution file" statement right after two cases that had one,
        // so nothing from an earlier case may remain.
        fresh();
        given(c.file);
        bool found = false;
        std::string cval(20, '?');
        int32_t ival = 0;
        float rval = 0.0f;
        const auto o = run_state::run([&] { cmpsc(c.keyword, c.kind, c.word, found, cval, ival, rval, store(), errmes); });
        EXPECT_EQ(o.status, c.status) << o.out;
        if (c.status == -1) {
            // In a case that returns, a blank expected value stands for a statement that is absent
            // from the file.
            EXPECT_EQ(found, !c.value.empty());
            // Reals are compared as their first four characters: 0.25 prints as "0.250000" and is
            // cut to "0.25".
            const std::string got = c.kind == 'c' ? std::string(fixed::trim(cval))
                                    : c.kind == 'i' ? (found ? std::to_string(ival) : "")
                                                    : (found ? std::to_string(rval).substr(0, 4) : "");
            EXPECT_EQ(got, c.value);
        } else {
            EXPECT_TRUE(contains(o.out, c.report)) << o.out;
            EXPECT_TRUE(contains(o.out, errors[k])) << o.out;
        }
    }
}

TEST_F(Lookup, AbsentStatementsLeaveDefaults) {
    given("method = euler ;");
    bool found = true;
    std::string cval(8, '?');
    int32_t ival = 0;
    float rval = 0.0f;
    // Only text is asked for, yet the integer and the real are set to -1 as well. Each variable
    // starts with another value, so an output left unwritten would show.
    cmpsc("steps =", 'c', 3, found, cval, ival, rval, store(), errmes);
    EXPECT_FALSE(found);
    EXPECT_EQ(cval, std::string(8, ' '));
    EXPECT_EQ(ival, -1);
    EXPECT_EQ(rval, -1.0f);
}

TEST_F(Lookup, OptionLettersAndYesNo) {
    given("method = Gragg ;\nEAA = Yes ;\nNIR = no ;\nNWT = no ;\nassertions = warn ;");
    bool found = false;
    char value = '?';
    // The answer is the word's first letter in lower case, and it must be among the letters
    // allowed: "Gragg" gives 'g'.
    cmpsoc("method =", 3, "jemgrpn", found, value, store(), errmes);
    EXPECT_TRUE(found);
    EXPECT_EQ(value, 'g');
    value = '?';
    cmpsoc("eaa", 3, "yn", found, value, store(), errmes);
    EXPECT_EQ(value, 'y');
    value = '?';
    // Unlike cmpsc, an absent statement leaves the value as the caller set it, so a default can be
    // put there beforehand.
    cmpsoc("steps =", 3, "yn", found, value, store(), errmes);
    EXPECT_FALSE(found);
    EXPECT_EQ(value, '?');

    bool log = true;
    const auto o = run_state::run([&] {
        // With no negative text given, the message for "no" is made from the positive one, as "Not
        // doing something". NWT supplies its own, and the absent NUD prints nothing.
        cmpyn("NIR", log, "Doing something", "", store(), errmes);
        cmpyn("NWT", log, "Using it", "Not using it", store(), errmes);
        cmpyn("NUD", log, "Absent", "Absent", store(), errmes);
    });
    EXPECT_FALSE(log);
    EXPECT_EQ(o.out, " \n  (Not doing something.)\n \n  (Not using it.)\n");

    const auto bad = run_state::run([&] { cmpsoc("assertions =", 3, "yn", found, value, store(), errmes); });
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(contains(bad.out, "%% Unexpected word number 3 \"warn\" in Command file"));
    EXPECT_TRUE(contains(bad.out, "statement beginning \"assertions =\"."));
    EXPECT_TRUE(contains(bad.out, "[TopicID:kvd3.14]"));
    EXPECT_TRUE(contains(bad.out, "E-Unexpected option warn in Command file statement"));
}

// A long statement is shown as 76 characters around the place, with "?" under it.
TEST_F(Lookup, StatementDisplayWindowsLongStatements) {
    std::string names;
    for (int i = 0; i < 19; ++i) names += " v" + std::to_string(100000 + i) + "x";  // 9 characters each
    given("exogenous" + names + " ;");
    const std::string text(store().text(1));
    // 9 characters of "exogenous", 19 names of 9 and the final 2 make 182; the windows below
    // depend on this length.
    ASSERT_EQ(text.size(), 182u);
    struct row {
        int32_t place;  // in the statement
        int32_t marker;  // column of "?" in the excerpt
        int32_t first;   // first character shown
    };
    // The window starts 37 characters before the place, kept between 1 and 182 - 75 = 107. Place
    // 100 starts at 63 with the marker in column 38; place 170 would start at 133, is held at 107,
    // and has its marker in column 64.
    for (const row r : {row{100, 38, 63}, row{20, 20, 1}, row{170, 170 - 106, 107}, row{182, 76, 107}}) {
        SCOPED_TRACE(r.place);
        // cmsep takes a position in the whole store, so the place within the statement is added to
        // the statement's start, less 1.
        const auto o = run_state::run([&] { cmsep("sm", 1, store().st(1) + r.place - 1, store(), errmes); });
        EXPECT_EQ(o.status, -1);
        const std::string excerpt = text.substr(static_cast<std::size_t>(r.first - 1), 76);
        const std::string expected = " \n  " + std::string(fixed::trim(excerpt)) + "\n  " +
                                     std::string(static_cast<std::size_t>(r.marker - 1), ' ') + "?\n" +
                                     "  %% Semantic error in Command file statement number 1 near\n       character number " +
                                     std::to_string(r.place) + ".\n";
        EXPECT_EQ(o.out, expected);
    }
    // This is character 201 of a statement of 182, a place no caller should pass, hence status 4
    // rather than 1.
    const auto o = run_state::run([&] { cmsep("sm", 1, store().st(1) + 200, store(), errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-CMCHPS is out of range"));
}

TEST_F(Lookup, WordZeroOfATextIsAnInternalError) {
    bool found = true;
    int32_t first = 0;
    int32_t last = 0;
    // Two blanks, "alpha" in 3 to 7 and two more blanks put "beta" in 10 to 13, both ends
    // included. A word past the last is simply not found, whereas word 0 stops the run.
    cmsubw("  alpha  beta ", 2, found, first, last, errmes);
    EXPECT_TRUE(found);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(last, 13);
    cmsubw("alpha", 2, found, first, last, errmes);
    EXPECT_FALSE(found);
    const auto o = run_state::run([&] { cmsubw("alpha", 0, found, first, last, errmes); });
    EXPECT_EQ(o.status, 4);
}

}  // namespace
