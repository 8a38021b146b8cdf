// Component pointer lists (a count per variable: 0 none, the variable's size all, otherwise the
// component numbers in the list, variable after variable), the shocked components of the
// condensed variables as the readers of shock values walk them, and the refusal of a
// percentage-change shock that would take a levels value below zero.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct shocked_variables {
    std::span<const std::string> vnam;  // names of the condensed variables
    std::span<const int32_t> ncomp;     // components of each
    std::span<const int32_t> shkcmp;    // shocked components of each
    std::span<const int32_t> shlst;     // component numbers of the partly shocked variables, in order
    std::string_view cvctp;             // type of each: "p" percentage change, "c" change, "n"
};

namespace shocked_components {

// The component numbers (from 1) that a pointer list (counts, list) chooses of variable v (from
// 0), which has `size` components; list_at, the variable's first entry in list (from 0), moves
// past its entries. A list that does not fit the variables ends the run.
std::vector<int32_t> pointer_list_components(std::span<const int32_t> counts, std::span<const int32_t> list,
                                             std::size_t v, int32_t size, std::size_t& list_at, std::string& errmes);

// A shock below -100 to a percentage-change variable takes its levels value below zero: the
// run ends (ordinary error, caller named) with a message naming the component. A shock of
// exactly -100 is allowed (the level ends at zero).
void refuse_levels_below_zero(std::string_view caller, char type, std::string_view variable, int32_t component,
                              float value, std::string& errmes);

}  // namespace shocked_components
