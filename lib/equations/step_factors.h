// What the solves of a step share: the factors of its left-hand side (LHS) with the copy of
// the LHS kept beside them, the LU48 solve's controls, results and work array, and the work
// vectors of one right-hand side.
#pragma once

#include <cstdint>
#include <span>

#include "sparselu/lu48_controls.h"
#include "sparselu/lu48_solve.h"

namespace equations {

// The factors in the nonzero store and the kept copy of the LHS. LU48 keeps its own copy of
// the factorised matrix by pivot-order columns in a and irn (keep says where); LU28 factors
// have the copy beside them: entry j (1..lhsnz) has value a(lhsst+j-1), column
// icn(lhsst+j-1) and row irn(j).
struct step_factors {
    bool use48 = true;                  // LU48's factors (else LU28's)
    bool ludecomposetranspose = false;  // the factorised matrix is the transpose of the LHS
    std::span<const float> a;           // eqcoef
    std::span<const int32_t> icn;       // eqcol
    std::span<const int32_t> irn;       // eqrow from the kept copy's row start (1 for LU48)
    std::span<const int32_t> keep;      // KEEP of LU48 or IKEEP of LU28
    int32_t lhsst = 1;
    int32_t lhsnz = 0;
    int32_t mmnz48 = 0;  // LU48: usable length of a and irn
    lu48::cntl_array cntl{};
    lu48::icntl_array icntl{};
};

// What LU48C returns, and its integer work array.
struct lu48_solve_arrays {
    lu48::error_array error{};
    lu48::info_array info{};
    std::span<int32_t> iww;
};

// The per-equation results of an accuracy check.
struct residual_arrays {
    std::span<float> resid;    // RHS - LHS x
    std::span<double> lhsval;  // sum of the equation's terms
    std::span<float> lhsabv;   // sum of their absolute values
    std::span<float> mxsleq;   // largest |x| among the components with a nonzero coefficient
};

}  // namespace equations
