// The LU routines need the value array of the nonzero store at least as long as its row array.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Stops the run when mmnz1 is below mmnz; ecshm is not used.
void mgtzz1(std::string_view caller, int32_t mmnz1, int32_t mmnz, bool ecshm, std::string& errmes);
