// The second computation of a set operator by linear search, made under debug option 258
// after the hashed one, and the comparison of the two results.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace set_expression_check {

struct element {
    std::string name;       // 12 characters
    std::string long_name;  // 40 characters
};
using elements = std::vector<element>;

// Names are the same over their 12 characters without regard to letter case.
std::string name_key(std::string_view name);

// The first element of right (from 0) whose name is not in left; -1 when there is none.
int first_missing(const elements& left, const elements& right);

// The result of operator op ('u', '+', 'i', '-', '\') by pairwise comparison: the left
// elements kept in their order, for 'u' and '+' followed by the right ones not among them.
elements linear(char op, const elements& left, const elements& right);

// Stops the run as an internal error when hashed differs from the linear result in size,
// in a name or in a long name.
void compare(char op, const elements& hashed, const elements& linear_result);

}  // namespace set_expression_check
