// The shocks of a step: the simulation's total shocks read from the simulation work file and
// turned into this step's shares or a Newton correction's shocks.
#pragma once

#include <cstdint>
#include <string>

#include "multistep/shock_shares.h"
#include "model/solution_storage.h"
#include "tables/condensation_tables.h"

namespace equations {

// s.shock(1..) := the total shocks stored after the record "SHOC" ("SHCI" in the accurate run
// of a complementarity model) of the simulation work file; s.tshock := their count.
void read_total_shocks(int32_t swkun, bool cpdoac, pvinc5::solution_arrays& s, std::string& errmes);

// The step's shocks from the totals in s.shock by the Newton action: "u" the pass's shares,
// "c" the shares with the Newton variable's shock 1, "n" the Newton shock alone, any other
// letter the totals as they are.
void take_step_shares(int32_t axtun, const multistep::pass_position& pass, char newtan,
                      const pvinc1::condensed_variables& c, pvinc5::solution_arrays& s, std::string& errmes);

}  // namespace equations
