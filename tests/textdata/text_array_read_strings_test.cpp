// Strings read one input line each into a store of fixed-length strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/units.h"
#include "startup/input_support.h"
#include "support/run_state.h"
#include "textdata/string_lines_read.h"

namespace {

using run_state::contains;

class StringLines : public input_support::prompted_test {
protected:
    int32_t file_with(const std::string& text) {
        input_support::write_text("strings.txt", text);
        return open_file("strings.txt", units::file_status::old_file);
    }
    // Dots show which characters a read left alone; string k starts at offset 4 * (k - 1).
    std::string store = std::string(10 * 4, '.');  // ten strings of four characters
};

TEST_F(StringLines, FillsEveryJumpthStringAndLeavesTheRest) {
    // Strings 2, 5 and 8 are filled, each from its second character on. "ab" is padded to three
    // characters, "long text" is cut to "lon", the comment line gives no string, and in "x!!y!z"
    // the doubled mark gives one "!" while the single one ends the text.
    const int32_t unit = file_with("ab\n! a comment line\nlong text\nx!!y!z\nEND\n");
    bool doneok = false;
    kvinca(unit, "kv", 10, 2, 3, 3, 4, 2, 3, doneok, errmes, store);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(store, "...." ".ab ...." "...." ".lon...." "...." ".x!y...." "....");
    std::string next;
    units::read_line(unit, next);
    EXPECT_EQ(next, "END");
}

TEST_F(StringLines, NoStringsToReadReadsNothing) {
    const int32_t unit = file_with("first\n");
    bool doneok = false;
    kvinca(unit, "kv", 10, 1, 0, 1, 4, 1, 4, doneok, errmes, store);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(store, std::string(40, '.'));
    std::string next;
    units::read_line(unit, next);
    EXPECT_EQ(next, "first");
}

TEST_F(StringLines, TheEndOfTheFileLeavesTheStringsReadBefore) {
    // With recovery on, the end of the file is reported by doneok and the call returns; "one" is
    // already stored, padded to four characters, and string 2 keeps its dots.
    kvsrec(true, errmes);
    const int32_t unit = file_with("one\n");
    bool doneok = true;
    const auto r = run_state::run([&] { kvinca(unit, "kv", 10, 1, 3, 1, 4, 1, 4, doneok, errmes, store); });
    EXPECT_EQ(r.status, -1) << r.out;
    EXPECT_FALSE(doneok);
    EXPECT_EQ(store.substr(0, 8), "one ....");
}

TEST_F(StringLines, TheTerminalGivesOneStringPerAnswer) {
    answers("north\nsouth ! comment\n");
    bool doneok = false;
    // Unit 0 takes the answers instead of a file; "north" and "south" are cut to four characters,
    // and the comment is dropped.
    kvinca(0, "kv", 10, 1, 2, 1, 4, 1, 4, doneok, errmes, store);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(store.substr(0, 12), "nortsout....");
}

struct bad_call {
    std::string style;
    int64_t maxnumstrings, st, number, jump;
    int32_t lenstringsinmemory, charstpos, lenstringstoread;
    std::string message;
};

TEST_F(StringLines, BadArgumentsAreInternalErrors) {
    // Character 2 + 4 - 1 = 5 passes the length of 4. Start 2 with three jumps of 3 reaches string
    // 11 of ten. A count of 11 is refused because 40 characters hold ten strings of 4, and a jump
    // of -1 from string 2 runs over 1 to 0.
    const std::vector<bad_call> cases{
        {"ft", 10, 1, 1, 1, 4, 1, 4, "E-Unexpected STYLE: ft"},
        {"kv", 10, 1, 1, 1, 4, 2, 4, "E-Bad string length integers"},
        {"kv", 10, 1, 1, 1, 4, 0, 2, "E-Bad string length integers"},
        {"kv", 10, 2, 4, 3, 4, 1, 4, "E-Not room to read strings"},
        {"kv", 10, 0, 1, 1, 4, 1, 4, "E-Not room to read strings"},
        // Beyond what the store can hold, or running below its first string.
        {"kv", 11, 11, 1, 1, 4, 1, 4, "E-Not room to read strings"},
        {"kv", 10, 2, 3, -1, 4, 1, 4, "E-Not room to read strings"},
    };
    for (const bad_call& c : cases) {
        fresh();
        const int32_t unit = file_with("a\nb\nc\nd\n");
        bool doneok = true;
        const auto r = run_state::must_stop([&] {
            kvinca(unit, c.style, c.maxnumstrings, c.st, c.number, c.jump, c.lenstringsinmemory, c.charstpos,
                   c.lenstringstoread, doneok, errmes, store);
        });
        EXPECT_EQ(r.status, 4) << c.message;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_TRUE(contains(r.out, "KVINCA")) << r.out;
        // The store is shared by all cases, so it has to stay untouched in each for the next to
        // pass.
        EXPECT_EQ(store, std::string(40, '.'));
    }
}

TEST_F(StringLines, ExactFitsAreAccepted) {
    // 3 + 8 - 1 = 10 characters, and strings 2, 5 and 8 of ten.
    std::string wide(100, ' ');
    // The first line is cut to eight characters after two untouched blanks; string 8 starts at
    // offset 70 and takes the third line.
    const int32_t unit = file_with("abcdefghij\nk\nl\n");
    bool doneok = false;
    kvinca(unit, "kv", 10, 2, 3, 3, 10, 3, 8, doneok, errmes, wide);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(wide.substr(10, 10), "  abcdefgh");
    EXPECT_EQ(wide.substr(70, 10), "  l       ");
}

}  // namespace
