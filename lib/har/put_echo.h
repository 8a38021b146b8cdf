// The echo setting as the put and get routines read it.
#pragma once

#include <string_view>

namespace put_echo {

// The echo setting is "on" or "local".
bool echo_on();

// The header is one of the bookkeeping headers (name beginning "XX", letter case ignored),
// which the matrix routines never echo.
bool is_bookkeeping(std::string_view header);

}  // namespace put_echo
