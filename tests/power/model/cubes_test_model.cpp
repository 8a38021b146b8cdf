// The power program without its post-simulation part (description source models/test_cubes):
// the same reads, submatrices and updates, so that a run may start from the Equations and BCV
// files of an earlier run, which a model with post-simulation statements may not.
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "models/power/program.h"
#include "models/power/sequencers.h"

int main() {
    generated_program::description d = power::description("cubes_test_model");
    d.sequencers = {power::m00001};
    run_startup::run_program(d);
}
