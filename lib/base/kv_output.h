// Message output routing: every message of the system reaches the terminal, the log
// file or a file unit through here.
#pragma once

#include <cstdint>

#include "base/m_str.h"

namespace kv_output {

// Writes the message by mode: 't' terminal and/or log by the log state, 'f' the file
// unit only, 'b' both, 'u' the unit when it is not 0, else as 't'. Resolves the in-line
// escapes (new line, soft break, tab, form feed, percent, backslash).
void kv_to_out_1(char mode, int32_t unit_nr, const m_str::str& s1);

// The joining forms kv_to_out_2 ... kv_to_out_15: the pieces are joined left to right
// and written as by kv_to_out_1.
template <class... Pieces>
void kv_to_out(char mode, int32_t unit_nr, const m_str::str& s1, const Pieces&... rest) {
    if constexpr (sizeof...(rest) == 0) {
        kv_to_out_1(mode, unit_nr, s1);
    } else {
        m_str::str joined = s1;
        ((joined = joined + m_str::str(rest)), ...);
        kv_to_out_1(mode, unit_nr, joined);
    }
}

// The joined pieces on the terminal and log (mode 't', unit 0): the dialogues' messages.
template <class... Pieces>
void say(const m_str::str& s1, const Pieces&... rest) {
    kv_to_out('t', 0, s1, rest...);
}

// Debug lines: ">>>DEBUG: " followed by the joined pieces, mode 't', unit 0.
void kv_to_debug1(const m_str::str& s1);
template <class... Pieces>
void kv_to_debug(const m_str::str& s1, const Pieces&... rest) {
    m_str::str joined = s1;
    ((joined = joined + m_str::str(rest)), ...);
    kv_to_debug1(joined);
}

}  // namespace kv_output
