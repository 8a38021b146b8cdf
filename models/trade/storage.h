// The trade program's sets, coefficients, variables and equations, numbered as in its
// description files, and the stores that hold their arrays.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "driver/coefficient_storage.h"
#include "driver/variable_storage.h"

namespace trade {

enum set_number : int32_t { AREA = 1, WARE, INPUT };
enum coefficient_number : int32_t { VFAC = 1, VFLO, SIGW, WLEV, PLEV, GAPL, VOUT, VSUP, INCOME, VDEM };
enum variable_number : int32_t { xprod = 1, xfac, wfac, pprod, supf, earn, dcom, pcom, flow, c_gap, pnum };
enum equation_number : int32_t { E_xprod = 1, E_xfac, E_supf, E_earn, E_pcom, E_dcom, E_flow, E_mkt, E_pnum };

coefficient_storage::store& coefficients();
variable_storage::store& variables();

// The current size of a set (0 before it is known).
int32_t extent(int32_t setno);

// Element (i, j, ...) of a coefficient, its change array or a variable's solution, indices
// from 1, first index fastest; a position outside the array ends the run.
float& value(int32_t csno, std::initializer_list<int32_t> at = {});
float& change(int32_t csno, std::initializer_list<int32_t> at = {});
float& solution(int32_t vcno, std::initializer_list<int32_t> at = {});
// The position (from 1) of component (i, j, ...) of a variable.
int32_t component(int32_t vcno, std::initializer_list<int32_t> at);

}  // namespace trade
