// The length of the next step of a complementarity model's approximate run (mgcprs): a step in
// which a state changed is redone, shortened to end just past the first crossing, lengthened a
// little when the shortened step showed no change; otherwise the run moves on by one ordinary
// step. Reads and writes cplog2, cplog3, cplog7, cpdbl1, cpdbl2 and cpdbl3.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace complementarity {

// A step whose redos never show the state change again would be redone for ever; after this
// many redos of one step the run ends with an error.
constexpr int32_t max_redos_of_a_step = 1000;

struct redo_args {
    float cpslmf = 0.005f;        // smallest fraction of a step that a redone step keeps
    bool strhs = false;           // right-hand sides are stored on a work file
    int32_t strhnz = 0;           // in and out: their number
    int32_t lfnowr = 0;           // in and out: 0 when the accurate run is skipped and a step is redone
    std::function<void()> rewind_rhs;  // rewinds that work file
};

void mgcprs(redo_args& a, std::string& errmes);

}  // namespace complementarity
