// The analysis and factorisation of the step's LHS on the default road: the package's own
// analysis front end on the nonzero store, then the factorisation with its pivots, the
// store growing while it runs, with the reports of a singular LHS.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sparselu/lu48_controls.h"

namespace mgsim_kv {

// The LHS (lhsnz entries, TOTROW rows and columns, or its transpose with decomposetr) is in
// the mgmnz store; CNTL and ICNTL hold the step's controls. On return with ok true the store
// holds the factors and pvinc5's ikeep1 the keep array. ok false: the step must return at
// once with errmes (a singular LHS reported, or an error text the diagnosis gave back under
// the singular-matrix hook). caller "mg" or "pv" words the diagnosis; CPU and elapsed times
// are printed with rcpu.
void factorize_matrix(int32_t lhsnz, std::string_view caller, bool autacc, float ulu28, lu48::info_array& info,
                      lu48::icntl_array& icntl, lu48::cntl_array& cntl, bool rcpu, bool& ok, bool decomposetr,
                      std::string& errmes);

// The analysis that factorize_matrix begins with, alone and silent, with U from ulu28: it
// leaves the block form and pivots that the next step's analysis reuses, for a step whose
// factors come from elsewhere. What it writes into the store and the keep array is left
// for those factors to replace.
void analyse_matrix(int32_t lhsnz, float ulu28, lu48::cntl_array cntl, const lu48::icntl_array& icntl);

}  // namespace mgsim_kv
