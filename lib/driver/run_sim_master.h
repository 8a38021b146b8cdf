// The master's side of a run whose multi-step calculations servants share: the plan made at
// the set-up, the servants started after the first solve of each subinterval, the watch at
// the top of every pass, the results collected before the calculations are combined, the
// stop before a redo and the work directories removed at the end.
#pragma once

#include <string>

#include "driver/run_order.h"
#include "driver/run_startup_program.h"

namespace run_sim {

// Chains the master's watch onto the coordination phase at the top of every pass.
void install_master(run_startup::program_run& r, run_order::phases& p);

// After the solve of the first step of the first calculation: the work directories emptied,
// the servants' files written and the servants started.
void start_servants(run_startup::program_run& r, const run_order::state& s);
// After the elapsed-time line of the first solve: a master whose first calculation is a
// servant's leaves it.
void skip_first_calculation(run_order::state& s);
// The first pass of a master's own calculation when every calculation before it is a
// servant's: the master made no update in the attempt, so it keeps the values of the first
// calculation's first pass (those at the start of the subinterval) rather than taking
// updated values that no pass computed.
bool keeps_first_pass_values();
// Before the update of every pass: the servants' stop files (after a pause under debug
// switch 142); true when the master must stop, once it has waited for the servants, and the
// step goes to its end without the update.
bool servants_stop_before_update(run_startup::program_run& r, const run_order::state& s);
// Before a redo under automatic accuracy: every started servant told to stop and waited for.
void stop_servants_for_redo(const run_order::state& s);
}  // namespace run_sim
