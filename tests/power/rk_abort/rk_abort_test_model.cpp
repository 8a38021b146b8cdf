// The power program with one assertion of its own among the reads and formulas: it fails once,
// in the first pass of the second Runge-Kutta step, and is met as a failing assertion is (the
// integrator asked to give the step up early), so that a step given up before its equations
// can be watched from the outside.
#include <string>

#include "base/kv_output.h"
#include "driver/program_description.h"
#include "driver/run_startup_program.h"
#include "models/power/program.h"
#include "rungekutta/rungekutta.h"

namespace {

bool failed = false;

void assertion_failing_once(generated_program::sequencer_args&) {
    auto& rk = rungekutta::rkenv();
    if (failed || !rk.initialised || rk.istep != 2) return;
    failed = true;
    kv_output::say(" (Test assertion failed in the formulas.)");
    rk.setearlyabort(2);
}

}  // namespace

int main() {
    generated_program::description d = power::description("rk_abort_test_model");
    d.sequencers.insert(d.sequencers.begin() + 1, assertion_failing_once);
    run_startup::run_program(d);
}
