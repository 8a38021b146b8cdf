// The relative pivot threshold U of the sparse LU factorisation ("Pivot parameter"), settled
// once per run at the end of the closure set-up (nvusp): from an old LU file, the Command
// file or the terminal.
#pragma once

#include <cstdint>
#include <string>

#include "cmdfile/kvcm.h"

// U from the statement "Pivot parameter = <real> ;" (0.1 when absent) or, without a Command
// file, typed at the terminal; a value outside [0.01, 1] is moved to the nearer bound with a
// counted warning and errmes "W-U must be between 0.01 and one". useolu: the run reuses the
// old LU file on luunit, and U is the one kept there (tested against the range as well).
void nvusp(bool useolu, int32_t luunit, float& u, kvcm::statement_store& store, std::string& errmes);
