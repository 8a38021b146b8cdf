// A run whose first step's LHS was structurally singular and solved with modified
// equations: the run cut down to that one Euler step, and its end with the error after the
// results are written.
#pragma once

#include <string>

#include "driver/run_order.h"

namespace run_sim {

// After the first step's solve: when the classic road modified the LHS, the loop nest does
// no more than that step (one pass, one calculation and its extra pass, no extrapolation,
// no Newton corrections, no automatic accuracy, no further subinterval).
void cut_down_after_modified_lhs(run_order::state& s);

// At the end of a run whose LHS was modified: the notice, then the stop with
// "E-LHS Structurally Singular". Called once the run's files are complete and kept.
void structural_singularity_verdict(std::string& errmes);

}  // namespace run_sim
