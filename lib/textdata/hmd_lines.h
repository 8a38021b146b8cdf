// The line layer of text data files: records of 512 characters, tabs read as blanks, "!"
// comments removed ("!!" stands for one "!"), control characters counted, and lines with
// more than 500 significant characters refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hmd_lines {

// Characters of a record as read; at most max_significant of them may be significant.
inline constexpr int32_t record_length = 512;
inline constexpr int32_t max_significant = 500;

enum class line_status { ok, end_of_file, read_error };

struct text_line {
    std::string text = std::string(record_length, ' ');  // tabs as blanks, comment blanked
    int32_t newlen = 0;         // significant length: before the comment, else record_length
    int32_t control_count = 0;  // codes 0-31 and 127 among the significant characters
    // More than max_significant significant characters that are not all blank.
    bool too_long() const;
    // The significant part.
    std::string_view significant() const { return std::string_view(text).substr(0, static_cast<std::size_t>(newlen)); }
};

// Reads the next record of unit into line: characters beyond the 512th are dropped (the
// unit layer has already dropped the CR of a CRLF line end). iostat is the unit layer's status.
line_status read_text_line(int32_t unit, text_line& line, int32_t& iostat);

// The number of control characters (codes 0-31 and 127) in text.
int32_t count_control(std::string_view text);

// text with each "!" doubled, so that reading it back gives text and not a comment.
std::string escape_comment_marks(std::string_view text);

}  // namespace hmd_lines
