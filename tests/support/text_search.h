// Counting what a program wrote: how often a line or phrase occurs in its output or log.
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

}  // namespace test_support
