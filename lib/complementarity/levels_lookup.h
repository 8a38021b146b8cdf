// The pre-simulation levels values of a complementarity's variable or of a bound that is a
// levels variable (mgcplv), out of the packed levels array.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace complementarity {

// The variable tables that locate a variable's block in the packed levels array: by VCNO - 1,
// its status letter, component count and levels coefficient (0: none).
struct levels_layout {
    std::string_view vcstat;
    std::span<const int32_t> ncp;
    std::span<const int32_t> vclev;
    std::span<const int32_t> csdif;  // by CSNO - 1: the variable whose levels value the coefficient is
};

}  // namespace complementarity

// Copies ncomp levels values of the variable whose levels coefficient is csno from levar into
// rcmemx[rcmxsk .. rcmxsk + ncomp - 1], widened to double; with cmpres only the components
// listed (1-based) in cmpwk1.
void mgcplv(int32_t csno, bool cmpres, int32_t ncomp, std::span<const float> levar, std::span<double> rcmemx,
            int32_t rcmxsk, const complementarity::levels_layout& t, std::span<const int32_t> cmpwk1, std::string& errmes);
