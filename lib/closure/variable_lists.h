// Choosing from a line of variables typed at the terminal: plain names, argument-set
// patterns such as (WARE,ZONE) that stand for every variable with exactly those argument
// sets, and names with arguments such as xflow(WARE,"east") (chasl); and the choice of
// whole variables by their argument sets (chsvs).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "closure/choice_marking.h"

// Chooses from each item of line, from position startp on: all components (which 'a') or,
// for a plain name with which 's', the components then asked for. Patterns and arguments
// need which 'a' and the marking's set information (ssinav: subsets too); at most mmarg
// (15) arguments. A refused item ends the run outside recovery mode; in it, the item is
// passed over (a syntax error passes over the rest of the line).
void chasl(std::string_view line, int32_t startp, const terminal_choice::marking& m, char which,
           const terminal_choice::component_work& work, bool ssinav, int32_t mmarg,
           terminal_choice::choice_order& order, std::string& errmes);

// Chooses whole every variable with components in the big set (bgcomp) whose argument
// sets are exactly arg(1..narg), in order (narg 0: the macro variables); nfound of them.
// None found is said.
void chsvs(const terminal_choice::marking& m, int32_t narg, std::span<const int32_t> arg, int32_t& nfound,
           terminal_choice::choice_order& order, std::string& errmes);
