// SUBSET statements whose small set is intertemporal: the small set must be one run of
// consecutive big-set elements in order, so an offset (ssios) replaces the map.
#pragma once

#include <cstdint>
#include <string>

// Carries out SUBSET statement igno when it is due (the rules of mgniss) and stores the
// offset: element k of the small set is element k + ssios of the big set.
void mgiss(int32_t igno, std::string& errmes);
