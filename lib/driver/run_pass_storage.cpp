// The storage set-up at the end of the preliminary pass, as far as a run without
// simulation storage needs it: the sets are known, so every coefficient gets its sizes.
#include <algorithm>

#include "driver/run_pass_phases.h"
#include "model/coefficient_memory.h"
#include "model/model_report.h"
#include "model/string_store.h"

namespace run_passes {

void storage_setup(const run_order::state& s, std::string& errmes) {
    bool didpre = false;
    mgapr1(true, didpre, errmes);
    mgapr2_sizes sizes;
    mgapr2("mg", s.config.pgdoeq, s.config.pgdsim, sizes, errmes);
    // The memory modes of data jobs allocate each coefficient just before its first use.
    const auto& modes = mgbas1::modes();
    if (!modes.datamaniplowmem && !modes.datamanipminmem) mgalanpc(errmes);
    pvinc4::allchcsmem("d", std::max<int64_t>(pvinc4::vars().tpchcsmem, 1), errmes);
}

}  // namespace run_passes
