// The listings of the LU50 routines on their unit MP (ICNTL(2)) at print levels 3 and 4
// (ICNTL(3)). The LU48 routines pass print level 0, so only a direct caller sees them.
//   lu50a: the arguments and the first column (every column at level 4) on entry, the
//          results (and both permutations at level 4) on a successful exit.
//   lu50b: the arguments on entry (at level 4 also IP, IQ and the columns of A), the
//          results on exit (at level 4 also IP and the factors).
//   lu50c: the call and the dense block's size (at level 4 also the factors and the
//          right-hand side) before the solve, the solution after it at level 4.
#pragma once

#include <cstdint>

#include "sparselu/lu50_analyse.h"
#include "sparselu/lu50_factorise.h"

// After the argument checks, before the arrays are used as work space.
void lu50a_entry_listing(const lu50a_arguments& args);
// After the permutations are final.
void lu50a_exit_listing(const lu50a_arguments& args);

// After the argument checks of a call that starts (not of one that resumes).
void lu50b_entry_listing(const lu50b_arguments& args);
// At the end of a call that leaves factors.
void lu50b_exit_listing(const lu50b_arguments& args);

// The factors of one LU50 factorisation as lu50c reads them, each array by its element 1.
struct lu50_factors {
    int32_t n = 0;
    int32_t np = 0;
    const float* fact = nullptr;
    const int32_t* irnf = nullptr;
    const int32_t* iptrl = nullptr;
    const int32_t* iptru = nullptr;
};

// Before the solve; b has m entries, or n when trans.
void lu50c_entry_listing(const int32_t* icntl, int32_t m, const lu50_factors& factors, bool trans, const float* b);
// After the solve; x has `count` entries.
void lu50c_exit_listing(const int32_t* icntl, const float* x, int32_t count);
