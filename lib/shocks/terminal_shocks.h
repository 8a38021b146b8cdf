// The values of the shocks taken at the terminal (or from the Stored-input file) when no
// Command-file statement gives them: all equal to 1, or variable by variable uniform, typed
// in, or read from a text data file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "shocks/shocked_components.h"

// Sets shock(1..tshock) (capacity: the span's size), variable after variable in the order of
// the shocked components. A text file is opened on shkun; its name is returned in shfile.
void nvshk(const shocked_variables& variables, std::span<float> shock, int32_t tshock, int32_t shkun,
           std::string& shfile, std::string& errmes);
