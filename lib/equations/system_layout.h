// The layout of the condensed system, fixed once before the steps of a simulation: the
// components of every variable and the rows of every equation block, the columns and rows
// before each, and the totals, checked against the per-column and per-row capacities.
#pragma once

#include <cstdint>
#include <string>

// Reads the variable, equation and set tables of mrmgcom1 and writes their ncp, neq, colbf
// and rowbf (allocated for numvc and numeq entries at least).
void mgpreq(int32_t mmncol, int32_t mmnrow, int32_t& totcol, int32_t& totrow, std::string& errmes);
