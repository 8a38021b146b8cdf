// The write style of a simulation's unformatted files: "ha" (header-array file) or "4b"
// (sequential tag and block records), recorded in header XXWT and recognised from it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// action "wr": writes XXWT holding thisfilewritetype at the current position ("ha" form;
// a "4b" file carries no XXWT and reads back as "4b"); the style is checked after the
// write. action "rd": the style of the file on thisunit (2 characters) from XXWT among its
// first six headers, "4b" without it; the unit is left at the start of the file.
void kvflwt(std::string_view action, int32_t thisunit, std::string& thisfilewritetype, std::string& errmes);
