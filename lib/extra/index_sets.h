// Checks of the set over which an index argument ranges against the set that the
// coefficient or variable declares for that argument position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "extra/parser_state.h"

// Intertemporal agreement of the index set setno with the expected set exsetn: both
// intertemporal or neither, compatible element stems, fixed elements forming a subset.
// indexexptype "i" (an index named thisindexname), "e" (an index expression) or "E" (first
// argument of $POS); another stops the run. Failures are semantic errors reported at sttok;
// nothing is tested when either set is below 1. Sets come from the mrmgcom1 tables.
void mrsitch(int32_t setno, int32_t exsetn, std::string_view indexexptype, std::string_view thisindexname,
             std::string_view currentpostsim, int32_t sttok, const parser_state::statement_text& text,
             std::string& errmes);

namespace index_sets {

// Whether set small is set big or the small set of one SUBSET statement with big set big
// (no chains); post-simulation subsets do not count when currentpostsim is "n".
bool is_listed_subset(int32_t small, int32_t big, std::string_view currentpostsim, std::string& errmes);

}  // namespace index_sets
