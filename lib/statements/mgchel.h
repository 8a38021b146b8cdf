// Check-on-read settings: one letter each for 1 sets, 2 elements, 3 coefficients ("f"
// fatal, "w" warn, "n" no) and 4 the exact check ("y", "n").
#pragma once

#include "base/run_state.h"

#include <string>

namespace mgchel {

struct block {
    std::string chstel = "wynn";  // as the options of a generated program leave it
    void reset() { *this = block(); }
};

inline block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace mgchel
