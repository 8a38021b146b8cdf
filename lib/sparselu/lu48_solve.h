// Solves A x = b or A' x = b for one right-hand side with the factors lu48b left in A, IRN
// and KEEP: once, or with the backward errors of the solution, or refined until the
// backward error stops falling, optionally with an estimate of the forward error.
#pragma once

#include <array>
#include <cstdint>

#include "base/run_state.h"
#include "sparselu/lu48_controls.h"

// The column of the permuted matrix that the step's driver traces (debug switch 24).
namespace x0impd {
struct block {
    int32_t x0impdwellpermcolno = 0;
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace x0impd

namespace lu48 {
using error_array = std::array<float, 3>;
}

// Arrays by their element 1. JOB: 1 solve; 2 solve and the backward errors ERROR(1:2); 3
// iterative refinement (at most ICNTL(9) solves) with ERROR(1:2); 4 as 3 and the
// forward-error estimate ERROR(3) (M = N only).
//   RHS   b: M entries (N with trans); overwritten when JOB > 1
//   X     x: N entries (M with trans)
//   W     work: max(M,N) + M (N with trans) for JOB = 1, 4 max(M,N) for JOB > 1
//   IW    work: max(M,N) (JOB > 1)
// INFO(1): 0; -1 M or N below 1; -6 JOB not 1..4; -8 no convergence within ICNTL(9)
// solves; -9 the error estimate did not finish. Nothing else of INFO is touched.
void lu48c(int32_t m, int32_t n, bool trans, int32_t job, int32_t la, const float* a, const int32_t* irn,
           const int32_t* keep, const lu48::cntl_array& cntl, const lu48::icntl_array& icntl, float* rhs, float* x,
           lu48::error_array& error, float* w, int32_t* iw, lu48::info_array& info);

// One solve through the diagonal blocks of order n: the factor area (A, IRN, LA) for the
// factorised blocks, the stored entries (AA, IRNA, IPTRD, IPTRO) for the triangular blocks
// and the off-diagonal ones. IBLOCK holds each block's three KEEP words. RHS is changed;
// W is the LU50 solve's work space. NE is not read.
void lu48d(int32_t n, int32_t ne, int32_t la, const float* a, const float* aa, const int32_t* irn,
           const int32_t* irna, const int32_t* iptrd, const int32_t* iptro, int32_t nb, const int32_t* iblock,
           const int32_t* iptrl, const int32_t* iptru, float* rhs, float* x, bool trans, const int32_t* icntl5,
           float* w);
