// The cubes program that updates no data: the reads and submatrices of the power program
// without its post-simulation part, and no updates, for the runs of a description whose model
// has no UPDATE statements.
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "models/power/program.h"
#include "models/power/sequencers.h"

int main() {
    generated_program::description d = power::description("still_cubes_test_model");
    d.sequencers = {power::m00001};
    d.update_sequencers = {};
    run_startup::run_program(d);
}
