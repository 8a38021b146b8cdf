// The memory report of the step solve, which the gathering of the nonzero store (lib/equations)
// gives when it runs short. Linked into every program (lib/CMakeLists.txt).
#include <span>
#include <string>

#include "equations/lhs_gather.h"
#include "equations/store_sizes.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/memory_report.h"

namespace {

void report_memory(bool autacc, int32_t nsint, bool pgdsim, bool svef, bool use48, std::span<int32_t>,
                   std::string& errmes) {
    const auto& store = mgmnz::vars();
    const auto& big = mgnzbg::vars();
    mgtmem_args a;
    a.autacc = autacc;
    a.nsint = nsint;
    a.pgdsim = pgdsim;
    a.svef = svef;
    a.mmnz = store.mmnz;
    a.mmnz1 = store.mmnz1;
    a.mmnz2 = store.mmnz2;
    a.mmnzbig = big.mmnzbig;
    a.mmnz1big = big.mmnz1big;
    a.mmnz2big = big.mmnz2big;
    a.use48 = use48;
    a.lhsnzbig = big.lhsnzbig;
    mgtmem(a, errmes);
}

[[maybe_unused]] const bool registered = [] {
    lhs_gather::register_memory_report(report_memory);
    return true;
}();

}  // namespace
