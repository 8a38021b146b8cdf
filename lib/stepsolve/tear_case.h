// The tear case: the condensed LHS of the step in singly bordered block diagonal form for
// the case named by the Command-file statement "tear-case = <case> ;", written to the
// files ".LHS" and ".SBBD" beside the Solution file. Nothing of the step is changed.
#pragma once

#include <span>
#include <string>

#include "stepsolve/tear_cases.h"

// errmes is left as it was, except that it holds "W-Last set argument not subset of
// TearSet [ceq]" when some condensed equation's last argument is not the tear set or a
// subset of it (its rows then join the last block). Every other failure ends the run.
void mgtearcve(std::string& errmes);

namespace tear_case {

// mgtearcve with the given table of cases.
void run(std::span<const definition> cases, std::string& errmes);

}  // namespace tear_case
