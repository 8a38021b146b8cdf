// The FILE statement of the model's language, given on the Command file as "xfile" (mrsfl).
#pragma once

#include <cstdint>
#include <string>

#include "extra/parser_state.h"

// Parses the statement text from the reading position after its first word up to its ";"
// and enters the logical file it declares as file numfl + 1. The slot
// numfl + 1 is written while parsing; numfl rises, and newfileno is set, only when the
// statement ends without error. fllab gets the information text (blank-filled to its own
// size). eof is true when the text ended before ";" (reported already).
void mrsfl(bool& eof, int32_t& newfileno, std::string& fllab, const parser_state::statement_text& text,
           std::string& errmes);
