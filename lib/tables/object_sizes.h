// Number of components of a coefficient or variable from its argument sets' current sizes,
// its bytes, and the checks that an array is not larger than allowed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// csvctp is "cs" (coefficient) or "vc" (variable). A string coefficient counts characters.
void mgcvsizi8(std::string_view csvctp, int32_t csvcno, int64_t& size, std::string& errmes);
// The same in 32 bits; coefficients and variables with a place in the work arrays are
// checked to fit a default integer.
void mgcvsiz(std::string_view csvctp, int32_t csvcno, int32_t& size, std::string& errmes);
// totalsize = the product of dimsizes(1..ndim); an array larger than the largest default
// integer stops the run.
void mgtarsz(int32_t ndim, const std::vector<int32_t>& dimsizes, std::string_view arraydescstring,
             int32_t& totalsize, std::string& errmes);
// Bytes of the object's array (unchanged for a coefficient of an unknown type).
void mgcvsizbytes(std::string_view csvctp, int32_t csvcno, int64_t& sizebytes, std::string& errmes);
// Stops when the object's array is larger than the build allows.
void mgtarsz2(std::string_view csvctp, int32_t csvcno, std::string& errmes);
// Sizes of objects 1..numob of one table: obinch(i) "y" the product of its argument sets'
// sizes, "n" 0; obstn holds every object's argument sets one after another.
void mgobsz(int32_t numob, const std::vector<int32_t>& obnind, const std::vector<int32_t>& obstn,
            const std::vector<std::string>& obinch, const std::vector<int32_t>& stsz, std::vector<int32_t>& obsz,
            std::string& errmes);
