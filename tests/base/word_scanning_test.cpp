/*
 * Checks finding words in a line, removing and adding quotes, and turning indices into one
 * position. Positions count from 1 and a word's end is inclusive. The word finders answer through
 * found, tstart and tend; the quote functions work on blank-padded strings of fixed size. Where a
 * call is refused with a stop, errmes begins with the reason, and the tests see the stop as a
 * status or an exception.
 */
#include "base/word_scanning.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "base/process_exit.h"
#include "support/run_state.h"

namespace {

class WordScanning : public run_state::test {
protected:
    std::string errmes = std::string(80, ' ');
};

struct word_case {
    std::string line;
    int32_t startp;
    bool isspch;
    std::string spch;
    bool quotsp;
    bool found;
    int32_t tstart;
    int32_t tend;
};

TEST_F(WordScanning, NextWordTable) {
    // In "xy = 1;" the scan from 3 skips the blank and takes "=" as a word by itself at 4; from 6
    // the word is "1" alone, since ";" is in spch and ends it.
    const std::vector<word_case> cases = {
        {" \t  \t ", 1, false, " ", false, false, 0, 0},             // blanks and tabs only
        {"ab cd", 1, false, " ", false, true, 1, 2},
        {"ab cd", 3, false, " ", false, true, 4, 5},
        {"ab cd", 6, false, " ", false, false, 0, 0},                // beyond the end
        {"ab\tcd   ", 3, false, " ", false, true, 4, 5},             // tab separates, padding ignored
        {"a=b", 1, true, "=", false, true, 1, 1},
        {"a=b", 2, true, "=", false, true, 2, 2},
        {"a=b", 3, true, "=", false, true, 3, 3},
        {"xy = 1;", 1, true, "=; ", false, true, 1, 2},              // blank in spch is no word
        {"xy = 1;", 3, true, "=; ", false, true, 4, 4},
        {"xy = 1;", 6, true, "=; ", false, true, 6, 6},
        {"  \"my file.har\" x", 1, false, " ", true, true, 3, 15},   // quoted word with its quotes
        {"ab\"c d", 1, false, " ", true, true, 1, 4},                // quote inside a word
        {"\"my file\"", 1, false, " ", false, true, 1, 3},           // quotes ordinary without quotsp
        {"a\"b\"", 2, true, "\"", true, true, 2, 2},                 // special before quote
    };
    for (const word_case& c : cases) {
        SCOPED_TRACE("line '" + c.line + "' from " + std::to_string(c.startp));
        // Starts as the opposite of the expected value, so a call that leaves found alone fails.
        bool found = !c.found;
        int32_t tstart = 0;
        int32_t tend = 0;
        kvgnw3(c.line, c.startp, c.isspch, c.spch, c.quotsp, found, tstart, tend, errmes);
        EXPECT_EQ(found, c.found);
        if (c.found) {
            EXPECT_EQ(tstart, c.tstart);
            EXPECT_EQ(tend, c.tend);
        }
    }
}

TEST_F(WordScanning, SimplerFormsIgnoreQuotesAndSpecials) {
    bool found = false;
    int32_t tstart = 0;
    int32_t tend = 0;
    // Without quote handling the blank inside the quotes ends the word, which covers positions 3
    // to 6.
    kvgnwl("  x=\"a b\"", 1, found, tstart, tend, errmes);
    EXPECT_TRUE(found);
    EXPECT_EQ(tstart, 3);
    EXPECT_EQ(tend, 6);
    kvgnw2("x=1", 1, true, "=", found, tstart, tend, errmes);
    EXPECT_EQ(tend, 1);
}

TEST_F(WordScanning, MissingQuoteIsReportedWithMarker) {
    bool found = true;
    int32_t tstart = 0;
    int32_t tend = 0;
    ::testing::internal::CaptureStdout();
    // The scan starts on the blank at 3 and meets the opening quote at 4, the position named in
    // the message.
    kvgnw3("ab \"cd ef", 3, false, " ", true, found, tstart, tend, errmes);
    std::fflush(stdout);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(found);
    EXPECT_NE(out.find("ab \"cd ef\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n     ?\n"), std::string::npos) << out;  // "?" at column 5 after the line's blank
    EXPECT_NE(out.find("%% No matching quote for quote in position 4."), std::string::npos) << out;
    // The missing quote is told on the output and by found, not through errmes.
    EXPECT_TRUE(errmes.find_first_not_of(' ') == std::string::npos);

    kvgnw3("last\"", 5, false, " ", true, found, tstart, tend, errmes);  // quote at the line's end
    EXPECT_FALSE(found);
}

TEST_F(WordScanning, RemovingQuotes) {
    // The string keeps its size: the text moves one place left and blanks fill the two places set
    // free. Without a closing quote at the end of the text, or with nothing between the quotes, it
    // stays as it is.
    const std::vector<std::array<std::string, 2>> cases = {
        {"\"my file.har\"   ", "my file.har     "},
        {"\"\"    ", "\"\"    "},                 // nothing between the quotes
        {"\"abc\"def", "\"abc\"def"},             // text after the closing quote
        {"\"abc   ", "\"abc   "},                 // no closing quote
        {"plain  ", "plain  "},
        {"\"a\"", "a  "},
    };
    for (const auto& [in, expected] : cases) {
        std::string s = in;
        kvomq(s, errmes);
        EXPECT_EQ(s, expected) << in;
    }
}

TEST_F(WordScanning, AddingQuotes) {
    // A blank text becomes one blank between quotes, and a text already in quotes gets no second
    // pair.
    const std::vector<std::array<std::string, 2>> cases = {
        {"my file  ", "\"my file\"  "},
        {"\"quoted\"  ", "\"quoted\"  "},
        {"   ", "\" \" "},
    };
    for (const auto& [in, expected] : cases) {
        std::string out(expected.size(), '?');
        kvadqn(in, out, errmes);
        EXPECT_EQ(out, expected) << in;
    }
}

TEST_F(WordScanning, AddingQuotesToShortOutputStops) {
    // Ten letters and two quotes need 12 places. With 11 the closing quote has no room, and out
    // has already been written when the run stops.
    std::string out(11, ' ');
    EXPECT_EQ(run_state::must_stop([&] { kvadqn("abcdefghij", out, errmes); }).status, 4);
    EXPECT_EQ(errmes.substr(0, 24), "E-OutputString too short");
    EXPECT_EQ(out, "\"abcdefghij");
}

TEST_F(WordScanning, LinearPosition) {
    const std::array<int32_t, 3> extents{3, 4, 5};
    const std::array<int32_t, 3> indices{2, 3, 4};
    // With f the first index runs fastest: 2 + 3 * (3 - 1) = 8. With l the last one does: (2 - 1)
    // * 4 + 3 = 7. The third extent and index play no part, as narg is 2.
    EXPECT_EQ(kvparg('f', 3, 2, extents, indices, errmes), 8);
    EXPECT_EQ(kvparg('l', 3, 2, extents, indices, errmes), 7);
    EXPECT_EQ(kvparg('f', 3, 3, extents, indices, errmes), 2 + 3 * 2 + 12 * 3);
    EXPECT_EQ(kvparg('l', 3, 3, extents, indices, errmes), ((2 - 1) * 4 + 3 - 1) * 5 + 4);
    EXPECT_EQ(kvparg('f', 3, 0, extents, indices, errmes), 1);
    EXPECT_EQ(kvparg('l', 3, 0, extents, indices, errmes), 1);
    // Ten indices, first fastest, all extents 2: every index 2 is the last element.
    const std::vector<int32_t> twos(10, 2);
    EXPECT_EQ(kvparg('f', 10, 10, twos, twos, errmes), 1024);
}

TEST_F(WordScanning, LinearPositionErrorsStop) {
    // Extents and indices of 1 are in range, so each stop comes from the first three arguments.
    const std::vector<int32_t> ones(11, 1);
    struct bad {
        char fastin;
        int32_t mmarg;
        int32_t narg;
        std::string text;
    };
    const std::vector<bad> cases = {
        {'f', 2, 3, "E-MMARG is not large enough"},
        {'x', 11, 2, "E-Unexpected FASTIN"},
        {'f', 11, 11, "E-Not implemented"},
        {'l', 11, 8, "E-Not implemented"},
        {'l', 11, -1, "E-Not implemented"},
    };
    for (const bad& c : cases) {
        // Clears the message of the previous case, which could otherwise satisfy the check.
        errmes.assign(80, ' ');
        EXPECT_THROW(kvparg(c.fastin, c.mmarg, c.narg, ones, ones, errmes), process_exit::exit_called);
        EXPECT_EQ(errmes.substr(0, c.text.size()), c.text);
    }
}

}  // namespace
