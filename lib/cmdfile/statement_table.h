// The grammar of the Command file: the fixed table of prototype statements, one per kind
// of statement the programs accept, and the two reading passes over it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace statement_table {

constexpr int32_t nscmd = 129;
constexpr std::size_t prototype_length = 256;

// The prototypes in table order, each blank-filled to prototype_length. The method
// statement offers "path" only while debug switch 130 is on.
std::vector<std::string> prototypes();

}  // namespace statement_table

// One reading pass (prelim: the counting pass). After a storing pass with a faulty
// statement the run ends ("E-Error in command file input"); after one without, the raw
// lines are released.
void mgrcmf(bool prelim, std::string& errmes);
