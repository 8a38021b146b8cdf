// The shocks of one subinterval from the total shocks of the simulation, which the shock
// set-up stored on the simulation work file after the record "SHOC".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// shock(1..tshock) := the shocks of the subinterval that starts after the fraction sidone of
// the simulation and has the length silen. Per condensed variable (shcomp shocked components,
// type cvctp): "p" ((x silen) 100) / (x sidone + 100), a share of a path linear in the levels;
// "c" x silen; "n" x. A levels value of zero or less before the subinterval ends the run.
void mgcpsi(int32_t swkun, std::span<const int32_t> shcomp, std::string_view cvctp, std::span<float> shock,
            int32_t tshock, double sidone, double silen, std::string& errmes);
