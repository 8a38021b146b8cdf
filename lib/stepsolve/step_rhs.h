// The right-hand sides of a step: for the cumulative solution and every subtotal, the shocks
// of the step times the shocked columns of the nonzero store, and at the first step of the
// first multi-step calculation also the first-step right-hand sides of the other calculations.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "model/solution_storage.h"
#include "multistep/shock_shares.h"
#include "tables/condensation_tables.h"

namespace stepsolve {

// The store's entries sorted by column (s.colptr over every column of the condensed system).
struct shocked_columns {
    std::span<const float> eqcoef;
    std::span<const int32_t> eqrow;
};

struct mgsim1_args {
    bool lhrhdn = false;  // the assembly formed the right-hand sides already
    bool rustp1 = false;
    multistep::pass_position pass;
    char newtan = 'u';  // Newton action of the step
    int32_t swkun = 0;
    int32_t axtun = 0;
    int32_t totcol = 0;
    int32_t totrow = 0;
};

}  // namespace stepsolve

// Slots 1..nsubto+1 of s.cumcol (and at the first step of calculation 1 the planes 2 and 3 of
// s.mstsol): each the sum over its shocked columns of shock times column, with the sign of
// the stored entries. s.shock keeps the shocks of the last calculation handled.
void mgsim1(const stepsolve::mgsim1_args& a, const pvinc1::variables& c, pvinc5::solution_arrays& s,
            const stepsolve::shocked_columns& lhs, std::string& errmes);

// Slot ksubto of calculation kmstsl (cumcol column ksubto for calculation 1, else mstsol
// plane kmstsl): SHOCK(k) times the k-th shocked column (SHENV slot 1), for the columns that
// are also marked in slot ksubto.
void mgstrh(pvinc5::solution_arrays& s, int32_t totrow, int32_t totcol, int32_t ksubto, int32_t kmstsl,
            const stepsolve::shocked_columns& lhs, std::string& errmes);
