// The one place where the return flags of the sparse LU routines become messages,
// warnings and run-ending errors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sparselu/lu48_controls.h"

// Diagnoses the flag of whichr ("lu28a": iflag; "lu48a", "lu48b", "lu48c": INFO(1)). A zero
// flag returns silently. A singular LHS sets mgsin1 lhsing and ends the run, returning
// (errmes set) only when the singular-matrix hook gives the run back. A lack of memory says
// which parameter (namec for licn, namer for lirn) must grow to what and ends the run. A
// non-converged LU48C refinement is a counted accuracy warning. caller "mg", "pv" or "nv"
// and calctp "1" or "m" are checked except for "lu48c"; minicn and minirn are LU28A's.
void nviflg(std::string_view caller, std::string_view whichr, int32_t iflag, const lu48::info_array& info,
            std::string_view calctp, int32_t licn, std::string_view namec, int32_t lirn, std::string_view namer,
            int32_t minicn, int32_t minirn, std::string& errmes);
