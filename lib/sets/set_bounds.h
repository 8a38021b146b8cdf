// Set sizes from an earlier run installed as size bounds, and order numbers of the sets
// that are not post-simulation sets. Column arguments hold sets 1..mmnst.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/column.h"

// Checks every stored size against its stored bound szubf, then makes each stored size
// the set's bound: action "e" for every stored set, "o" only for sets beyond numst.
// numst becomes numstf.
void mgszub(std::string_view action, int32_t mmnst, int32_t& numst, int32_t numstf,
            const mrmgcom1::column<int32_t>& ssz, mrmgcom1::column<int32_t>& szub,
            const mrmgcom1::column<int32_t>& szubf, std::string& errmes);

// ordsetno = 1, 2 ... over the sets with stpostsim "n" in set order, 0 for those with "y".
void mgords(int32_t mmnst, int32_t numst, const mrmgcom1::column<std::string>& stpostsim,
            mrmgcom1::column<int32_t>& ordsetno, std::string& errmes);
