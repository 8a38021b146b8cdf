// Inside of the input line reader, shared with the numeric reader: a whole line without
// the cut to a caller's text, so that a reader can tell an over-long line from a short one.
#pragma once

#include <cstdint>
#include <string>

namespace input_lines {

// The next line of the input route (readun 0) or of the text file on readun, up to its
// comment, comment lines skipped. A line of the input route is at most 512 characters; a
// line of a file is whole. False when no line was delivered (an error in recovery mode) or
// the run was ended.
bool read_whole_line(int32_t readun, std::string& text, std::string& errmes);

}  // namespace input_lines
