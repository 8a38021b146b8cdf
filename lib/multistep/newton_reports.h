// What the Newton corrections report about the equations' errors.
#pragma once

#include "base/run_state.h"

namespace newtr {
struct block {
    float nwtres = 0.0f;  // report only equations whose residual exceeds this
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace newtr

namespace newtrptlog {
struct block {
    bool rnwterrinit = true;     // at the start
    bool rnwterrsubint = false;  // after each subinterval
    bool rnwterrend = false;     // after the simulation
    bool rnwterrall = false;     // at all stages
    bool rnwtpasend = false;
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace newtrptlog
