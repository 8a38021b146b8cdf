/*
 * Reads the CPU clock through kvcpu, and prints timing lines whose opening bracket must come with
 * the text in what.
 */
#include "stepsolve/step_clock.h"

#include "base/clock.h"
#include "base/fortran_format.h"
#include "base/kv_output.h"

namespace stepsolve {

float cpu_seconds(std::string& errmes) {
    float t = 0.0f;
    kvcpu(t, errmes);
    return t;
}

void cpu_line(std::string_view what, float seconds) {
    kv_output::say(what, fortran_format::format_real("F12.2", seconds), " seconds.]");
}

}  // namespace stepsolve
