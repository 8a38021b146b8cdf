// The power program with three TRANSFER statements of its own at the end of the model
// (description source models/test_transfer): all unread headers of POWDATA to its updated
// file, all unwritten ones to POWGAP, and a header that POWDATA may lack. The statements run
// where a generated program has them, after the post-simulation part in the last sequencer.
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "driver/statement_frame.h"
#include "models/power/program.h"
#include "models/power/sequencers.h"

namespace {

// Statements 11 and 12 (the post-simulation part), then TRANSFER statements 13 to 15.
void m00004(generated_program::sequencer_args& a) {
    power::m00004(a);
    for (int32_t ig = 13; ig <= 15; ++ig) statement_frame::read_write_step(ig, a);
}

}  // namespace

int main() {
    generated_program::description d = power::description("transfer_test_model");
    d.sequencers = {power::m00001, m00004};
    run_startup::run_program(d);
}
