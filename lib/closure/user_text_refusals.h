// Refusing what a user typed or wrote: how the parsers of user text show a refused token,
// and the end of a refused request outside recovery mode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The text, a line with "?" under the token's first character (tab characters of the text
// repeated so that the "?" lines up) and the reason. position is the token's first
// position in line (from 1); it must not exceed max_position (site "E 1 410").
void show_refused_token(std::string_view line, int32_t position, int32_t max_position, std::string_view reason,
                        std::string& errmes);

// In recovery mode the caller asks again; otherwise the run ends as unexpected input.
void end_unless_recovery(std::string_view caller, std::string& errmes);
