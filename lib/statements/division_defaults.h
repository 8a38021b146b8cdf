// Divisions by zero that a formula resolved with the model's default values, and the ID01
// function of the model language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Prints how many zero-by-zero (nzdz) and nonzero-by-zero (nndz) divisions took the
// defaults zdzval and ndzval; nothing for counts of 0. igtype is the action kind ("fm").
void mredz(int32_t nzdz, float zdzval, int32_t nndz, float ndzval, std::string_view igtype, std::string& errmes);

// x, or 1 where x is zero (either sign); a NaN is returned as it is.
double id01(double x);
float id01s(float x);
