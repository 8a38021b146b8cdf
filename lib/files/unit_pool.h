// The unit pool: the units 51 to 1074 that the run's files are connected to, with a
// description, a record width and a temporary-copy mark per unit. The tables live in
// kvbas1_variables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Pool action on `lunit`: "begin", "new", "end", "width", "w<digits>", "desc", "tempcopy",
// "nottempc", "tempc?". `undesc` is a text of any length (its size() is its length).
void kvuni2(std::string_view action, int32_t& lunit, std::string& undesc, std::string& errmes);

// Whether `lunit` is one of the pool's units and free (never taken with "new", or given back
// with "end").
bool pool_unit_free(int32_t lunit);

// Length of a file name without trailing blanks, at least 1.
int32_t nlfnam(std::string_view name, int32_t maxlen, std::string& errmes);
