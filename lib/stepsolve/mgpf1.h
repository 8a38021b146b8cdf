// The solve switches of the run that the equations of a step and both step-solve roads read,
// set by the driver from the run's options before the first step.
#pragma once

#include <cstdint>

#include "base/run_state.h"

namespace mgpf1 {

struct block {
    bool rcpu = false;    // report CPU times
    bool abtsim = false;  // the run stops before solving
    bool rupiv = true;    // reuse the pivots of the previous step ("NRP = yes ;" clears it)
    bool itref = true;    // iterative refinement of the solutions
    bool wrnens = true;   // check every equation and warn about inaccurate ones
    float ulu28 = 0.1f;   // the pivot threshold U
    int32_t mmi = 8000;   // integers per record of the work files (the installation's reals per record)
    int32_t mmr = 8000;   // reals per record
    void reset() { *this = block(); }
};

inline block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace mgpf1
