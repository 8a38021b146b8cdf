// The report of a closure by argument types: the condensed variables and equations grouped
// by the list of sets they range over, with the equations and endogenous components of
// each group compared, the groups where they cannot match flagged, and the closure of each
// group written as "Endogenous" and "Exogenous" statements of a Command file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The closure: exogenous and endogenous components of each condensed variable and the two
// pointer lists (texlst and tndlst entries). Variables, equations and sets are those of
// the model tables (pvinc1, mrmgcom1). Writes to the terminal and log only.
void enecl(std::span<const int32_t> excmp, std::span<const int32_t> endcmp, int32_t texlst,
           std::span<const int32_t> exlst, int32_t tndlst, std::span<const int32_t> endlst, std::string& errmes);
