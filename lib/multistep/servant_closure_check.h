// A servant takes its closure and its shocked list from its master's shock work file. A
// servant started by hand may be given a file of another run, or a damaged one: its lists must
// make a closure of the servant's own model before the servant computes with them.
#pragma once

#include <string>

namespace multistep {

// The lists OREX, ORND and SHCK just read (pvinc1 counts, pvinc5 lists): every component of
// a condensed variable exogenous or endogenous and not both, the endogenous ones as many as
// the condensed equations, every shocked one exogenous. Lists that are not end the run as the
// user's error after a line naming the file and the first component at fault.
void refuse_lists_unlike_a_closure(const std::string& file);

}  // namespace multistep
