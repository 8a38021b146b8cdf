// Whether a step of a complementarity model's approximate run is being redone: the equations of
// a step then write no first-step headers again.
#pragma once

#include "base/run_state.h"

namespace cplog2 {

struct block {
    bool cprdos = false;  // a step of the approximate run is being redone
    bool cpvrsl = false;  // its companion flag
    void reset() { *this = block(); }
};

inline block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace cplog2
