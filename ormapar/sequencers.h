// The parameter program's four statement sequencers, in number order.
#pragma once

#include "driver/program_description.h"

namespace ormapar {

void m00001(generated_program::sequencer_args& a);
void m00002(generated_program::sequencer_args& a);
void m00003(generated_program::sequencer_args& a);
void m00004(generated_program::sequencer_args& a);

}  // namespace ormapar
