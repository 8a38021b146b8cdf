// One subtotal as the subtotals work file holds it: its number, description and component
// pointer list over the condensed variables.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace equations {

// Reads subtotal k at the current position of sbtun: its description into sbtdes (cut or
// blank-filled to its length), its counts (numcvc) into sbcomp and its list into sblist, the
// list's length into tsubli. A number other than k or blocks of other lengths end the run.
void read_subtotal(int32_t sbtun, int32_t k, int32_t numcvc, std::string& sbtdes, std::span<int32_t> sbcomp,
                   std::span<int32_t> sblist, int32_t& tsubli, std::string& errmes);

}  // namespace equations
