// The Condensation Information file: every equation and variable with its size and its
// fate in the condensation, the sizes of the condensed system, and the matching of the
// condensed variables to the condensed equations by name, ending (when everything
// matched) in a closure that can be pasted into a Command file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Writes the whole file named cdifil in one call. The variables' and equations' names,
// component counts, row counts and statuses are the model's tables (1..numvc, 1..numeq,
// capacities mmnvc and mmneq); the labels, coefficients and complementarities are read
// from the run's tables.
void mgcnsi(std::string_view cdifil, int32_t mmnvc, int32_t numvc, std::span<const std::string> vcnam,
            std::span<const int32_t> ncp, std::span<const std::string> vcstat, int32_t mmneq, int32_t numeq,
            std::span<const std::string> eqnam, std::span<const int32_t> neq, std::span<const std::string> eqstat,
            std::string& errmes);

namespace condensation_information {

// The small writing routines of the file; each returns false when errmes begins with "E".
bool canwrite(std::string_view string, int32_t unit, std::string& errmes);
bool blankline(int32_t unit, std::string& errmes);
bool mkupper(std::string_view instr, std::string& outstr, std::string& errmes);
// "(1x" then ",A" per "A" and ",I<w>" per "I" of the pattern, then ")".
bool mkfmt(std::string_view instr, std::string& outstr, int32_t w, std::string& errmes);
// Removes "E_$" (names of at least 4 significant characters) or else "E_" (at least 3).
void trunceq(std::string& eqnam);

}  // namespace condensation_information
