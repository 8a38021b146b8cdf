// The view program's seven statement sequencers, in number order.
#pragma once

#include "driver/program_description.h"

namespace ormaview {

void m00001(generated_program::sequencer_args& a);
void m00002(generated_program::sequencer_args& a);
void m00003(generated_program::sequencer_args& a);
void m00004(generated_program::sequencer_args& a);
void m00005(generated_program::sequencer_args& a);
void m00006(generated_program::sequencer_args& a);
void m00007(generated_program::sequencer_args& a);

}  // namespace ormaview
