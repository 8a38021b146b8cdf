// The LU48 factors of an LU file checked before they index anything: the file is only
// counted by its reader, and a damaged or foreign file would otherwise send the solve
// outside its arrays.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// What makes the factors unusable, or "" when every permutation, pointer and index of the
// keep array and the factor arrays stays within its range. n: order of the matrix; irn:
// the lunz row indices; keep: the stored keep array (its length already matches its block
// count).
std::string lu48_factor_fault(int32_t n, int32_t lunz, std::span<const int32_t> irn, std::span<const int32_t> keep);
