// Single-precision machine constants by number, as the LU48 solve takes its precision.
#pragma once

#include <cstdint>

// 1: 1.19210E-07 (just above the spacing at 1); 2: 5.96047E-08; 3: 1.4013E-45 (smallest
// subnormal); 4: 1.1755E-38 (about the smallest normal); 5: 3.40281E+38 (just below the
// largest). Another number writes " INUM =<I3> OUT OF RANGE IN FD05A. EXECUTION
// TERMINATED." to standard output and ends the run as an internal error.
float fd05a(int32_t inum);
