// An extra WRITE or DISPLAY statement of the Command file ("xwrite", "xdisplay").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "extra/parser_state.h"

// Parses the statement (already counted as statement numig with igtp igtype, "wr" or "ds"),
// moves it behind the SET and SUBSET statements its parse added, fills its WRITE or DISPLAY
// entry, appends the actions of all of them to the EXS file and sets exsuse. caller is "mg"
// or "pv"; text.extras must be true. A statement with an error enters nothing and writes no action.
void mgpe3t(std::string_view caller, std::string_view igtype, int32_t exsun, bool& exsuse,
            const parser_state::statement_text& text, std::string& errmes);
