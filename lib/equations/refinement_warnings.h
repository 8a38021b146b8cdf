// The warnings about solution components whose values moved a lot during the iterative
// refinement of a solve.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace equations {

// Compares each component of the refined solution x (n of them, the endogenous components
// of the condensed variables in order) with the largest magnitude it took during the
// refinement (pvinc5 itrefaccwarnvalues). A component that may have lost 3 figures or more
// is warned about when its variable's type and size make that matter (every component with
// debug switch 29); at most 10 are printed (all with debug switch 42). cldesc names the
// right-hand side; errmes becomes "W-Iterative refinement accuracy warnings" when one is
// printed.
void refinement_accuracy_warnings(int32_t n, std::span<const float> x, std::string_view cldesc, std::string& errmes);

}  // namespace equations
