/*
 * Feeds prepared answers to the prompted-input routines and checks what they return, what they
 * echo and how they end the run. A case sets the answers, calls the routine inside run, then
 * compares the outcome's status, the captured text and errmes. Status -1 means that the routine
 * returned. Wrong input ends the run with 1, a wrong call by the program with 4. Recovery mode,
 * the second argument of answers, decides whether a wrong answer is asked for again or ends the
 * run.
 */
#include "terminal/prompted_input.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/units.h"
#include "startup/input_support.h"
#include "support/child.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using run_state::run;

class LineReader : public input_support::prompted_test {
protected:
    // Every answer the file gives, each into a text of 20 characters.
    std::vector<std::string> read_all(int32_t count) {
        std::vector<std::string> got;
        for (int32_t i = 0; i < count; ++i) {
            // kvincs fills a text of fixed length, so the answer comes back padded with blanks.
            // Trimming it turns an empty answer into "", which is how the tables write it.
            std::string answer = fixed::blanks(20);
            kvincs(answer, errmes);
            got.push_back(std::string(fixed::trim(answer)));
        }
        return got;
    }
};

TEST_F(LineReader, AnswersLoseCommentsTabsAndCommentLines) {
    struct row {
        std::string file;
        std::vector<std::string> expected;
    };
    // The place of the mark matters: "! comment line" gives no answer at all, while "   ! remark"
    // gives a blank one. In the fourth row "ab!" loses its lone mark as an empty comment and
    // "ab!!" keeps one mark, giving "ab!".
    const std::vector<row> rows = {
        {"\n", {""}},                                 // an empty answer is an answer
        {"   ! remark\nnext\n", {"", "next"}},        // blanks before a comment: a blank answer
        {"! comment line\nsecond\n", {"second"}},     // a comment line is skipped
        {"a!!b\nab!\nab!!\n", {"a!b", "ab", "ab!"}},  // "!!" stands for "!"
        {"a\tb ! c\td\n", {"a b"}},                   // tabs become blanks
        {"x y\r\nz\r\n", {"x y", "z"}},               // CRLF line ends read as LF
        {"3\x1a\n\n", {"3", ""}},                     // Control-Z last, then a blank line
        {"\x1a\n", {""}},                             // Control-Z alone
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.file);
        fresh();
        answers(r.file);
        std::vector<std::string> got;
        // As many answers are read as the row expects. A file that gave fewer would run into its
        // end, which ends the run, so the status catches a line wrongly skipped. In that case got
        // stays empty, as the assignment is not reached.
        const auto o = run([&] { got = read_all(static_cast<int32_t>(r.expected.size())); });
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(got, r.expected);
    }
}

TEST_F(LineReader, EchoesAndStoresEveryLineAsRead) {
    // Three answers use up four lines, since the comment line is no answer. The echo puts a blank
    // before each line, but the stored copy has none, so the file can be compared with the input
    // character by character.
    answers("! first a comment\n12 ! twelve\n\nlast\n");
    units::open_options store;
    store.status = units::file_status::new_file;
    store.action = units::file_action::write;
    ASSERT_EQ(units::open(61, "stored.sti", store), 0);
    // From here on kvincs also writes the lines it reads to unit 61, which therefore has to be
    // open already.
    kvssif(true, 61, errmes);
    const auto o = run([&] { read_all(3); });
    EXPECT_EQ(o.out, " ! first a comment\n 12 ! twelve\n \n last\n");
    // The unit is closed before the file is read back, so that all stored text has reached it.
    units::close(61, units::close_mode::keep);
    EXPECT_EQ(test_support::read_file("stored.sti"), "! first a comment\n12 ! twelve\n\nlast\n");

    // Lines are counted per source, comment lines included.
    std::string ch(1, ' ');
    int32_t line = 0, position = 0, count = 0;
    // The action "?" asks for a count, and the letter names the source. The four lines went to
    // 'u', and the count for 'n' stays 0.
    kvstil("?", 'u', ch, line, position, count, errmes);
    EXPECT_EQ(count, 4);
    kvstil("?", 'n', ch, line, position, count, errmes);
    EXPECT_EQ(count, 0);
}

