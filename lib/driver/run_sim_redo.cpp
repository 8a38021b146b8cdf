// The subintervals of a simulation: the coefficient values at the start of each subinterval
// after the first (the Interval Work file), ...
#include <string>

#include "base/fixed_text.h"
#include "base/run_passes.h"
#include "driver/run_setup.h"
#include "driver/run_sim_phases.h"
#include "multistep/updated_coefficients.h"
#include "runfiles/run_files.h"
#include "tables/condensation_tables.h"

namespace run_sim {

void interval_work(run_startup::program_run& r, const run_order::state& s) {
    const auto& k = mgrun1::counters();
    if (!run_setup::vars().files.pgdms || s.postsimjob || s.combination || k.kstepa != 1 || k.ksint <= 1) return;
    // Written once, before the first calculation's updates: a later calculation's first pass
    // already holds the updated values of the calculation before it, and every calculation
    // must start from the values of the start of the subinterval.
    if (k.kmstsl != 1) return;
    auto& f = run_files::vars();
    mgrwcv("w", "b", f.mgun1.iwkun, fixed::trim(mgbas1::vars().iwkfil), k.ksint, k.kmstsl, f.mglg1.uwkop, false,
           f.slcun, r.errmes);
    stop_on_error(r.errmes);
}

}  // namespace run_sim
