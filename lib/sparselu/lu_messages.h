// The formatted records that the LU routines write on the units their control arrays name:
// LP for errors, MP for diagnostics (both 0 by default, so nothing is written).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/fortran_format.h"

namespace lu_messages {

// The items by the format, one line per record, on the unit when it is positive and
// connected; a failure to write is not reported.
void write(int32_t unit, std::string_view format, const std::vector<fortran_format::item>& items);

// The lines (terminal and log) before the store routines stop because the store they need
// would pass the 32-bit range, with the manual reference.
void store_length_overflow(std::string& errmes);

}  // namespace lu_messages
