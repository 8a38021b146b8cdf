// The dense LU kernels of the trailing block of a sparse factorisation: partial (row)
// pivoting that reveals rank by a fixed pivot tolerance. A column whose largest remaining
// entry is not larger than pivtol is set aside at the right end instead of pivoted on.
//
// On return with rank R: columns 1..R hold L (unit, below the diagonal) and U; ipiv(k),
// k = 1..R, is the row exchanged with row k; ipiv(p) = -q, p = R+1..N, records that the
// column rejected while q was the next pivot position was exchanged with column p. `a` is
// element (1,1) of the M by N block, column-major with leading dimension lda; `ipiv` is
// element 1 of N. With N < 1 only rank is set.
#pragma once

#include <cstdint>

#include "base/run_state.h"

// CPU seconds spent in the matrix-matrix updates of lu50g; the step's driver resets it.
namespace tsgemmcpu {
struct block {
    float totalsgemmcpu = 0.0f;
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace tsgemmcpu

// Column by column, level-1 updates.
void lu50e(int32_t m, int32_t n, float* a, int32_t lda, float pivtol, int32_t* ipiv, int32_t& rank);
// Crout order, level-2 updates.
void lu50f(int32_t m, int32_t n, float* a, int32_t lda, float pivtol, int32_t* ipiv, int32_t& rank);
// Blocks of nb columns, level-3 updates.
void lu50g(int32_t m, int32_t n, float* a, int32_t lda, int32_t nb, float pivtol, int32_t* ipiv, int32_t& rank);
