// Solves with the factors of one LU50 factorisation (layout in lu50_factorise.h), A x = b or
// its transpose, one right-hand side at a time. Pivotless sparse columns and the dense block's
// rejected columns give zero solution components.
#pragma once

#include <cstdint>

#include "base/run_state.h"

// The traced column's position within the current block (debug switch 24); the LU48 solve
// sets it.
namespace x0impdr {
struct block {
    int32_t x0impdrelcolno = 0;
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace x0impdr

// One solve: B is left unchanged, W (max(M, N) entries) is overwritten. B has M entries and X
// N (trans false), or B N and X M (trans true). IQ(1) > 0 applies the column permutation IQ.
// INFO(1) = -1 when M < 1 or N < 1; INFO is not touched otherwise. Arrays are given by their
// element 1; LFACT is not read.
void lu50c(int32_t m, int32_t n, const int32_t* icntl, const int32_t* iq, int32_t np, bool trans, int32_t lfact,
           const float* fact, const int32_t* irnf, const int32_t* iptrl, const int32_t* iptru, const float* b, float* x,
           float* w, int32_t* info);

// The dense block's solve in place on B (max(M, N) entries): rank from the interchange record,
// level-2 triangular solves when icntl5 > 0, else level-1 loops.
void lu50h(bool trans, int32_t m, int32_t n, const float* a, int32_t lda, const int32_t* ipiv, float* b,
           int32_t icntl5);
