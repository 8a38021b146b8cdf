// The SET parser's own states: the statement head (qualifier, name, label), the choice of
// the body after the name, the closing ";", counting mode, and the syntax-error exit.
#pragma once

#include "extra/set_statement_parser_frame.h"

namespace set_statement_parser::head {

step state_1(set_parse& p);   // set name, or "(" of a qualifier
step state_2(set_parse& p);   // after the name
step state_20(set_parse& p);  // ";"
step state_22(set_parse& p);  // qualifier word
step state_23(set_parse& p);  // ")" after the qualifier
step state_53(set_parse& p);  // counting mode: names of a definition

// Reports at the current token (unless the tokeniser already did) and prints the message
// of the state the parse stands in.
void syntax_exit(set_parse& p);

}  // namespace set_statement_parser::head
