// The closure-by-values item of an "exogenous" or "endogenous" statement ("v = nonzero
// value on file F [header "HHHH"] ;"): the components of one variable chosen by the values
// that a header-array or text data file holds for them (zero, nonzero, positive or
// negative). The item is always the last of its statement.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "closure/variable_table.h"

// Reads the item of statement cmdnum whose variable word vname ends at position after_name
// (the next word is "="), for the kind 'x' or 'n'; returns the variable's number and the
// chosen components. None chosen: that is said, and comps is empty.
void closure_values_item(int32_t cmdnum, int32_t after_name, std::string_view vname, char kind,
                         const closure_tables::variable_table& table, int32_t mmcomp, std::string_view dname,
                         int32_t& v, std::vector<int32_t>& comps, std::string& errmes);
