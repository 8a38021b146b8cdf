// Statistics of the last LU48 analysis and factorisation, for the classic driver's report.
#pragma once

#include <cstdint>

#include "base/run_state.h"

// The largest diagonal block handed to the LU50 analysis.
namespace mglu48a1 {
struct block {
    int32_t maxnzbeforediag = 0;             // its entry count NZB
    int32_t maxnzbeforediagblocknumber = 0;  // its number (-1: none)
    int32_t maxnzbeforediagblocksize = 0;    // its row count
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace mglu48a1

namespace mglu48a2 {
struct block {
    int32_t totnztriangblocks = 0;  // kept entries inside triangular diagonal blocks
    int32_t totnzoffdiagonal = 0;   // kept entries outside the diagonal blocks
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace mglu48a2

namespace mglu48b1 {
struct block {
    int32_t totnzludiag = 0;             // factor entries of the blocks factorised in the call
    int32_t maxnzludiag = 0;             // the largest count of one block
    int32_t maxnzludiagblocknumber = 0;  // that block (-1: none)
    int32_t nzbeforelargestnzlu = 0;     // its matrix entries; kept from call to call
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace mglu48b1
