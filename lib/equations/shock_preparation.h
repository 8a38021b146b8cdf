// The shock side of a step before its equations are assembled: which columns of the condensed
// system are endogenous, exogenous or shocked, for the cumulative solution and each subtotal
// (SHENV), and, where the submatrix routines form the right-hand sides while they assemble,
// the step's shock of every column, the map to the endogenous columns and cleared right-hand
// sides.
#pragma once

#include <cstdint>
#include <string>

#include "model/solution_storage.h"
#include "multistep/shock_shares.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace equations {

struct shock_units {
    int32_t swkun = 0;  // simulation work file (total shocks)
    int32_t axtun = 0;  // auxiliary table file, handed on to the share rules
    int32_t sbtun = 0;  // subtotals work file
};

struct mgprs_args {
    int32_t totrow = 0;
    int32_t totcol = 0;
    shock_units units;
    multistep::pass_position pass;  // the step and the multi-step calculations
    char newtan = 'u';              // Newton action of the step: "u", "c", "n" or another letter
    bool fmrhsc = false;            // the submatrix routines form the right-hand sides
    bool strhs = false;             // the shocked columns are stored for the right-hand sides
};

}  // namespace equations

// Marks SHENV slot 1 ("n", "x", "s" for the shocked components) and slot k+1 ("s" for the
// components of subtotal k, read from the subtotals file) over columns 1..totcol. With fmrhsc
// or strhs also: the step's shocks into s.shock and per column into xshock (and, at the first
// step of the first calculation, the other calculations' first-step shocks into xshoc2 and
// xshoc3 with their mstsol planes cleared), lhsmap, cumcol cleared, and once per run the
// submatrix switch smnd of the model's variables. The header-array echo is off meanwhile.
void mgprs(const equations::mgprs_args& a, pvinc1::variables& c, pvinc5::solution_arrays& s,
           mrmgcom1::variables& m, std::string& sbtdes, std::string& errmes);
