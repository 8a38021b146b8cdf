// The run driver's record of complementarity state changes, which the LU analysis of the
// default road reads to know that the pattern it saved may no longer fit.
#pragma once

#include "base/run_state.h"

namespace cplog9 {

struct block {
    bool cpstatechthisstep = false;  // a complementarity changed state in this step
    bool cpstatechprevstep = false;  // one changed state in the previous step
    void reset() { *this = block(); }
};

inline block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace cplog9
