// Where the default road's factors come from besides its own factorisation, and where a
// computed factorisation is kept: the old LU file of an earlier run, the pivot work file of
// an automatic-accuracy run, the old Equations file and the stored shocked columns.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "equations/lu_file.h"
#include "sparselu/lu48_controls.h"
#include "stepsolve/step_solve.h"

namespace mgsim_kv {

// The old LU file must hold LU48 factors; the equations are scaled exactly when it says so.
void settle_scaling_from_lu_file(bool& scaleq, std::string& errmes);

// The first step's LHS of every column from the old Equations file, in compressed columns;
// its stops name the road (`caller`).
void read_old_equations(std::string_view caller, std::string& errmes);

// The stored shocked-column entries from the Equations work file, sorted by column.
void read_stored_shocked_columns(std::string_view caller, int32_t strhnz, std::string& errmes);

// A computed factorisation at the first step of a subinterval: into the pivot work file under
// automatic accuracy, and into the new LU file when one is saved.
void keep_computed_factors(const step_arguments& a, bool firstcalcinsint, int32_t lhsnz,
                           const lu48::info_array& info, std::string& errmes);

// The first step's factors written by keep_computed_factors; lhsnz their LHS entries.
void read_factors_from_pivot_work_file(bool scaleq, int32_t& lhsnz, std::string& errmes);

// An old LU file's count of factor values, which sizes the store: a count that no matrix of
// this order with lhsnz entries can need is damage, and the run stops.
void check_lu_file_factor_count(int32_t unit, int32_t lunzf, int32_t totrow, int32_t lhsnz, std::string& errmes);

// Where an old LU file's factors are read to: the nonzero store, the pivot information and
// the scaling factors of the run.
lu_file_arrays lu_file_targets();

// The factors of the old LU file; with lhs_formed the store holds this step's LHS, which the
// file's kept copy must be, else lhsnz comes from the file. False when the store had to be
// enlarged first: the step then runs again. With lhs_formed, on_formed_lhs (when set) runs on
// the store once it is large enough and before the file's factors take the LHS's place.
bool read_factors_from_lu_file(const step_arguments& a, bool lhs_formed, int32_t& lhsnz, std::string& errmes,
                               const std::function<void()>& on_formed_lhs = {});

}  // namespace mgsim_kv
