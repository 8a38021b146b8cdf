// What the token readers and the text rebuilder share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "extra/token_records.h"

namespace token_reading {

// Stops the run as an internal error of `caller` with `text`.
[[noreturn]] void stop(std::string_view caller, std::string_view text, std::string& errmes);

// Record `position` of the store: from the file on unit, or from the array of dim records.
// A position outside the array stops the run.
std::string fetch(std::string_view caller, int32_t unit, int32_t dim, const token_records::records& array,
                  int32_t position, std::string& errmes);

}  // namespace token_reading
