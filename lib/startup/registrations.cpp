// The end of a run, which the fatal-error exit and termination::kvstop run before the
// process ends. Linked into every program (lib/CMakeLists.txt).
#include "base/termination_callbacks.h"
#include "startup/end_of_run.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    termination::registered().end_of_run = end_of_run::finish;
    return true;
}();

}  // namespace
