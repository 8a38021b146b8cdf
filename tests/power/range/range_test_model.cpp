// The power program without its post-simulation part and with a range restriction on Y
// (description source models/test_range: Y >= 0): after the updates of every pass the updated
// values of Y are range-tested, as a generated program tests a coefficient declared with a range.
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "driver/simulation_frame.h"
#include "models/power/program.h"
#include "models/power/sequencers.h"

namespace {

constexpr int32_t coefficient_y = 4;

void range_test_of_y(generated_program::sequencer_args& a) { simulation_frame::range_check_step(coefficient_y, a); }

}  // namespace

int main() {
    generated_program::description d = power::description("range_test_model");
    d.sequencers = {power::m00001};
    d.update_sequencers.push_back(range_test_of_y);
    run_startup::run_program(d);
}
