// Before the updates of a step: every file the step writes is named, and for the final
// updated version (slot 2) the updated header-array files are created anew, empty, except
// those that TRANSFER statements have already copied headers to (flntru > 0).
#pragma once

#include <cstdint>
#include <string>

#include "runfiles/data_files.h"
#include "tables/mrmgcom1.h"

// wrfsno is the slot the step writes (2 to 9).
void mgocuf(mrmgcom1::variables& t, const data_files::unit_state& u, int32_t wrfsno, const data_files::run_settings& s,
            std::string& errmes);
