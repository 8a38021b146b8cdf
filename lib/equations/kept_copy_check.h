// Whether the copy of the LHS kept beside LU48 factors (taken from an old LU file) is the LHS
// of this step: a factorisation of another matrix with the same number of nonzeros must not
// be used.
#pragma once

#include <cstdint>
#include <span>

#include "equations/step_factors.h"

namespace equations {

// The LHS of n columns in compressed columns (values a, rows row, colptr(1..n+1)), as it was
// handed to the factorisation (transposed and scaled as it was), against the copy that f
// keeps. Duplicates count by their sum; values agree within a few units in the last place.
bool kept_copy_matches(int32_t n, const step_factors& f, std::span<const float> a, std::span<const int32_t> row,
                       std::span<const int32_t> colptr);

}  // namespace equations
