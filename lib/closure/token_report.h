// How the parsers of user text show a refused token: the text, a line with "?" under the
// token's first character (tab characters of the text repeated so that the "?" lines up)
// and the reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// position is the token's first position in line (from 1); it must not exceed
// max_position (site "E 1 410").
void show_refused_token(std::string_view line, int32_t position, int32_t max_position, std::string_view reason,
                        std::string& errmes);
