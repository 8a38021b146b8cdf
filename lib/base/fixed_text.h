// Fixed-length texts: a std::string whose size() is the declared length of the text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fixed {

// Copies value into target, cut or blank-filled to target's current size. Moved rather
// than copied, as value may view target itself.
inline void assign(std::string& target, std::string_view value) {
    const std::size_t n = target.size();
    const std::size_t k = value.size() < n ? value.size() : n;
    std::char_traits<char>::move(target.data(), value.data(), k);
    std::fill(target.begin() + static_cast<std::ptrdiff_t>(k), target.end(), ' ');
}

// A text of n characters holding value, cut or blank-filled.
inline std::string make(std::string_view value, std::size_t n) {
    std::string s(n, ' ');
    assign(s, value);
    return s;
}

inline std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Length without trailing blanks (0 for an all-blank or empty text).
inline std::size_t trimmed_length(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return n;
}

inline std::string_view trim(std::string_view s) { return s.substr(0, trimmed_length(s)); }

// Trimmed length, but at least 1 (the "at least one character" rule of many routines).
inline std::size_t significant_length(std::string_view s) {
    const std::size_t n = trimmed_length(s);
    return n == 0 ? 1 : n;
}

inline bool is_blank(std::string_view s) { return trimmed_length(s) == 0; }

// True when the first character is `c` ("E" error, "W" warning).
inline bool begins_with(std::string_view s, char c) { return !s.empty() && s[0] == c; }

// Equality with the shorter text padded with blanks (letter case significant).
inline bool equal_padded(std::string_view a, std::string_view b) { return trim(a) == trim(b); }

}  // namespace fixed
