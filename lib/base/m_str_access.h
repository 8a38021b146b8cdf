// Inside the string module only: builds a text around characters already made.
#pragma once

#include <string>

#include "base/m_str.h"

namespace m_str {

struct str_access {
    // A set text that takes over `chars` (no copy, no further allocation).
    static str adopt(std::string&& chars) {
        str s;
        s.chars_ = std::move(chars);
        s.set_ = true;
        return s;
    }
};

// The stop message when memory for a new text's characters is exhausted.
constexpr const char* create_failure = "ERROR creating string type for";

// Allocates n characters for a text being built; memory exhausted stops with `message`.
std::string reserve_chars(std::size_t n, const char* message);

}  // namespace m_str
