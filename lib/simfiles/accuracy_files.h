// The accuracy summaries of a multi-step simulation on the Solution file: the kvaccsum
// tables emptied at the start of a run, written at its end as the text headers ACSV (the
// variables) and ACSD (the updated data), and copied from one header-array file to another.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// action "i" empties both tables; "w" writes the non-empty ones to the open file on wrun,
// each string cut to the longest line without trailing blanks; "r" copies the headers the
// file on rdun has to wrun. The header echo is off meanwhile.
void kvwiacs(std::string_view action, int32_t wrun, int32_t rdun, std::string& errmes);
