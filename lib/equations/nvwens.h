// The run's count of equations that a solution does not satisfy accurately.
#pragma once

#include <cstdint>

#include "base/run_state.h"

namespace nvwens {

struct block {
    int32_t nwens = 0;  // raised by every accuracy check of a solution
    void reset() { *this = block(); }
};

inline block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace nvwens
