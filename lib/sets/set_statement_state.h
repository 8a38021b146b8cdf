// What the run-time SET statements read of the run besides the model tables: how much of
// the element-name store is in use, which set facts are settled at run time, the pass,
// and the unit on which data files are read. The driver fills these.
#pragma once

#include "base/run_state.h"

#include <cstdint>

namespace set_statement {

struct state {
    int32_t tpstel = 0;   // positions of the element-name store in use
    bool runtsz = false;  // set sizes are settled at run time (declared maxima not enforced)
    bool runtss = false;  // subsets are settled at run time
    bool runtel = false;  // element names are settled at run time
    bool dopre = false;   // the run has a preliminary pass
    bool fstpas = false;  // the first pass of the run is running
    void reset() { *this = state(); }
};

inline state& vars() {
    static run_state::registered<state> s;
    return s;
}

}  // namespace set_statement
