// Small helpers that the statement services share for their messages and fatal stops.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace statement_text {

// The in-line new-line escape of the output routines.
inline constexpr std::string_view nl = "\\\\n";

// One message to the terminal and/or log.
inline void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

// A fixed-length text without its trailing blanks, at least its first character.
inline std::string name_of(std::string_view s) {
    const std::size_t n = fixed::trimmed_length(s);
    return std::string(s.substr(0, n == 0 && !s.empty() ? 1 : n));
}

inline std::string quoted(std::string_view s) {
    std::string q(1, '"');
    q.append(s).push_back('"');
    return q;
}

inline std::string set_name(int32_t set) { return name_of(mrmgcom1::vars().stnam(set)); }

// Sets errmes to text and ends the run through the fatal-error exit.
[[noreturn]] inline void fatal(std::string_view caller, std::string_view text, int32_t error_type,
                               std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, text, error_type);
}

// Writes all values of coefficient ("cs") or variable ("vc") number as one header of the
// header-array file on unit, through the program's value writer.
inline void write_whole(std::string_view kind, int32_t number, int32_t unit, std::string header,
                        std::string lname, bool writereal, std::string& errmes) {
    const program_hooks::value_write request{.csvctp = std::string(kind),
                                             .csvcno = number,
                                             .writeto = "har",
                                             .wrun = unit,
                                             .headin = std::move(header),
                                             .speclname = std::move(lname),
                                             .writetextarrayheading = false,
                                             .writereal = writereal};
    mgwcuvv(request, errmes);
}

}  // namespace statement_text
