// A parenthesised list of set names and quoted elements standing for the arguments of a
// coefficient or variable, as in ("REG", COM).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "extra/parser_state.h"

// Reads the list from the reading position (mrsgsea). Entry k: argsetnumbers(k) the set
// number of a set name, 0 for a quoted element, whose text is argelementnames(k) (blank for
// a set); positions not filled hold -100 and blanks. Both vectors hold dimarrays entries;
// the element texts keep their size. numargfound is dimarrays+1 after too many entries
// (reported, syer false). syer: a syntax error (eof also when the statement ended);
// sttok: position of the last token read.
void mrsgsea(bool allowelements, int32_t& sttok, int32_t& numargfound, int32_t dimarrays,
             std::vector<int32_t>& argsetnumbers, std::vector<std::string>& argelementnames, bool& syer, bool& eof,
             const parser_state::statement_text& text, std::string& errmes);
