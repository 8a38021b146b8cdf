// The factorisation of a matrix whose block triangular form and pivots an analysis has
// settled (lu48a): the values are mapped into block order through JCN, triangular blocks are
// accepted as they stand and every other diagonal block is factorised by lu50b; the factors
// follow the entries in A and IRN, block after block, and KEEP records where each begins.
#pragma once

#include <cstdint>

#include "sparselu/lu48_controls.h"

// Arrays by their element 1. JOB: 1 factorise; 2 the pattern and pivots of the last JOB = 1
// call again (fails with INFO(1) = -7 when a pivot or a triangular block's diagonal is too
// small, -6 when that call dropped entries); 3 as 1, with lu50b's JOB 3.
//   A [LA]    in: A(1:NE) the values in the analysis's order; out: the entries in block
//             order, then the factors; A(NE+1:2NE) scratch
//   IRN [LA]  in: the kept pattern; out: the factors' indices behind it
//   JCN [NE]  the analysis's map
//   W [M], IW [2M+2N] work
// INFO(1) 0, 2 (a rank-deficient block) or an error; INFO(4) the LA needed, INFO(5) the
// rank estimate, INFO(6) the entries dropped; RINFO the operation count.
void lu48b(int32_t m, int32_t n, int32_t ne, int32_t job, int32_t la, float* a, int32_t* irn, const int32_t* jcn,
           int32_t* keep, const lu48::cntl_array& cntl, const lu48::icntl_array& icntl, float* w, int32_t* iw,
           lu48::info_array& info, float& rinfo);
