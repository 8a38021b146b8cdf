// The line layer of text data files.
#include <gtest/gtest.h>

#include <string>

#include "startup/input_support.h"
#include "support/run_state.h"
#include "textdata/hmd_lines.h"

namespace {

// Writes a small file with awkward bytes in it and reads it back line by line through
// read_text_line, checking the padded text, the part before a comment and the flags.
class HmdLines : public input_support::prompted_test {};

TEST_F(HmdLines, RecordsTabsCommentsAndLineEnds) {
    const std::string long_line = std::string(600, 'a');
    input_support::write_text("t.txt", "a\tb ! note\r\nx!!y\r\n" + long_line + "\n\x01z\rlast\r");
    const int32_t unit = open_file("t.txt", units::file_status::old_file);
    hmd_lines::text_line line;
    int32_t iostat = 0;
    ASSERT_EQ(hmd_lines::read_text_line(unit, line, iostat), hmd_lines::line_status::ok);
    // The text is filled to 512 characters whatever the line's length, which is why later checks
    // compare just the start of significant().
    EXPECT_EQ(line.text.size(), 512u);
    EXPECT_EQ(line.significant(), "a b ");
    ASSERT_EQ(hmd_lines::read_text_line(unit, line, iostat), hmd_lines::line_status::ok);
    EXPECT_EQ(line.significant().substr(0, 4), "x!y ");
    EXPECT_FALSE(line.too_long());
    ASSERT_EQ(hmd_lines::read_text_line(unit, line, iostat), hmd_lines::line_status::ok);
    // Of the 600 characters 512 are kept, and too_long() is what tells the caller that some were
    // lost.
    EXPECT_EQ(line.text, std::string(512, 'a'));
    EXPECT_TRUE(line.too_long());
    ASSERT_EQ(hmd_lines::read_text_line(unit, line, iostat), hmd_lines::line_status::ok);
    // The CR inside the line is kept, the one ending the last line is not.
    EXPECT_EQ(line.control_count, 2);
    EXPECT_EQ(line.significant().substr(0, 8), "\x01z\rlast ");
    EXPECT_EQ(hmd_lines::read_text_line(unit, line, iostat), hmd_lines::line_status::end_of_file);
}

TEST_F(HmdLines, CommentMarksAreDoubledForWriting) {
    // Doubling is the reverse of reading, where "x!!y" becomes "x!y".
    EXPECT_EQ(hmd_lines::escape_comment_marks("a!b!!"), "a!!b!!!!");
    EXPECT_EQ(hmd_lines::escape_comment_marks("plain"), "plain");
}

}  // namespace
