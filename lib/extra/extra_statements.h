// The extra statements of the Command file: statements of the model compiler's language
// given on the Command file ("xfile", "xset", "xsubset", "xwrite", "xdisplay", "xtransfer",
// "xpostsim"), checked once after the Command file is read. Each becomes a new statement
// of the model after the model's own; its actions go to the EXS file (exs_file.h), which
// the run's driver replays in every pass.
#pragma once

#include <cstdint>
#include <string>

#include "cmdfile/kvcm.h"

// The driver: takes the EXS unit from the pool, checks every extra statement, and stops
// the run once, after the last one, when any was wrong. allexs: the program was generated
// with extra statements allowed. el2un: unit of the element scratch file. On return the EXS
// file is open on exsun (exsop) and, when exsuse, holds the actions and is rewound.
void mgpeac(int32_t& exsun, bool& exsop, bool& exsuse, bool allexs, kvcm::statement_store& store,
            int32_t el2un, std::string& errmes);

// Opens the EXS file on a new pool unit and the INF file (parser messages) on infun.
void mgpebg(int32_t& exsun, bool& exsop, int32_t infun, bool& infop, std::string& errmes);

// Deletes the INF file; stops the run when an extra statement had an error; otherwise ends
// the action list (when anything was written) and rewinds it.
void mgpend(int32_t exsun, bool exsuse, int32_t infun, bool& infop, std::string& errmes);
