// Runs that analyse the closure instead of simulating; either one lets a run without shock
// statements go on with one zero shock.
#pragma once

#include "base/run_state.h"

namespace mgclospluszeros {
struct block {
    bool solnisclosurepluszeros = false;  // "simulation = analyse-closure ;"
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace mgclospluszeros

namespace mganalpolclosure {
struct block {
    bool analysepolclosure = false;  // "simulation = policy-closure-analyse ;"
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace mganalpolclosure
