// Which sets an object's arguments range over, how large they are, and which part of the
// object each argument of a READ, WRITE or DISPLAY table selects.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tables/lengths.h"

namespace pvinc5 {

using fifteen = std::array<int32_t, 15>;
using seven = std::array<int32_t, lengths::mmind>;

// csvctp "cs" or "vc": nind and the argument sets in order, 0 beyond.
void getfullargsetno(std::string_view csvctp, int32_t csvcno, int32_t& nind, fifteen& fullargsetno,
                     std::string& errmes);
// The sizes of the argument sets, 1 beyond (so the product is the number of components).
void getsizesarray(std::string_view csvctp, int32_t csvcno, fifteen& sizesarray, std::string& errmes);
// For table thistableno of kind actp ("rd", "wr", "ds"): per argument the set and the
// element within it (0 the whole set); single elements come back numbered within the
// object's own argument set.
void getrwdseteltargno(std::string_view actp, std::string_view csvctp, int32_t thistableno, seven& argsetno,
                       seven& argeltno, std::string& errmes);

}  // namespace pvinc5
