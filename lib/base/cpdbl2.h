// Where the approximate run of a complementarity model stands while it varies its step length
// (cpvrsl of cplog2): both as fractions of the subinterval.
#pragma once

#include "base/run_state.h"

namespace cpdbl2 {

struct block {
    double cpslen = 0.0;  // length of the current step
    double cpsdon = 0.0;  // part of the subinterval already done
    void reset() { *this = block(); }
};

inline block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace cpdbl2
