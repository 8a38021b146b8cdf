// The expression part of the arithmetic-error report: the failing sub-expression, the
// whole expression, and the coefficients and variables it uses, from the statement's
// token records on the auxiliary table file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace aritherror {

// Prints the failing sub-expression (when `elements_known`) and the whole expression of
// the current statement, whose token records are on the table file on `axtun`, and lists
// the coefficients (positive) and variables (negative) of its right-hand side in `list`.
// False when one of its steps returns with an error in errmes.
bool report_expression(int32_t ier, int32_t axtun, bool elements_known, std::vector<int32_t>& list,
                       std::string& errmes);

}  // namespace aritherror
