// Reading a statement: the next character, the look-ahead for a quantifier "(ALL," and the
// one saved reading position. The position is parser_state::vars().rdcpos.
#pragma once

#include <cstdint>
#include <string>

#include "extra/parser_state.h"

// Next character ch. For extra statements: at or beyond cmchen a blank with eof true (the
// position stays); otherwise the position rises by one. eol is never set then. Line mode
// reads the model source through the compiler's line reader, a stub here.
void mrsgnc(bool echo, bool& eof, bool& eol, char& ch, const parser_state::statement_text& text,
            std::string& errmes);

// answer true when the next nmchrq (1 to 3) tokens are "(", "ALL" (any case) and ","; syer
// true when the tokeniser reported an error. The tokens read are consumed: save and restore
// the position around it to read them again.
void mrsiq(int32_t nmchrq, bool& syer, bool& answer, const parser_state::statement_text& text,
           std::string& errmes);

// Saves the reading position (overwriting an unrestored copy); restores it once. A restore
// without a saved copy stops the run ("E-values not stored").
void mrssrp(std::string& errmes);
void mrsrrp(std::string& errmes);
