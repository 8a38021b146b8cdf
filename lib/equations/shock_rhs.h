// A right-hand side of a step from its shocks and the left-hand side in compressed columns.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// sbtcol(1..nequat) := the sum over the shocked components of shock times the component's
// column of the LHS (a, irn, colptr over every column of the nvar variables of vectle
// components), in single precision, without change of sign. shockc and shockl are the
// shocked components as a pointer list, shock their values in list order; nshuse returns
// the shocks used; nshcol is work space of the largest variable's size.
void nvcirh(int32_t nvar, std::span<const int32_t> vectle, int32_t nequat, std::span<const int32_t> shockc,
            int32_t tshlis, std::span<const int32_t> shockl, std::span<const float> shock, std::span<const float> a,
            std::span<const int32_t> irn, std::span<const int32_t> colptr, std::span<float> sbtcol, int32_t& nshuse,
            std::span<int32_t> nshcol, std::string& errmes);
