// Laying out reports: a text placed in a fixed-width field (shortened with ".." when too
// long), and printed lists of whole numbers with runs compressed to ranges ("1-5, 7").
// The line being built belongs to the caller, who passes it in with its fill level.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Places incs in outcs (its size is the width): posch "l", "c" or "r" when it fits; when
// it does not, posellipsis puts ".." left ("l"), right ("r"), in the centre ("c"), or
// before the decimal part ("d"); any other letter leaves outcs as it was.
void kvptcs2(std::string_view posch, std::string_view incs, std::string& outcs, std::string_view posellipsis,
             std::string& errmes);
// kvptcs2 with the ellipsis on the right.
void kvptcs(std::string_view posch, std::string_view incs, std::string& outcs, std::string& errmes);

// Appends a number >= 0 to line at position width - chleft + 1; which = 1 puts ", " first
// on a line that is not empty. isroom false when it did not fit (one position always stays free).
void prnumc(int32_t number, int32_t which, int32_t width, int32_t& chleft, std::string& line, bool& isroom,
            std::string& errmes);
// Appends the range "num1 - num2" the same way.
void prdshc(int32_t num1, int32_t num2, int32_t width, int32_t& chleft, std::string& line, bool& isroom,
            std::string& errmes);

// Appends the run rngst (or rngst-rngend) to line, curend characters already used of
// actwid; a full line is written to unit lunit (0: terminal and log) and restarted; with
// mustpr the line is then written and emptied.
void kvlspr(int32_t lunit, std::string& line, int32_t actwid, int32_t& curend, int32_t rngst, int32_t rngend,
            bool mustpr, std::string& errmes);
// Feeds one number `next` of a rising list (isnew true), or closes the list (isnew false);
// islast, last, rngst and curend carry the open run between calls.
void kvlstc(int32_t lunit, int32_t llwid, std::string& line, bool isnew, int32_t next, bool& islast,
            int32_t& last, int32_t& rngst, int32_t& curend, std::string& errmes);
