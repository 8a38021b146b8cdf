// Shocks given in levels form (final_level, change, percent_change) or as the percentage change
// of an ad valorem rate ("rate%", the variable being the rate's power) turned into shocks in the
// variable's own units, from the levels values the model holds before the simulation.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class levels_kind : char { final_level = 'l', change = 'c', percent_change = 'p', rate = 'r' };

// The variable of one statement.
struct levels_statement {
    std::string_view variable;  // the condensed variable's name
    char vartype = 'p';         // "p" percentage change, "c" change
    std::string_view levels_name;  // its levels name (cvclvn), blank for none
    levels_kind kind = levels_kind::final_level;
};

// The levels values of every component of the variable named s.variable (a coefficient's
// current values, or one ORIG_LEVEL constant for all), found among all the model's variables;
// vcno returns its number. No levels values end the run with the statement's form named.
std::vector<double> levels_before_simulation(const levels_statement& s, int32_t ncomp, int32_t& vcno,
                                             std::string& errmes);

// values(k), given for component comps(k), becomes the shock in the variable's units.
// earlier(k), when present, is the shock the component already has from an earlier statement:
// the level is moved by it first. A percentage-change result of -100 or less is refused.
void convert_levels_form(const levels_statement& s, int32_t vcno, std::span<const double> levels,
                         std::span<const int32_t> comps, std::span<const std::optional<float>> earlier,
                         std::span<float> values, std::string& errmes);
