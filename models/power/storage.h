// The power program's coefficients and variables, numbered as in its description files,
// and the stores that hold their arrays (all of them scalars).
#pragma once

#include <cstdint>

#include "driver/coefficient_storage.h"
#include "driver/variable_storage.h"

namespace power {

enum coefficient_number : int32_t { U = 1, V, X, Y, GAPV };
enum variable_number : int32_t { c_u = 1, c_v, p_x, p_y };
enum equation_number : int32_t { E_v = 1, E_y };

coefficient_storage::store& coefficients();
variable_storage::store& variables();

// The one value of scalar coefficient csno, its change array and variable vcno's solution.
float& value(int32_t csno);
float& change(int32_t csno);
float solution(int32_t vcno);

}  // namespace power
