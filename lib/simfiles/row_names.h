// Names of the rows of the condensed LHS for messages.
#pragma once

#include <cstdint>
#include <string>

// The text naming row eqnum of the condensed LHS: the name of its equation block with the
// elements of the row in parentheses (elements of sets with known names quoted), the blocks
// of status "c" taking their rows one after another, the first argument running fastest.
// Least form: the tables are the run's own (mrmgcom1, pvinc3); without equation blocks the
// text is "number " and the row number. A row beyond the last block ends the run.
void kveqn0(int32_t eqnum, std::string& chr, int32_t& lchar, std::string& errmes);
