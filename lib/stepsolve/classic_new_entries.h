// The new entries of a step met by the reuse of pivots: where they lie in the block
// triangular form of the earlier analysis, whether the pivot information can take them in
// (then mgsim3m modifies it and the answer is reused), and otherwise the store prepared for
// a fresh analysis (answer give_up): with keep adding the union of the pivot LHS and the new
// entries (under debug switch 149 with whole submatrices, mgsim3sm), else this step's LHS.
#pragma once

#include <string>

#include "stepsolve/classic_pivot_reuse.h"

void mgsim3cl(classic_reuse::attempt& t, classic_reuse::outcome& gotostring, std::string& errmes);

// Adds, as zero entries, the positions of every recorded submatrix that the LHS (sorted by
// column, t.lhsnz entries) lacks, while the store has room: the whole block, or only the
// positions of the index pattern when the variable occurs once in the equation with
// arguments tied to the equation's indices (the occurrence tables of mrmgcom1); sorts the
// LHS by column again.
void mgsim3sm(classic_reuse::attempt& t, std::string& errmes);
