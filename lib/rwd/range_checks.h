// The front end of the range test of a coefficient's values: whether the test is due now,
// the values in single precision, and the hand-over to the range test itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/program_hooks.h"

namespace range_checks {

// Runs the range test of coefficient a.csno when it is due, at most once per step. contsi
// false asks the caller to stop its sequence so that the subinterval is redone. Callers
// below this layer reach it through mgpcuv of the program hooks.
void mgpcuv(const program_hooks::range_check& a, bool& rtsiok, bool& contsi, std::string& errmes);

}  // namespace range_checks
