/*
 * Cleans up the run's files before calling kvstop, which does not return.
 */
#include "stepsolve/run_without_results.h"

#include "base/run_cleanup.h"
#include "base/termination.h"

namespace stepsolve {

void end_run_without_results() {
    run_cleanup::undo_run();
    termination::kvstop(" ");
}

}  // namespace stepsolve
