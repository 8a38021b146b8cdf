// The presetting of the closure for the complementarities' system variables, before the
// closure is chosen (mgcpbc). Least form: a model without complementarities, where the
// presetting only clears.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Every letter of subset after its sksset leading ones, up to dsset, becomes 'u'; every
// exogenous and endogenous count 0.
void mgcpbc(std::span<int32_t> excmp, std::span<int32_t> endcmp, int32_t dsset, int32_t sksset, std::string& subset,
            bool iscmdf, std::string& errmes);
