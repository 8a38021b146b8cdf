// The LHS of a step as the default road factorises it: the endogenous columns of the store in
// compressed columns (or their transpose), checked for empty rows and columns and scaled.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "stepsolve/step_solve.h"

namespace mgsim_kv {

// A condensed system of no equations (every equation over an empty set) leaves nothing to
// solve: the user's error for routine `caller`, saying so, before either road factorises.
void refuse_empty_lhs(std::string_view caller, int32_t totrow);

// Two entries of the formed LHS (lhsnz entries, rows and columns 1..n) in one row and column
// end the run as the user's error for routine `caller`, naming them: the store keeps every
// entry the submatrices give, and no road adds two together (the first factorisation's
// analysis would, a reuse of its pivots would keep one of them), so every road refuses them
// alike, at every step, before it factorises.
void refuse_duplicate_entries(std::string_view caller, int32_t n, int32_t lhsnz);

// Forms the LHS in the store, colptr(1..totrow+1) pointing to its columns; lhsnz its entries.
// False when a singular structure stopped the step and the singular-matrix hook gave the run
// back (errmes then holds the error).
bool form_lhs(const step_arguments& a, int32_t& lhsnz, std::string& errmes);

// Sorts the lhsnz entries of the store by their column numbers in eqcol (1..n), keeping the
// order within a column, points colptr at the columns and writes each entry's column back.
void sort_by_columns(int32_t n, int32_t lhsnz);
// The store holds every column of the condensed system: keeps the endogenous ones, in
// compressed columns; lhsnz their entries. False with errmes set when that fails.
bool take_endogenous_columns(int32_t& lhsnz, std::string& errmes);

}  // namespace mgsim_kv
