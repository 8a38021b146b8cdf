/*
 * Stopwatch readings are taken at the start and subtracted or passed on when reporting, while the
 * per-action CPU times are touched only with rcpueachact on.
 */
#include <string>

#include "base/clock.h"
#include "base/fortran_format.h"
#include "base/kv_output.h"
#include "base/mgrun1.h"
#include "driver/run_sim_phases.h"
#include "statements/action_timing.h"

namespace run_sim {

void stopwatch::start() {
    std::string errmes(70, ' ');
    kvcpu(cpu, errmes);
    kvielaps(year, day, second, errmes);
}

float stopwatch::seconds() const {
    std::string errmes(70, ' ');
    float now = 0.0f;
    kvcpu(now, errmes);
    return now - cpu;
}

// The starting readings stay as they are, so a second report counts from the same start;
// equations() fills them in by hand instead of calling start().
void stopwatch::report(std::string_view head, std::string_view title) const {
    std::string errmes(70, ' ');
    kv_output::kv_to_out('t', 0, std::string(head), fortran_format::format_real("F12.2", seconds()), " seconds.]");
    kvrelaps(title, "", "", "", year, day, second, errmes);
}

void longest_actions(std::string_view acttp, std::string& errmes) {
    if (mgrun1::vars().rcpueachact) mgcpu1act(acttp, 0.0, -1, 0, errmes);
}

void fresh_action_times(std::string_view acttp) {
    if (!mgrun1::vars().rcpueachact) return;
    auto& a = action_timing::vars();
    // Any acttp but "bs", even "sm", clears csudcputime.
    for (float& t : (acttp == "bs" ? a.vcbscputime : a.csudcputime).store()) t = 0.0f;
}

}  // namespace run_sim
