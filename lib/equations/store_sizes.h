// The sizes of the nonzero store that outlive a step: the largest the run has reached
// (mgnzbg), which a store sharing memory never goes below, those the Command file asks
// to start with (mgstmnz: "start with MMNZ = <value> ;" and its MMNZ1 and MMNZ2 forms), the
// smallest sizes the factorisations were found to need (nvnz2, only ever raised, reported at
// the end of the run) and the sizes wanted at the store's next reallocation (nwnz).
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

namespace nvnz2 {

struct block {
    int32_t minnz = 0;
    int32_t minnz1 = 0;
    int32_t minnz2 = 0;
    void reset() { *this = block(); }
};

block& vars();

}  // namespace nvnz2

namespace nwnz {

struct block {
    int32_t nwmnz = 0;    // size of MMNZ wanted at the next reallocation
    int32_t nwmnz1 = 0;   // and of MMNZ1
    int32_t nmnzal = 0;   // reallocations so far
    bool nwalnz = false;  // a reallocation has just happened
    void reset() { *this = block(); }
};

block& vars();

}  // namespace nwnz
