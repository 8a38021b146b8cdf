// Opening a file by name on a pool unit, rewinding it, and the explanation of an
// input-output status number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Opens `fname` on `unit` by `status` ("old", "new", "wro", "nwk") and `ftype` ("header",
// "formatted", "unformatted", "print"); `openok` false after the failure has been explained.
void opsfpn(int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
            int32_t dsrecl, int32_t& acrecl, bool& openok, std::string& errmes);
// opsfpn without a record length.
void opflpn(int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
            bool& openok, std::string& errmes);

// Rewinds the unit; a failure is reported and returned in errmes.
void kvrew(int32_t un, std::string& errmes);

// Prints the input-output layer's explanation of a status number.
void kvtios(int32_t iostat);
