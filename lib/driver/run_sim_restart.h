// A simulation that starts from the Equations file and the BCV file of an earlier run: its
// preliminary pass and its first pass take the sets and the coefficient values from the BCV
// file instead of running the reads and formulas, and its left-hand-side store is sized from
// the Equations file.
#pragma once

#include "driver/run_order.h"
#include "driver/run_pass_phases.h"

namespace run_sim {

// True when the BCV file stands in for the reads and formulas of this pass (the preliminary
// pass and the first pass of the first attempt of such a run); the caller then skips them.
// The sets (and in the first pass the coefficient values, with the closure and shocks set up
// after them) are then in place.
bool restart_from_files(run_passes::pass_state& ps, const run_order::state& s);

}  // namespace run_sim
