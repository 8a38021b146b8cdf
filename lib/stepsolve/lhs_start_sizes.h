// Starting sizes of the arrays of the LU factorisation given on the Command file
// ("start with MMNZ = n ;", "MMNZ1", "MMNZ2"), read once at run set-up (mgsnz). Least form:
// the statements are read and kept; the factorisation that uses them is not built.
#pragma once

#include <cstdint>
#include <string>

#include "equations/store_sizes.h"

void mgsnz(bool use48, int32_t& stmnz, int32_t& stmnz1, int32_t& stmnz2, std::string& errmes);
