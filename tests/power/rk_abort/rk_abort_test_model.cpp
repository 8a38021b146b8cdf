// The power program with one assertion of its own among the reads and formulas: it fails in
// the formulas of one Runge-Kutta stage and is met as a failing assertion is (the integrator
// asked to give the step up early), so that a step given up before its equations can be
// watched from the outside. It fails at stage RK_ABORT_STAGE (default 1) of step
// RK_ABORT_STEP (default 2), RK_ABORT_TIMES times in a row (default once).
#include <cstdlib>
#include <string>

#include "base/kv_output.h"
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "models/power/program.h"
#include "rungekutta/rungekutta.h"

namespace {

int setting(const char* name, int otherwise) {
    const char* v = std::getenv(name);
    return v == nullptr ? otherwise : std::atoi(v);
}

const int failing_step = setting("RK_ABORT_STEP", 2);
const int failing_stage = setting("RK_ABORT_STAGE", 1);
int failures_left = setting("RK_ABORT_TIMES", 1);

void assertion_failing(generated_program::sequencer_args&) {
    auto& rk = rungekutta::rkenv();
    if (failures_left == 0 || !rk.initialised || rk.istep != failing_step || rk.igrad != failing_stage) return;
    --failures_left;
    kv_output::say(" (Test assertion failed in the formulas.)");
    rk.setearlyabort(2);
}

}  // namespace

int main() {
    generated_program::description d = power::description("rk_abort_test_model");
    d.sequencers.insert(d.sequencers.begin() + 1, assertion_failing);
    run_startup::run_program(d);
}
