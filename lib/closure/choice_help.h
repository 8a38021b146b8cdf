// The help of the command loop in which a user lists the variables chosen for a
// set (chhlp):
// "?" alone gives the table of commands, "?" followed by command letters the
// detailed help of each. bname describes the source set, sname the set being
// chosen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

void chhlp(std::string_view line, int32_t startp, std::string_view bname, std::string_view sname, int32_t mmcomm,
           const std::vector<std::string>& legcom, std::string& errmes);
