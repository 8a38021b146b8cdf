// The power program without its post-simulation part (description source models/test_cubes):
// the same reads, submatrices and updates, so that a run may start from the Equations and BCV
// files of an earlier run, which a model with post-simulation statements may not.
#include "base/fixed_text.h"
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "driver/variable_storage.h"
#include "models/power/sequencers.h"
#include "models/power/storage.h"

int main() {
    generated_program::description d;
    d.id.program = "cubes_test_model";
    d.id.prognv = fixed::make("<cubes_test_model 19-DEC-2026 (a MIRTA-generated program)>", 70);
    d.id.datepg = fixed::make("at 08:30:00 on 19-DEC-2026", 40);
    d.sequencers = {power::m00001};
    d.submatrix_sequencers = {power::m00002};
    d.update_sequencers = {power::m00003};
    d.storage = variable_storage::procedures(power::coefficients(), power::variables());
    d.hooks = variable_storage::hooks(power::coefficients(), power::variables());
    run_startup::run_program(d);
}
