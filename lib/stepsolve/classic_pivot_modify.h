// The saved pivot information modified to take a step's new entries in: every new entry goes
// to the end of its column in the LHS order, in the map from LHS entries to factor positions
// and in the factor storage (diagonal-block or off-diagonal part), the keep pointers moved
// with it; the pivot sequence stays. On return t.lhsnzpivot has grown by the new entries,
// eqcoef(1..L) holds the values in the enlarged entry order, eqcol(1..L) the map, eqcol
// behind t.eqcolskipforeqrow the row numbers, and eqrow the enlarged factor storage.
#pragma once

#include <string>

#include "stepsolve/classic_pivot_reuse.h"

void mgsim3m(classic_reuse::attempt& t, std::string& errmes);
