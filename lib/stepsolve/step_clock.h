// The CPU clock as the step-solve routines read and report it.
#pragma once

#include <string>
#include <string_view>

namespace stepsolve {

// CPU seconds so far.
float cpu_seconds(std::string& errmes);
// One timing line: what, the seconds as F12.2, then " seconds.]".
void cpu_line(std::string_view what, float seconds);

}  // namespace stepsolve
