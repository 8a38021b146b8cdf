// The names under which GAMS-form writes declare coefficients and variables.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gams_names {

// A GAMS file declares an array under the first ten characters of its name.
constexpr std::size_t length = 10;

// The name declared for the array `name` (trailing blanks left out).
std::string declared(std::string_view name);

// Two different coefficients or variables that WRITE statements send to one GAMS file and
// whose declared names are equal (without regard to case) would be declared twice under one
// name: the run ends ("E-GAMS names alike") before any file is written, naming both.
void refuse_alike();

}  // namespace gams_names
