// The question-and-answer dialogues that choose components at the terminal: all
// components of one or a few named variables (chfew), variable by variable all, some or
// none (chsome), and their pieces: the component numbers of one variable (chgcn) and
// which components of a variable are eligible (avlc).
//
// The marking of chfew and chsome marks chosen components "y" in the subset, only where
// the big set holds "y" (chkbig), as the menu of chss sets it up.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "closure/choice_marking.h"

// All components of numcho variables (0: asks how many) named one per line. doneok false
// (after saying why) when a name is refused, chooses nothing new or repeats a variable;
// outside recovery mode that ends the run.
void chfew(const terminal_choice::marking& m, int32_t numcho, terminal_choice::choice_order& order, bool& doneok,
           std::string& errmes);

// For each variable with components in the big set: all, some (then which), none, or
// which are eligible. origli(1..totino) is the big set's pointer list.
void chsome(const terminal_choice::marking& m, std::span<const int32_t> origli, int32_t totino,
            const terminal_choice::component_work& work, bool& doneok, std::string& errmes);

// Asks how many components of vname (1..ncomp0) are to be set desc, then which; they go to
// work.comps(skcomp+1..skcomp+ncmp). doneok false when the numbers were refused.
void chgcn(std::string_view vname, int32_t ncomp0, std::string_view desc, const terminal_choice::component_work& work,
           int32_t llinew, int32_t& ncmp, bool& doneok, std::string& errmes);

// Says how many components of variable `wanted` the list (comp, list(1..totlis)) holds
// and, when not all, which: its entries from list(nlistu+1) on.
void avlc(std::string_view desc, const closure_tables::variable_table& table, int32_t wanted,
          std::span<const int32_t> comp, int32_t totlis, std::span<const int32_t> list, int32_t nlistu, int32_t llinew,
          std::string& errmes);
