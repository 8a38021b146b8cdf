// The power program's sequencers: the reads of every pass, the submatrices of the two
// equations, the four updates and the post-simulation part.
#pragma once

#include <vector>

#include "driver/program_description.h"

namespace power {

void m00001(generated_program::sequencer_args& a);  // READ statements 1 to 4
void m00002(generated_program::sequencer_args& a);  // submatrices of E_v and E_y
// The library-written submatrices m00002 asks for, in order.
std::vector<generated_program::description::library_term> library_terms();
void m00003(generated_program::sequencer_args& a);  // UPDATE statements 7 to 10
void m00004(generated_program::sequencer_args& a);  // post-simulation FORMULA 11 and WRITE 12

}  // namespace power
