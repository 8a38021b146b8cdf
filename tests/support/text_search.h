// Searching what a program wrote: how often a line or phrase occurs in its output or log, and
// its words whatever the line breaks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

// The first of `lines` that `text` does not hold after the ones before it, or nullptr when it
// holds them all in their order.
inline const std::string* first_missing_in_order(const std::string& text, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = text.find(line, at);
        if (found == std::string::npos) return &line;
        at = found + line.size();
    }
    return nullptr;
}

}  // namespace test_support
