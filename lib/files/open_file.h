// Opening a file by name on a pool unit: the status and type words, the conversion of a
// binary file of the other record convention, the creation information of an existing
// file, and the explanation of a failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/positioning.h"

// Opens `fname` on `unit` by `status` ("old", "new", "wro", "nwk") and `ftype` ("header",
// "formatted", "unformatted", "print"); `openok` false after the failure has been explained.
void opsfpn(int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
            int32_t dsrecl, int32_t& acrecl, bool& openok, std::string& errmes);
// Why a binary file in the other compiler family's record convention was refused (reason 22
// of /oseq/): it must be converted before the program can read it.
void explain_other_convention();
// opsfpn without a record length.
void opflpn(int32_t unit, std::string_view fname, std::string_view status, std::string_view ftype,
            bool& openok, std::string& errmes);
