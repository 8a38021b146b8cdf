// The two files of the tear case, named after the Solution file: the header-array file
// ".LHS" (the store's entries before and after the renumbering, the right-hand side, both
// column permutations) and the text file ".SBBD" (sizes, the renumbered matrix by rows and
// the condensed variables with their retained endogenous counts).
#pragma once

#include <string>

#include "stepsolve/tear_entries.h"
#include "stepsolve/tear_layout.h"

namespace tear_case {

// Writes both files anew (entries is sorted by new row on the way). The retained counts
// come from list "CMND" of the condensation work file.
void write_tear_files(const layout& l, permuted_entries& entries, std::string& errmes);

}  // namespace tear_case
