// The homogeneity test of the first step's left-hand side, from the run's tables: the
// variables with their levels values, the condensed blocks, the sorted store and the
// report file named after the Solution file (or the Command file).
#pragma once

#include <string>
#include <string_view>

// When "homogeneity check =" asked for it; nothing otherwise.
void homogeneity_test_of_first_step(std::string_view prognv, std::string& errmes);
