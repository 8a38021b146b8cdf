// The SET statement's size clauses ("SIZE" n, "MAXIMUM" "SIZE", "SIZE" coefficient), its
// element source "READ ELEMENTS FROM FILE ... HEADER ..." and the bounds of intertemporal
// elements, with the completion checks of intertemporal sets and of coefficients used in
// the definition. at_state and completion_checks are declared with the frame.
#pragma once

#include <cstdint>

#include "extra/set_statement_parser_frame.h"

namespace set_sizes_parser {

// The rules of a size or bound coefficient csno: integer, without arguments, and a
// parameter unless the statements are post-simulation ones; the first rule broken is
// reported at the current token.
void check_size_coefficient(set_statement_parser::set_parse& p, int32_t csno);

// True (and reported at the current token) when coefficient csno, whose PostSim character
// is postsimch, is a post-simulation one named outside post-simulation statements.
bool postsim_coefficient_refused(set_statement_parser::set_parse& p, int32_t csno, char postsimch);

}  // namespace set_sizes_parser
