// The LHS of a step as the default road factorises it: the endogenous columns of the store in
// compressed columns (or their transpose), checked for empty rows and columns and scaled.
#pragma once

#include <cstdint>
#include <string>

#include "stepsolve/step_solve.h"

namespace mgsim_kv {

// Forms the LHS in the store, colptr(1..totrow+1) pointing to its columns; lhsnz its entries.
// False when a singular structure stopped the step and the singular-matrix hook gave the run
// back (errmes then holds the error).
bool form_lhs(const step_arguments& a, int32_t& lhsnz, std::string& errmes);

}  // namespace mgsim_kv
