// A real number written into text by one edit descriptor, left-adjusted: the megabyte
// figures of the memory reports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// formattype "F", "E", "D", "G", "EN" or "ES"; the descriptor is built from the width, the
// decimals and (not for "F") the exponent digits. charstring.size() is its declared length;
// lencharstring is the used length (at least 1).
void mgr2dnc(float inreal, std::string_view formattype, int32_t nfieldwidth, int32_t ndecimal, int32_t nexponent,
             std::string& charstring, int32_t& lencharstring, std::string& errmes);

// The memory reports' form: F10.2 below 10000, F10.1 from 10000 up, trimmed.
std::string megabytes_text(float megabytes, std::string& errmes);
