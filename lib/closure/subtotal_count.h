// The number of subtotal statements of the Command file (mgcsbt). Least form: subtotals
// belong to a simulation, which this program cannot do yet, so a run without simulation
// has none and a simulation stops the run.
#pragma once

#include <cstdint>
#include <string>

void mgcsbt(bool iscmdf, bool pgdsim, int32_t& nsubto, std::string& errmes);
