// Checks of a run's files against each other: the Display file must not be one of the
// data files, and a BCV file must describe at least the model's sets and subsets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/mrmgcom1.h"

// Refuses a Display file (open when dspop) named like any data file of the actual-name table.
void mgntds(mrmgcom1::variables& t, bool dspop, std::string_view dspfil, int32_t ldspf, std::string& errmes);

// The sizes of headers "SSZ ", "SSIO" and "SSMP" of the open BCV file against the model's
// numst sets and numss subsets.
void mgntb1(int32_t bcvun, int32_t numst, int32_t numss, int32_t& numstf, int32_t& numssf, int32_t& nssmpf,
            std::string& errmes);
