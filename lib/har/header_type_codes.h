// The two-character type codes of headers ("1C", "2I", "2R", "RE", "RL" of the old-style
// layout; a data type letter and "l" or "e" of the new-style one) and their tests. A code
// is compared blank-padded to two characters, letter case significant.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

bool datatpischar(std::string_view dtype);
bool datatpisint(std::string_view dtype);
bool datatpisdouble(std::string_view dtype);
bool datatpisrealsingle(std::string_view dtype);
bool datatpisreal(std::string_view dtype);
bool datatphasseteltinfo(std::string_view dtype);
bool datatpis7dim(std::string_view dtype);
bool datatpis2dim(std::string_view dtype);
bool datatpisv3(std::string_view dtype);

// "real (single)", "real (double)", "integer" or "string-valued" into descstring (cut or
// blank-filled) and its full length; a code no test knows leaves both as they were.
void descdatatype(std::string_view dtype, std::string& descstring, int32_t& lendescstring);
