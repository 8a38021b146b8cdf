// The location clause (state 2) and the information text and end (state 7) of a READ,
// WRITE or DISPLAY statement, with its table entries.
#pragma once

#include "extra/rwd_statement_parser_work.h"

namespace rwd {

// One token of the location clause; false when a syntax error ends the call.
bool location_token(call& c);

// One token of state 7; false when the call ends (";" or a syntax error).
bool end_token(call& c);

}  // namespace rwd
