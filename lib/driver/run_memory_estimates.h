// The run's memory estimates (mgmem1, mgmem2), made once the preliminary pass knows the
// sets: from the sizes the storage set-up has just worked out and the counts of the model
// tables with the Command file's extra statements. The memory reports of every later phase
// (mgtmem) are built on them.
#pragma once

#include <cstdint>
#include <string>

#include "driver/run_order.h"
#include "driver/run_startup_options.h"
#include "equations/storage_totals.h"
#include "model/model_report.h"

namespace run_memory {

// sizes: as mgapr2 returned them; totals: as mgapr3 returned them (all 0 in a run without
// equations); newterr_dim: the length of the Newton error vector. The levels count, the
// subtotal capacity and the number of multi-step calculations are read from the solution
// storage, so the caller sets them first.
void estimate(const run_startup::model_start& m, const run_order::state& s, const mgapr2_sizes& sizes,
              const storage_totals& totals, int32_t newterr_dim, std::string& errmes);

}  // namespace run_memory
