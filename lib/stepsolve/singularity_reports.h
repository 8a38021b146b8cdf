// What the default road prints when the analysis finds the step's LHS singular: one set of
// linearly dependent columns, and for a structurally singular LHS its structural rank with
// the variables that cannot be solved for and the equations that would not be used. Both
// only print; the error text comes from the diagnosis of the analysis (nviflg).
#pragma once

#include <cstdint>
#include <vector>

namespace mgsim_kv {

// lindepj: columns of the analysed matrix (1..TOTROW), which are variables, or equations
// when the transpose was analysed (decomposetr).
void print_identified_lindep(const std::vector<int32_t>& lindepj, bool decomposetr);

// strank: the structural rank (INFO(10)); the unmatched rows and columns are the first
// TOTROW - strank entries of the row and column parts of pvinc5's ikeep1. With decomposetr
// the analysed matrix is the transpose: its unmatched rows are then the variables and its
// unmatched columns the equations.
void print_singularity_report(int32_t strank, bool decomposetr = false);

}  // namespace mgsim_kv
