// Small pieces shared by the text writers of the statements.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/kv_output.h"

namespace text_lines {

// The new-line escape of messages.
inline constexpr std::string_view nl = "\\\\n";

// One message with mode "u" on unit (the terminal when unit is 0).
inline void put(int32_t unit, std::string_view text) { kv_output::kv_to_out_1('u', unit, m_str::str(text)); }

// The text without its trailing blanks.
inline std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }

}  // namespace text_lines
