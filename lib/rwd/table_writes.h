// WRITE with the table qualifier: coefficients and variables side by side, one column each,
// one row per element (or pair of elements) of the WRITE's sets, fields separated by commas.
#pragma once

#include <cstdint>
#include <string>

// WRITE number thiswriteno (statement igno) on unit wrun.
void mgwrtbl(int32_t igno, int32_t thiswriteno, int32_t wrun, std::string& errmes);
