// The trade program's sequencers: the sets, reads and formulas of every pass, the
// submatrices of the condensed equations, the backsolve of the eliminated income and the
// updates.
#pragma once

#include <vector>

#include "driver/program_description.h"

namespace trade {

void m00001(generated_program::sequencer_args& a);  // SET 1 to 3, READ 4 to 9, FORMULA 10 to 13
void m00002(generated_program::sequencer_args& a);  // submatrices of the condensed equations
// The library-written submatrices m00002 asks for, in order.
std::vector<generated_program::description::library_term> library_terms();
void m00003(generated_program::sequencer_args& a);  // backsolve of earn by E_earn
void m00004(generated_program::sequencer_args& a);  // UPDATE statements 23 to 27

}  // namespace trade
