// Values of one coefficient as labelled text lines: a "how much data" line, then one value a
// line, each followed by a comment naming its elements.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// thiswrarg(i) > 0: argument i runs over that set (the argument's own set or a subset of it);
// 0 or -k: the k-th element of set thiswrseteltisin(i). Both spans hold dimargarrays entries.
void mgwctxa(int32_t csno, int32_t dimargarrays, std::span<const int32_t> thiswrarg,
             std::span<const int32_t> thiswrseteltisin, int32_t outunit, int32_t numsstouse, std::string& errmes);
