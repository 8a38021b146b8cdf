// The LU28 controls that the step solve's iterative refinement also keeps its counters in,
// for LU48 factors as well.
#pragma once

#include <cstdint>

#include "base/run_state.h"

namespace lu28h {

struct block {
    int32_t maxit = 16;    // iteration limit
    int32_t noiter = 0;    // refinement iterations accepted in the latest solve
    float errmax = 0.0f;   // largest correction of the latest iteration
    int32_t istart = 0;    // 1: the solve starts from the values already in X
    void reset() { *this = block(); }
};

inline block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace lu28h
