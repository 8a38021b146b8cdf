// Closure presetting without complementarities.
#include "complementarity/closure_presetting.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/kv_callinfo.h"

void mgcpbc(std::span<int32_t> excmp, std::span<int32_t> endcmp, int32_t dsset, int32_t sksset, std::string& subset,
            bool, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCPBC"};
    kv_callinfo::call_frame frame(name);
    tstlei(dsset, static_cast<int32_t>(subset.size()), "E 1 120", errmes);
    std::fill(subset.begin() + std::clamp(sksset, 0, dsset), subset.begin() + dsset, 'u');
    std::fill(excmp.begin(), excmp.end(), 0);
    std::fill(endcmp.begin(), endcmp.end(), 0);
}
