// Manual references at the end of messages. Until the table of manual sections exists,
// a reference is the caller's old-style text (such as "[See section 7.4 of KVD-9.]"),
// laid out in one or two lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvmanref {

// Prints the reference `manrefid`: the old-style text `oldmess` after two blanks, broken
// at a blank into a second line (after three blanks) when it passes 79 columns.
void manreftt(std::string_view manrefid, std::string_view oldmess, std::string& errmes);

// Lays the reference out into manrefmess1 and manrefmess2 (their sizes are their lengths
// and must hold reqmaxll characters) for lines of at most reqmaxll columns (0: 79;
// otherwise 48 to 79), with left margins lhmargin1 and lhmargin2; the lengths are the
// trimmed lengths, at least 1. A text that does not fit in two lines is an error.
void manrefr2l(std::string_view manrefid, std::string_view oldmess, int32_t reqmaxll, int32_t lhmargin1,
               std::string& manrefmess1, int32_t& lenmanrefmess1, int32_t lhmargin2,
               std::string& manrefmess2, int32_t& lenmanrefmess2, std::string& errmes);

}  // namespace kvmanref
