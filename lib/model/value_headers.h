// The header of a coefficient's values in the files of coefficient values (SLC, CVL, UDC and
// AVC files): the coefficient's number in four digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace value_headers {

// "0001" to "9999" for coefficient csno. A coefficient numbered past 9999 has no such header:
// a line names it and the limit, then the run ends as the user's error for routine `caller`.
std::string four_digits(int32_t csno, std::string_view caller);

}  // namespace value_headers
