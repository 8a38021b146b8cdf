// The power program: V = U^3 in changes and Y = X^3 in percentage changes, read from and
// updated in one header-array file. Every multi-step method's result can be worked out by
// hand.
#include "driver/run_startup_program.h"
#include "models/power/program.h"

int main() { run_startup::run_program(power::description("power")); }
