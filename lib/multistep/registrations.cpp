// A servant run that fails tells its master (the "IsSlave" hook of the fatal-error exit); a
// master that fails ends the servants it started.
// Linked into every program (lib/CMakeLists.txt).
#include "base/termination_callbacks.h"
#include "multistep/mslave.h"
#include "multistep/servant_wait.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    termination::registered().servant_failed = [](std::string& errmes) { mgcmsf("fatal", errmes); };
    termination::registered().master_failed = [] { servant_wait::end_servants_of_failed_master(); };
    return true;
}();

}  // namespace
