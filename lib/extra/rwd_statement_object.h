// The object of a READ, WRITE or DISPLAY statement: the coefficient, variable or set, its
// argument list and argument codes, and the names of a WRITE(TABLE).
#pragma once

#include "extra/rwd_statement_parser_work.h"

namespace rwd {

// Handles the name token c.tk met in state 1; sets the next state. false when the call
// ends (a syntax error, or the end of the text, already reported).
bool parse_object(call& c);

}  // namespace rwd
