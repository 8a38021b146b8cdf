// Debug switches 131 and 133 after the updates of a step of the approximate run: the
// cumulative solution of the calculation and its first subtotal shown, and compared.
#include <span>
#include <string>

#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "driver/run_sim_complementarity.h"
#include "driver/run_sim_phases.h"
#include "model/solution_storage.h"
#include "model/solution_swap.h"
#include "textdata/array_output.h"

namespace run_sim_complementarity {

void approximate_step_dumps() {
    if (!mgdebg::is_on(131) && !mgdebg::is_on(133)) return;
    std::string errmes(70, ' ');
    auto& p = pvinc5::sol();
    int32_t count = 0;
    pvinc5::mgarmstsol(true, count, mgdebg::debg(123), errmes);
    run_sim::stop_on_error(errmes);
    const int32_t kmstsl = mgrun1::counters().kmstsl;
    const auto slot = [&p, kmstsl](int32_t k) {
        return std::span<const float>(&p.mstsol_at(1, k, kmstsl), static_cast<std::size_t>(p.tbcol));
    };
    const bool subtotals = p.nsubto > 0;
    if (mgdebg::is_on(131)) {
        kv_output::say("Cumulative solution, after this step.");
        kvtoar('t', 0, slot(1), 1, p.tbcol, 1, errmes);
        if (subtotals) {
            kv_output::say("Subtotal number 1, after this step.");
            kvtoar('t', 0, slot(2), 1, p.tbcol, 1, errmes);
        }
    }
    bool differ = false;
    if (mgdebg::is_on(133) && subtotals) {
        const std::span<const float> cum = slot(1), first = slot(2);
        for (int32_t i = 1; i <= p.tbcol; ++i) {
            if (cum[static_cast<std::size_t>(i - 1)] == first[static_cast<std::size_t>(i - 1)]) continue;
            kv_output::say(m_str::str("Cum and subtotal 1 differ in position ") + m_str::str_from_int(i));
            differ = true;
        }
    }
    pvinc5::mgwdmstsol(p.dim1_mstsol, mgdebg::debg(123), errmes);
    run_sim::stop_on_error(errmes);
    if (differ) termination::error_stop("REVERI", "E-cum and subtotal 1 different", termination::internal_error);
}

}  // namespace run_sim_complementarity
