// The value that coefficients take when their storage is allocated.
#pragma once

#include "base/run_state.h"

namespace mgincf {

struct block {
    bool incflg = true;    // initialise coefficients
    float incfrl = 0.0f;   // to this value
    void reset() { *this = block(); }
};

inline block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace mgincf
