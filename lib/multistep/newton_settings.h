// How Newton's method runs: the method flags, the shocks of each Euler step and the number
// of corrections, set once before the first pass and read by the step control.
#pragma once

#include <cstdint>

#include "base/run_state.h"

namespace newtl {
struct block {
    bool nwmeth = false;  // "method = newton ;"
    bool nwtask = false;  // the corrections are asked for at each pass
    bool nwtopt = false;  // the option screen's Newton option was chosen
    bool nwtyes = false;  // "NWT = yes ;"
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace newtl

namespace newtc {
struct block {
    char nwtucd = 'c';  // shocks of each Euler step: 'c' correction added, 'u' the usual shocks
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace newtc

namespace newti {
struct block {
    int32_t nwtcad = 2;  // corrections after each Euler step
    int32_t nwtext = 4;  // extra corrections after the last step
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace newti
