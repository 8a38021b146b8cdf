// Fatal paths checked one after another in one test: each starts from the run-wide
// settings of a fresh run, so that an earlier internal error does not change its exit.
#pragma once

#include "base/fatal_capture.h"
#include "base/termination_types.h"
#include "startup/kvbas1_variables.h"
#include "startup/run_control.h"

namespace fresh_run {

template <class F>
fatal_capture::outcome run(F&& f) {
    run_control::flags().reset();
    kvbas1_variables::vars().reset();
    termination_types::registers().reset();
    return fatal_capture::run(f);
}

}  // namespace fresh_run
