#include "rungekutta/rk_output.h"

// No integrator exists in this build, so no run has a summary to write.
void rk_output_interface(int32_t /*unitnr*/, bool /*ishar*/) {}
