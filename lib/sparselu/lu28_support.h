// What the LU28 routines share besides their blocks: the columns of the caller's
// N-by-k integer arrays and the pieces of their messages.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/kv_output.h"
#include "base/m_str.h"
#include "sparselu/one_based.h"

namespace sparselu::lu28_support {

// Column c of an N-by-k array given by its element 1.
template <class T>
one_based<T> column(one_based<T> array, int32_t n, int32_t c) {
    return one_based<T>(array.at(int64_t{c - 1} * n + 1));
}

// v right-aligned in w columns.
inline std::string right_aligned(int32_t v, int w) {
    char text[32];
    std::snprintf(text, sizeof text, "%*d", w, v);
    return text;
}

inline std::string text_of(int32_t v) { return m_str::str_from_int(v).chars(); }
inline std::string text_of(float v) { return m_str::str_from_re(v).chars(); }

// A terminal line: the routine's fixed 36-column error prefix, then the text.
inline void error_line(std::string_view prefix, const std::string& text) {
    std::string line(prefix);
    line.resize(36, ' ');
    kv_output::kv_to_out_1('t', 0, m_str::str(line + text));
}

inline void terminal_line(const std::string& text) { kv_output::kv_to_out_1('t', 0, m_str::str(text)); }

}  // namespace sparselu::lu28_support
