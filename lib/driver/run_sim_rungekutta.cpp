#include "driver/run_sim_rungekutta.h"

#include "base/fixed_text.h"
#include "base/mgrun1.h"
#include "driver/run_sim_phases.h"
#include "rungekutta/rungekutta.h"
#include "tables/condensation_tables.h"

namespace run_sim {

void rungekutta_after_update(const generated_program::description& d, run_passes::pass_state& ps) {
    if (fixed::trim(pvinc1::run().method) != "RK") return;
    auto& rk = rungekutta::rkenv();
    if (rk.earlyabort) {
        rk.earlyabort = false;
        rk.currentll = &rk.llstart;
        ps.args.contsi = true;
        for (generated_program::sequencer m : d.update_sequencers) {
            m(ps.args);
            stop_on_error(ps.args.errmes);
            if (!ps.args.contsi) break;
        }
    }
    auto& k = mgrun1::counters();
    rk.incrementstep(k.npass, k.npassa, k.kstepa);
}

}  // namespace run_sim
