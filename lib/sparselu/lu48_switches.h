// Switches of the LU48 routines that the Command file sets.
#pragma once

#include "base/run_state.h"

namespace mgmkow {
struct block {
    bool markowitzpivots = false;  // select Markowitz pivots
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace mgmkow

namespace mg48or {
struct block {
    bool use48orig = false;  // use the original version of the routines
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace mg48or
