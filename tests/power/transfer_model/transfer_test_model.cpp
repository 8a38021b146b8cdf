// The power program with three TRANSFER statements of its own at the end of the model
// (description source models/test_transfer): all unread headers of POWDATA to its updated
// file, all unwritten ones to POWGAP, and a header that POWDATA may lack. The statements run
// where a generated program has them, after the post-simulation part in the last sequencer.
#include "base/fixed_text.h"
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "driver/statement_frame.h"
#include "driver/variable_storage.h"
#include "models/power/sequencers.h"
#include "models/power/storage.h"

namespace {

// Statements 11 and 12 (the post-simulation part), then TRANSFER statements 13 to 15.
void m00004(generated_program::sequencer_args& a) {
    power::m00004(a);
    for (int32_t ig = 13; ig <= 15; ++ig) statement_frame::read_write_step(ig, a);
}

}  // namespace

int main() {
    generated_program::description d;
    d.id.program = "transfer_test_model";
    d.id.prognv = fixed::make("<transfer_test_model 19-DEC-2026 (a MIRTA-generated program)>", 70);
    d.id.datepg = fixed::make("at 08:30:00 on 19-DEC-2026", 40);
    d.sequencers = {power::m00001, m00004};
    d.submatrix_sequencers = {power::m00002};
    d.update_sequencers = {power::m00003};
    d.storage = variable_storage::procedures(power::coefficients(), power::variables());
    d.hooks = variable_storage::hooks(power::coefficients(), power::variables());
    run_startup::run_program(d);
}
