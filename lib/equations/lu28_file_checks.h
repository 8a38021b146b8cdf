// The LU28 factors of an LU file checked before they index anything (the layout of
// sparselu/lu28.h): the file is only counted by its reader, and a damaged or foreign file
// would otherwise send the solve outside its arrays.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// What makes the factors unusable, or "" when the row counts, permutations and column
// indices all stay within their ranges. n: order of the matrix; idisp: IDISP(1), IDISP(2);
// icn: the IDISP(2) column indices; keep: the 5N keep array.
std::string lu28_factor_fault(int32_t n, int32_t idisp1, int32_t idisp2, std::span<const int32_t> icn,
                              std::span<const int32_t> keep);
