// The Butcher tables of the Runge-Kutta methods, by their Command-file keyword.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace rungekutta {

// One method's table: rows 1..neval hold c(i) in column 1 and a(i,j) in column j+1; row
// neval+1 the weights b(j) in columns 2..neval+1; row neval+2 (error-estimate methods
// only) the second weights. Stored column-major, 1-based through at().
struct butcher_table {
    int32_t neval = 0;
    int32_t order = 0;
    bool haserrorestimate = false;
    bool firstsamelast = false;
    int32_t rows = 0;
    int32_t cols = 0;
    std::vector<double> values;

    double at(int32_t i, int32_t j) const {
        return values[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(i - 1)];
    }
    double& at(int32_t i, int32_t j) {
        return values[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(i - 1)];
    }
};

// The keywords in the order they are matched.
inline constexpr std::string_view method_keywords[] = {"RK2",     "RK4",     "RK6",     "BoSha32",
                                                       "DoPri54", "TsiPa54", "TsiPa87", "Gragg246"};

// The table of a keyword (compared without regard to case); false when it is not one.
bool make_butcher_table(std::string_view keyword, butcher_table& table);

}  // namespace rungekutta
