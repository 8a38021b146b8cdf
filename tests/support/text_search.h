// Searching what a program wrote: how often a line or phrase occurs in its output or log, and
// its words whatever the line breaks.
#pragma once

#include <cstddef>
#include <string>

namespace test_support {

// How often `part` occurs in `text` (occurrences may overlap).
inline std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The text with every run of blanks and line ends made one blank: a report's words in order,
// whatever its line breaks.
inline std::string squeezed(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

}  // namespace test_support
