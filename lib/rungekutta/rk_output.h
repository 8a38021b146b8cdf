// Step summary and error estimate of the Runge-Kutta integrator.
#pragma once

#include <cstdint>

// Writes the integrator's summary to `unitnr` (0: terminal and log), in header-array
// form when `ishar` is true. Without an integration in the run there is nothing to report.
void rk_output_interface(int32_t unitnr, bool ishar);

// After a failed run: the accuracy file its end wrote takes its name, since it helps to find
// what went wrong, and the terminal names it among the files kept.
void rk_keep_accuracy_file();
