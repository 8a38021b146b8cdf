// The echo of a statement's shock values on the terminal and the log: an optional title, then
// the values two a line with their component numbers, or one line when all are equal, and no
// values at all when there are more than 200 of them (debug switch 168 lifts the limit).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// values(k) belongs to component comps(k). title blank: no title. all_equal_line: two or more
// values all equal to the first are echoed as "  All n are equal to v.".
void echo_shock_values(std::string_view title, std::span<const int32_t> comps, std::span<const float> values,
                       bool all_equal_line);
