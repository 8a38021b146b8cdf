// The range restrictions of a coefficient as the table file's CSRT text holds them: from
// position p > 0 one restriction, from -p for p < 0 two; each is a two-letter operator
// ("GE", "GT", "LE" or "LT") and the text of its bound, which ends where the next operator
// ("L" or "G") begins or where the text ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace range_restrictions {

struct restriction {
    std::string op;
    std::string bound;
};

std::vector<restriction> of(int32_t p);

// True when every restriction from p has one of the four operators and a bound that reads
// as a real number.
bool well_formed(int32_t p);

}  // namespace range_restrictions
