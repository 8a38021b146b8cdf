// The names of an LHS entry on the classic road: the texts of its column (a variable and its
// component) and of its row (an equation block and its component), and the numbers of the
// variable and the equation block that those texts name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace classic_reuse {

std::string column_text(int32_t column);
std::string row_text(int32_t row);

// The condensed variable named by a column text, its number among all the model's variables,
// and the equation block named by a row text; a name not in its table ends the run as an
// internal error of `caller` ("E-Unknown CVC variable", "E-Unknown variable", "E-Unknown
// equation block").
int32_t condensed_variable_of(std::string_view caller, const std::string& column_text, std::string& errmes);
int32_t model_variable_of(std::string_view caller, const std::string& column_text, std::string& errmes);
int32_t equation_block_of(std::string_view caller, const std::string& row_text, std::string& errmes);

}  // namespace classic_reuse
