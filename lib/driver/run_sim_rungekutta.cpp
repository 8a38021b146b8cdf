/*
 * Links the driver's passes to the integrator's shared state, testing the method before touching
 * it, so other methods leave that state alone.
 */
#include "driver/run_sim_rungekutta.h"

#include "base/fixed_text.h"
#include "base/run_passes.h"
#include "rungekutta/rungekutta.h"

namespace run_sim {

namespace {

bool runge_kutta() { return fixed::trim(pvinc1::run().method) == "RK"; }

}  // namespace

bool rungekutta_step_given_up() { return runge_kutta() && rungekutta::rkenv().earlyabort; }

bool rungekutta_update_top() {
    if (!runge_kutta()) return false;
    auto& rk = rungekutta::rkenv();
    if (rk.earlyabort) {
        // From here rungekutta_step_given_up answers false, so it must be asked before the updates
        // begin; earlyabortinternal is left as it stands.
        rk.earlyabort = false;
        rk.currentll = &rk.llstart;
    }
    return rk.earlyabortinternal;
}

void rungekutta_after_update() {
    if (!runge_kutta()) return;
    auto& k = mgrun1::counters();
    rungekutta::rkenv().incrementstep(k.npass, k.npassa, k.kstepa);
}

}  // namespace run_sim
