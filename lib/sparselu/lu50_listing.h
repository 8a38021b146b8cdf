// The listings of the LU50 analysis on its unit MP (ICNTL(2)) at print levels 3 and 4
// (ICNTL(3)): the arguments and the first column (every column at level 4) on entry, the
// results (and both permutations at level 4) on a successful exit. The LU48 routines
// pass print level 0, so only a direct caller sees them.
#pragma once

#include "sparselu/lu50_analyse.h"

// After the argument checks, before the arrays are used as work space.
void lu50a_entry_listing(const lu50a_arguments& args);
// After the permutations are final.
void lu50a_exit_listing(const lu50a_arguments& args);
