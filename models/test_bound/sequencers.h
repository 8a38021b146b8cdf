// The test_bound program's sequencers: the reads and formulas of every pass, the submatrices
// of the two equations and the updates.
#pragma once

#include "driver/program_description.h"

namespace test_bound {

void m00001(generated_program::sequencer_args& a);  // READ 1 to 4, FORMULA 5
void m00002(generated_program::sequencer_args& a);  // submatrices of E_sup and E_floor
void m00003(generated_program::sequencer_args& a);  // UPDATE statements 8 to 10

}  // namespace test_bound
