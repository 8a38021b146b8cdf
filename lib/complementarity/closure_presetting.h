// The presetting of the closure for the complementarities' system variables, before the
// closure is chosen (mgcpbc): every letter 'u' and every count 0; then "$del_Comp" and each
// complementarity's dummy variable exogenous, its expression variable and bound-difference
// variables endogenous, all their components.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace complementarity {

// What the presetting needs of the model: the complementarities' descriptor columns, the
// variables (by VCNO - 1) and the condensed variables (by condensed number - 1).
struct presetting_model {
    int32_t numcp = 0;
    std::span<const std::array<int32_t, 11>> cpint;  // rows 1..11 at [0..10]
    std::span<const std::string> vcnam;
    std::string_view vcstat;  // one status letter per variable
    std::span<const std::string> cvcnam;
    std::string description_files;  // their name, quoted, for the messages that send the user to them
};

}  // namespace complementarity

// The whole presetting: cvcncp gives the components of each condensed variable (its size is
// numcvc); the counts and letters of the complementarities' variables are set.
void mgcpbc(const complementarity::presetting_model& m, std::span<const int32_t> cvcncp, std::span<int32_t> excmp,
            std::span<int32_t> endcmp, int32_t dsset, int32_t sksset, std::string& subset, bool iscmdf,
            std::string& errmes);
