// The solution method as the user gave it. The driver copies the method here before the first
// pass; a complementarity run that switches to Euler's method for a while leaves it alone, so the
// first-pass shock checks still know that Gragg's method was asked for.
#pragma once

#include <string>

#include "base/run_state.h"

namespace cpch1 {

struct block {
    std::string meth0 = std::string(6, ' ');  // "euler", "gragg", "midpt" ...
    void reset() { *this = block(); }
};

inline block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace cpch1
