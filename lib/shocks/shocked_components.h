// The shocked components of the condensed variables as the readers of shock values walk them:
// a component pointer list (a count per variable: 0 none, the variable's size all, otherwise
// the component numbers in the list, variable after variable), and the refusal of a
// percentage-change shock that would take a levels value to zero or below.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct shocked_variables {
    std::span<const std::string> vnam;  // names of the condensed variables
    std::span<const int32_t> ncomp;     // components of each
    std::span<const int32_t> shkcmp;    // shocked components of each
    std::span<const int32_t> shlst;     // component numbers of the partly shocked variables, in order
    std::string_view cvctp;             // type of each: "p" percentage change, "c" change, "n"
};

namespace shocked_components {

// Component numbers (from 1) of the shocked components of variable v (from 0); list_start is
// the position (from 0) in shlst of the variable's first entry, moved past its entries.
void components_of(const shocked_variables& s, int32_t v, int32_t& list_start, std::span<int32_t> components,
                   std::string& errmes);

// A shock of -100 or less to a percentage-change variable leaves its levels value at zero or
// below: the run ends (ordinary error, caller named) with a message naming the component.
void refuse_levels_to_zero(std::string_view caller, char type, std::string_view variable, int32_t component,
                           float value, std::string& errmes);

}  // namespace shocked_components
