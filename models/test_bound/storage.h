// The test_bound program's coefficients, variables and equations, numbered as in its
// description files, and the stores that hold their arrays (all of them scalars).
#pragma once

#include <cstdint>

#include "driver/coefficient_storage.h"
#include "driver/variable_storage.h"

namespace test_bound {

enum coefficient_number : int32_t { PMRK = 1, PSTD, PFLR, GSUP, CSTA };
enum variable_number : int32_t { p_mrk = 1, p_std, sup_StdFloor, dum_StdFloor, del_Comp };
enum equation_number : int32_t { E_sup = 1, E_floor };

coefficient_storage::store& coefficients();
variable_storage::store& variables();

// The one value of scalar coefficient csno, its change array and variable vcno's solution.
float& value(int32_t csno);
float& change(int32_t csno);
float solution(int32_t vcno);

}  // namespace test_bound
