// The closure-by-values item of an "exogenous" or "endogenous" statement ("v = nonzero
// value on file F [header "HHHH"] ;"): the components of one variable chosen by the values
// a data file holds for them. Least form: the item is recognised and refused; the reading
// of the file comes with the closure files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "closure/variable_table.h"

// Reads the item of statement cmdnum whose variable word vname ends at position after_name
// (the next word is "="), for the kind 'x' or 'n'; returns the variable's number and the
// chosen components. The item ends its statement.
void closure_values_item(int32_t cmdnum, int32_t after_name, std::string_view vname, char kind,
                         const closure_tables::variable_table& table, int32_t mmcomp, std::string_view dname,
                         int32_t& v, std::vector<int32_t>& comps, std::string& errmes);
