// The list of the condensed system's variables (action "c": status "c") or of the condensed
// and backsolved ones ("b": status "c" or "b"), names and component counts in variable order
// (mgcvc). The list must reach the count the model tables expect.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/column.h"

void mgcvc(std::string_view action, int32_t numvc, const mrmgcom1::column<std::string>& vcnam,
           const mrmgcom1::column<int32_t>& ncp, const mrmgcom1::column<std::string>& vcstat, int32_t numcvc,
           mrmgcom1::column<std::string>& cvcnam, mrmgcom1::column<int32_t>& cvcncp, std::string& errmes);
