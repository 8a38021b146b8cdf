// The description of the condensed system's variables and equation blocks in the Equations
// and Solution files, taken from the model tables of mrmgcom1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// action "c": the variables of status "c"; "b": those of status "b" or "c", with their
// statuses (VCST) and value/price/quantity types (VPQT). With ignorepostsimsets the argument
// sets are numbered among the sets outside the post-simulation part (0 for one inside it).
void mgwcva(std::string_view action, int32_t lunit, std::string_view writetype, bool ignorepostsimsets,
            std::string& errmes);

// The equation blocks of status "c" with their sizes neq.
void mgwcei(int32_t lunit, std::string_view writetype, bool ignorepostsimsets, std::string& errmes);
