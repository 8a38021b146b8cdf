// Step summary and error estimate of the Runge-Kutta integrator.
#pragma once

#include <cstdint>

// Writes the integrator's summary to `unitnr` (0: terminal and log), in header-array
// form when `ishar` is true. Without an integration in the run there is nothing to report.
void rk_output_interface(int32_t unitnr, bool ishar);
