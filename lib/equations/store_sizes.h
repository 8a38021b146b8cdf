// The sizes of the nonzero store that outlive a step: the largest the run has reached
// (mgnzbg), which a store sharing memory never goes below, and those the Command file asks
// to start with (mgstmnz: "start with MMNZ = <value> ;" and its MMNZ1 and MMNZ2 forms).
#pragma once

#include <cstdint>

namespace mgnzbg {

struct block {
    int32_t mmnzbig = 0;
    int32_t mmnz1big = 0;
    int32_t mmnz2big = 0;
    int32_t lhsnzbig = 0;
    void reset() { *this = block(); }
};

block& vars();

}  // namespace mgnzbg

namespace mgstmnz {

// -1: not given.
struct block {
    int32_t stmnz = -1;
    int32_t stmnz1 = -1;
    int32_t stmnz2 = -1;
    void reset() { *this = block(); }
};

block& vars();

}  // namespace mgstmnz