TEST_F(LineReader, ControlCharactersEndTheRun) {
    struct row {
        std::string what;
        std::string file;
        // The number of good answers in front of the bad one. Reading one more than that must end
        // the run, and ending it earlier or later would be an error.
        int32_t answers_before;
        std::vector<std::string> message_parts;
    };
    const std::vector<row> rows = {
        {"code 1", "a\nb\nabcd\x01xy\n", 2,
         {"  %% Found a Control Character in the Stored-input file\n    at character position 5 in line 3\n abcd xy\n"
          "    Please remove this character and try again.\n",
          "    [The offending character has ICHAR value 1.]"}},
        {"Control-Z inside a line", "ab\x1a" "cd\n", 0,
         {"  %% Found a Control-Z character in the Stored-input file\n    at character position 3 in line 1 \n ab cd\n",
          " [Having such a character before the end of the file will  confuse some compilers and editors.]"}},
        {"text after a Control-Z", "3\x1a\n\nx\n", 2,
         {"  %% Found a Control-Z character in the Stored-input file\n    at character position 2 in line 1.\n"
          "    Please remove this character and try again.\n"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        fresh();
        answers(r.file);
        const auto o = run([&] { read_all(r.answers_before + 1); });
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(fixed::trim(errmes), "E-Control character in Stored-input file/terminal input");
        for (const auto& part : r.message_parts) EXPECT_TRUE(contains(o.out, part)) << o.out;
    }
}

TEST_F(LineReader, AtMostFiveHundredCharactersBeforeTheComment) {
    struct row {
        std::string line;
        int32_t count;  // reported count, 0 when accepted
    };
    // The count runs up to the comment mark, blanks included. 500 letters directly before "!" are
    // accepted, but one blank between them makes 501.
    const std::vector<row> rows = {
        {std::string(500, 'x') + "! a comment that goes beyond 512", 0},
        {std::string(500, 'x') + " ! blanks before the comment count", 501},
        {std::string(501, 'x'), 501},
        {std::string(600, 'x'), 512},  // only 512 are read
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.count);
        fresh();
        answers(r.line + "\n");
        // Longer than any accepted line, so a cut answer cannot come from the size of this text.
        std::string answer = fixed::blanks(600);
        const auto o = run([&] { kvincs(answer, errmes); });
        if (r.count == 0) {
            EXPECT_EQ(o.status, -1);
            EXPECT_EQ(fixed::trim(answer), std::string(500, 'x'));
            continue;
        }
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(fixed::trim(errmes), "E-Terminal input too long");
        EXPECT_TRUE(contains(o.out, "Maximum number of characters accepted is 500 but\n    input line has at least " +
                                        std::to_string(r.count) + " non-comment characters."))
            << o.out;
    }
}

TEST_F(LineReader, EndOfACompleteStoredInputFileEndsTheRun) {
    // One line for two reads: the first gets "only", the second finds the end of the file.
    answers("only\n");
    const auto o = run([&] { read_all(2); });
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_TRUE(contains(o.out, "E--END OF FILE DURING READ")) << o.out;
}

TEST_F(LineReader, TextFileLines) {
    input_support::write_text("data.txt", "! heading\n  1 2 ! first\n\n3\n");
    units::open_options options;
    options.status = units::file_status::old_file;
    options.action = units::file_action::read;
    ASSERT_EQ(units::open(62, "data.txt", options), 0);
    std::vector<std::string> got;
    bool doneok = true;
    auto o = run([&] {
        for (;;) {
            std::string line = fixed::blanks(10);
            // In recovery mode the end of the file comes back as doneok false, which is the way
            // out of this loop. The lines are kept untrimmed, so leading blanks and the padding to
            // 10 characters are checked too.
            kvinc2(62, line, doneok, errmes);
            if (!doneok) break;
            got.push_back(line);
        }
    });
    // The blank line is a line; nothing is echoed; the end of the file is reported.
    EXPECT_EQ(got, (std::vector<std::string>{"  1 2     ", "          ", "3         "}));
    EXPECT_EQ(o.out, " \n  Error reading from file.\n");
    EXPECT_TRUE(fixed::is_blank(errmes));

    // Outside recovery mode the end of the file ends the run.
    kvsrec(false, errmes);
    std::string line = fixed::blanks(10);
    o = run([&] { kvinc2(62, line, doneok, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "E-Unexpected input in non-recovery mode")) << o.out;
}

TEST_F(LineReader, UnknownActionOfTheLineCounts) {
    std::string ch(1, ' ');
    int32_t n = 0;
    const auto o = run([&] { kvstil("x", 'n', ch, n, n, n, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected ACTION=x");
}

class Answers : public input_support::prompted_test {};

TEST_F(Answers, IntegerBetweenBounds) {
    struct row {
        std::string file;
        int32_t low, high;
        bool recovery;
        int status;
        int32_t value;
        std::string message;
    };
    // With "0\n2\n" and bounds 1 to 3, 0 is refused with the lower-bound message and 2 is then
    // read and returned. Equal bounds are allowed and admit one value. Outside recovery mode an
    // integer out of range and a text that is no integer end the run with different messages.
    const std::vector<row> rows = {
        {"2\n", 1, 3, false, -1, 2, ""},
        {"0\n2\n", 1, 3, true, -1, 2,
         "  Your input 0 is lower than expected.\n   It must be at least 1.\n \n  Please input the integer again.\n"
         "   (It must be between 1 and 3.)"},
        {"4\n3\n", 1, 3, true, -1, 3, "  Your input 4 is larger than expected.\n   It must not be more than 3."},
        {"6\n5\n", 5, 5, true, -1, 5, "is larger than expected"},
        {"4\n", 1, 3, false, 1, 0, "E-INVALID INPUT IN NON-RECOVERY MODE"},
        {"x\n", 1, 3, false, 1, 0, "E-Unexpected input in non-recovery mode"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.file);
        fresh();
        answers(r.file, r.recovery);
        int32_t value = 0;
        const auto o = run([&] { kvbet(r.low, r.high, value, errmes); });
        EXPECT_EQ(o.status, r.status);
        // A run that was ended returns no value to compare.
        if (r.status == -1) {
            EXPECT_EQ(value, r.value);
        }
        EXPECT_TRUE(contains(o.out, r.message)) << o.out;
    }

    const auto o = run([&] {
        int32_t value = 0;
        // Bounds in the wrong order are the caller's error, hence 4 and not 1.
        kvbet(3, 1, value, errmes);
    });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E--TYPE: 1  POSITION: 110");
}

TEST_F(Answers, IntegerWithAMinimum) {
    answers("1\n7\n", true);
    int32_t value = 0;
    auto o = run([&] { kvinim(value, 5, errmes); });
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(contains(o.out, "  Your response must be greater than or equal to 5.\n  Please enter your response again."))
        << o.out;

    answers("1\n", false);
    o = run([&] { kvinim(value, 5, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "E-Unexpected input in non-recovery mode")) << o.out;
}

TEST_F(Answers, OneCharacterChoices) {
    struct row {
        std::string file;
        std::string list;
        char choice;
        std::string message;  // "" when none is written
    };
    // The choice comes back as the list spells it: "N" against "yn" gives 'n'. An empty line
    // counts as a blank, so it is accepted by " yn" and refused by "yn", where the message shows
    // it as ''.
    const std::vector<row> rows = {
        {"yes please\n", "yn", 'y', ""},     // only the first character counts
        {"N\n", "yn", 'n', ""},              // the other case, in the list's case
        {"Y\n", "Yn", 'Y', ""},
        {"\n", " yn", ' ', ""},              // a blank in the list admits an empty answer
        {"x\nn\n", "yn", 'n', "  Your choice 'x' is not one of those expected.\n  Your choice must be one of the "
                             "following:\n   y  n\n Please enter your choice again."},
        {"\ny\n", "yn", 'y', "  Your choice '' is not one of those expected."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.file);
        answers(r.file, true);
        // No row expects '?', so a choice left unwritten fails.
        std::string choice(1, '?');
        const auto o = run([&] { ansck(choice, r.list, errmes); });
        EXPECT_EQ(choice[0], r.choice);
        // Every text contains "", so rows without a message need a check of their own.
        if (r.message.empty()) {
            EXPECT_FALSE(contains(o.out, "Your choice")) << o.out;
        } else {
            EXPECT_TRUE(contains(o.out, r.message)) << o.out;
        }
    }

    // A long list is not shown; outside recovery mode a wrong answer ends the run.
    answers("x\n", false);
    std::string choice(1, ' ');
    auto o = run([&] { ansck(choice, "abcdefghijklmnopqrstu", errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_FALSE(contains(o.out, "must be one of")) << o.out;
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected choice in batch");

    std::string two(2, ' ');
    o = run([&] { ansck(two, "yn", errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E--TYPE: 1  POSITION: 130");
}

TEST_F(Answers, CommaSeparatedIntegerLists) {
    struct row {
        std::string text;
        int32_t numvalues;
        bool doneok;
        std::vector<int32_t> values;  // the first numvalues, as far as they were integers
    };
    // An empty item before a comma stops the scan and is not counted: "1,,2" gives 1 value and
    // ",1" gives 0. An empty last item is counted and set to -1, so "1,2," gives 3. Blanks and
    // signs make an item invalid, and 2147483648 is one more than int32_t holds.
    const std::vector<row> rows = {
        {"1,22,333", 3, true, {1, 22, 333}},
        {"7", 1, true, {7}},
        {"1,,2", 1, false, {1}},
        {"1, 2", 2, false, {1, -1}},
        {"1,2,", 3, false, {1, 2, -1}},
        {"", 1, false, {-1}},
        {",1", 0, false, {}},
        {"1,-2", 2, false, {1, -1}},
        {"2147483648", 1, false, {-1}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        std::array<int32_t, 3> values{};
        int32_t numvalues = -1;
        // Starts as the opposite of what is expected, so the test fails if kvpli does not write
        // it.
        bool doneok = !r.doneok;
        kvpli(r.text, 3, numvalues, values, doneok, errmes);
        EXPECT_EQ(numvalues, r.numvalues);
        EXPECT_EQ(doneok, r.doneok);
        // The range uses the expected count, at most 3, so a wrong numvalues cannot lead past the
        // array.
        EXPECT_EQ(std::vector<int32_t>(values.begin(), values.begin() + r.numvalues), r.values);
    }
    std::array<int32_t, 3> values{};
    int32_t numvalues = 0;
    bool doneok = false;
    auto o = run([&] { kvpli("1,2,3,4", 3, numvalues, values, doneok, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-MaxNumValues is not large enough");
    // Too long a text ends the run, whereas a number too large for its type only gives -1.
    o = run([&] { kvpli(std::string(129, '1'), 3, numvalues, values, doneok, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-TempString is not long enough");
}

}  // namespace
