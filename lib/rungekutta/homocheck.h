// The check after a homogeneity simulation: the expected result of every component (the
// 1 per cent shock where the variable's class moves, 0 where it does not), its metric
// against the simulated result, the terminal report and the Homogeneity Report file.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rungekutta/header_sets.h"

namespace homocheck {

inline constexpr float simshockpercent = 1.0f;
// A component is bad when its metric exceeds this. Not 0: single-precision rounding alone
// leaves metrics of a few units in the last place (up to 6.0E-07 measured on the homogeneous
// models here, nominal and real), and with 0 no homogeneous model could succeed.
inline constexpr float homotol = 1.0e-5f;

// One variable of the model in variable order.
struct variable {
    std::string name;
    char vcstat = 'c';
    char vpq = 'u';
    char type = 'p';  // 'p' percentage change, 'c' change
    int32_t vclev = 0;
    std::string vclevc;
    int32_t ncp = 0;
    std::vector<header_sets::argument> args;  // the argument sets, the dimensions of its detail header
};

struct result {
    std::vector<float> expected;   // per component position of the in-system variables
    std::vector<float> metric;
    std::vector<bool> tested;      // per variable
    std::vector<int32_t> first;    // per variable: its first position, 0 when not in the system
    int32_t ntested = 0;
    std::vector<std::string> unclassified, without_levels;
};

float calcmetric(float expected, float simulated);
std::string shortenvarname(const std::string& name);

// Expected results and metrics. prelev holds the pre-simulation levels of every in-system
// variable with a levels coefficient or literal (vclev not 0), in variable order.
result compute(char homogeneity, const std::vector<variable>& vars, std::span<const float> endsol,
               std::span<const float> prelev);

// The whole check; component_text(vcno, cmpno) names a component as name("e1","e2").
// The report file of a homogeneity simulation ('n' nominal, 'r' real) beside the Solution
// file `solution` (its suffix, when it has the default one, dropped).
std::string report_file_name(std::string_view solution, char homogeneity);

void mgthsim(char homogeneity, const std::vector<variable>& vars, std::span<const float> endsol,
             std::span<const float> prelev, const std::function<std::string(int32_t, int32_t)>& component_text,
             const std::string& report_file, std::string& errmes);

}  // namespace homocheck
