// The levels values of the levels variables among the results: the pre-simulation levels
// from their levels coefficients or constants, and the post-simulation levels from the
// cumulative solution.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// prelev: the levels of the result variables with a levels reference, packed in variable
// order; unless jstpre, also levres: one entry per result column, 1.0E10 where the
// variable has no levels value. dlevres must be at least mbncol - 1.
void mgorlv(bool jstpre, int32_t mbncol, int32_t dlevres, std::span<float> levres, int32_t mmlval,
            std::span<float> prelev, std::string& errmes);

// pstlev from prelev and the cumulative solution endsol: g * level for a percentage
// change (g = 1 + result/100 in double), level + result for a change. jstpst must be true
// and which "post". ncp, vcstat, vclev are per variable (1..numvc), bvctp per result
// variable.
void mgfnlv(bool jstpst, std::string_view which, int32_t mmnvc, int32_t numvc, std::span<const int32_t> ncp,
            std::span<const std::string> vcstat, std::span<const int32_t> vclev, int32_t mmnbvc,
            std::span<const std::string> bvctp, int32_t mbncol, std::span<const float> endsol, int32_t dlevres,
            std::span<const float> levres, int32_t mmlval, std::span<const float> prelev, std::span<float> pstlev,
            std::string& errmes);
