// A servant run that fails tells its master (the "IsSlave" hook of the fatal-error exit).
// Linked into every program (lib/CMakeLists.txt).
#include "base/termination_callbacks.h"
#include "multistep/mslave.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    termination::registered().servant_failed = [](std::string& errmes) { mgcmsf("fatal", errmes); };
    return true;
}();

}  // namespace
