// Starting sizes of the arrays of the LU factorisation asked for on the Command file
// ("start with MMNZ = n ;" and its MMNZ1 and MMNZ2 forms), read once at run set-up.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "equations/store_sizes.h"

// caller "mg" or "pv" (which may name MMNZ2) or "nv". The sizes of a pair that one family of
// LU routines uses together are made equal and echoed; any other statement beginning
// "start with" stops the run. With LU48 and only MMNZ1 given, stmnz2 stays -1 and the echo
// names MMNZ and MMNZ1 only.
void mgsnz(std::string_view caller, bool use48, int32_t& stmnz, int32_t& stmnz1, int32_t& stmnz2,
           std::string& errmes);
