// The table of variables that a choice of components is made among: the condensed
// variables of the model for closures and shocks, or any other family in the same shape.
// Variables are numbered from 1; entry v of each vector is variable v + 1's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace closure_tables {

struct variable_table {
    int32_t nvar = 0;
    const std::vector<int32_t>& ncomp;       // components of each variable
    const std::vector<std::string>& vnam;    // names
    const std::vector<int32_t>& colbf;       // components of the variables before it
    bool levok = false;                      // a levels name may name a variable
    const std::vector<std::string>& cvclvn;  // levels names (blank where none)
    bool knowseteltinfo = false;             // vcnind, vcstn and the set tables are valid
    const std::vector<int32_t>& vcnind;      // number of arguments of each variable
    const std::vector<int32_t>& vcstn;       // argument sets, one variable after another

    int32_t size(int32_t v) const { return ncomp.at(static_cast<std::size_t>(v - 1)); }
    int32_t before(int32_t v) const { return colbf.at(static_cast<std::size_t>(v - 1)); }
    const std::string& name(int32_t v) const { return vnam.at(static_cast<std::size_t>(v - 1)); }
};

// The condensed variables of the model tables (pvinc1).
variable_table condensed_variables(bool levok, bool knowseteltinfo);

// The number of the variable called `name` (letter case and trailing blanks aside), else,
// with levok, of the variable whose levels name it is; 0 when neither.
int32_t find_variable(const variable_table& table, std::string_view name, std::string& errmes);

// The variable's name, the component's element names in parentheses, each in double
// quotes, separated by ","; needs knowseteltinfo. errmes is not read or written.
std::string component_text(const variable_table& table, int32_t v, int32_t component, std::string& errmes);

}  // namespace closure_tables
