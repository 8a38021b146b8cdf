// Step summary and error estimate of the Runge-Kutta integrator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Writes the integrator's summary to `unitnr` (0: terminal and log), in header-array
// form when `ishar` is true. Without an integration in the run there is nothing to report.
void rk_output_interface(int32_t unitnr, bool ishar);

namespace rungekutta {
// The accuracy file of a run with an error estimate: the Solution file's name `solution`
// less ".sl4", with ".acc".
std::string accuracy_file_name(std::string_view solution);
}  // namespace rungekutta

// After a failed run: the accuracy file its end wrote takes its name, since it helps to find
// what went wrong, and the terminal names it among the files kept.
void rk_keep_accuracy_file();
