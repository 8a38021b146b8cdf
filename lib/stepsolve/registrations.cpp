// The memory report of the step solve, which the gathering of the nonzero store (lib/equations)
// gives when it runs short. Linked into every program (lib/CMakeLists.txt).
#include <span>
#include <string>

#include "equations/equations_file_step.h"
#include "equations/lhs_gather.h"
#include "stepsolve/homogeneity_test_step.h"
#include "stepsolve/memory_report.h"

namespace {

void report_memory(bool autacc, int32_t nsint, bool pgdsim, bool svef, bool use48, std::span<int32_t>,
                   std::string& errmes) {
    mgtmem_of_store(autacc, nsint, pgdsim, svef, use48, errmes);
}

[[maybe_unused]] const bool registered = [] {
    lhs_gather::register_memory_report(report_memory);
    // The homogeneity test reads the sorted store and the run's tables itself.
    equations_file::mghomot() = [](int32_t, int32_t, std::span<const float>, std::span<const int32_t>,
                                   std::span<const int32_t>, std::string_view prognv,
                                   std::string& errmes) { homogeneity_test_of_first_step(prognv, errmes); };
    return true;
}();

}  // namespace
