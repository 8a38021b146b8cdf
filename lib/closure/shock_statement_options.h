// Command-file settings that the choice of shocked components reads.
#pragma once

#include "base/run_state.h"

namespace sh0x {
struct block {
    // "statements to shock variable with none exogenous are ok = yes ;"
    bool sh0xok = false;
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace sh0x
