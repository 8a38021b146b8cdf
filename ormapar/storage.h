// The parameter program's 28 coefficients, numbered as in its description files, and the
// store that holds their arrays.
#pragma once

#include <cstdint>

#include "driver/coefficient_storage.h"

namespace ormapar {

constexpr int32_t coefficient_count = 28;
constexpr int32_t endowflag = 27;       // ENDOWFLAG (S5, fixed 3 along S10)
constexpr int32_t mapb = 28;            // MAPB, the set mapping on S1
constexpr int32_t endowment_types = 10; // S10, stored with exactly 3 elements

coefficient_storage::store& coefficients();

}  // namespace ormapar
