// Whether the step's left-hand side was found singular: set where the singularity is
// diagnosed, read by the solve roads and the driver, which may redo the step.
#pragma once

#include "base/run_state.h"

namespace mgsin1 {

struct block {
    bool lhsing = false;  // the LHS is structurally or numerically singular
    void reset() { *this = block(); }
};

inline block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace mgsin1
