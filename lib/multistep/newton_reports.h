// What the Newton corrections report about the equations' errors.
#pragma once

#include <cstdint>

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

namespace delnewtl {
// The Newton error terms of the equations are recorded while the submatrices are assembled.
struct block {
    bool calcnewterr = false;
    int32_t delnewtvcno = 0;  // the Newton variable, whose coefficients are the error terms
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace delnewtl
