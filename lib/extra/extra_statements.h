// The extra statements of the Command file (statements in the model compiler's language
// given on the Command file), parsed once after the Command file is read (mgpeac).
// Least form: the parser is not built, so a Command file without extra statements reports
// none and one with any stops the run.
#pragma once

#include <cstdint>
#include <string>

#include "startup/startup_checks.h"

// exsuse comes back false (no EXS file is written); counts are those of mgcexs.
void mgpeac(int32_t exsun, bool& exsop, bool& exsuse, const startup_checks::extra_statement_counts& counts,
            std::string& errmes);
