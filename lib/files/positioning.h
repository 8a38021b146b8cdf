// Moving within an open sequential file (rewind, backspace, to the end) and the
// explanation of an input-output status number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Rewinds the unit; a failure is reported and returned in errmes (silently when errmes
// already holds an error).
void kvrew(int32_t un, std::string& errmes);

// Backspaces the unit ntimes times (nothing for 0 or less); a failure ends the run.
void kvbsp(int32_t un, int32_t ntimes, std::string& errmes);

// Positions the unit after the last record of its file ("header", "formatted" or
// "unformatted", without regard to case) so that the next write appends; endok is true on
// success. A file that cannot be read to its end ends the run.
void endseq(int32_t unit, std::string_view ftype, bool& endok, std::string& errmes);

