// Swap statements: the components named on the left, all of one type (exogenous 'x' or
// endogenous 'n'), take the other type, and those named on the right, all of that other
// type, take the left's type. Each swap is checked against the closure as the earlier
// statements left it and applied at once; a swap that fails a check ends the run.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "closure/variable_table.h"

// One side of a swap: the variable as written (a levels name too, with the table's levok)
// and its components comps(1..ncmp), or the whole variable when ncmp is -1.
struct swap_side {
    std::string_view vname;
    std::span<const int32_t> comps;
    int32_t ncmp = -1;
};

// Component k of variable v has state subset(sksset + colbf(v) + k). The counts exog and
// endog are kept up to date. cmdnum and cmdpos show the statement on refusal. Only for
// closures from a Command file.
void encksw(const swap_side& left, const swap_side& right, const closure_tables::variable_table& table,
            std::span<int32_t> endog, std::span<int32_t> exog, std::string& subset, int32_t sksset, int32_t cmdnum,
            int32_t cmdpos, std::string& errmes);

// Gives the components comp(1..ncmp) (all ncomp when ncmp is -1) of one variable the state
// `type` in env(skenv + colbf + k), moving them between the counts exog and endog; the
// previous states are not looked at.
void enchvc(char type, std::span<const int32_t> comp, int32_t ncmp, int32_t ncomp, int32_t colbf, std::string& env,
            int32_t skenv, int32_t& exog, int32_t& endog, std::string& errmes);
