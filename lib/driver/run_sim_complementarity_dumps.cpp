// Debug switches 131 and 133 after the updates of a step of the approximate run: the
// cumulative solution of the calculation and its first subtotal shown, and compared; debug
// switch 132 shows them once the approximate run has ended.
#include <span>
#include <string>
#include <string_view>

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

namespace {

// Column k (1 the cumulative solution, 2 the first subtotal) of calculation kmstsl.
std::span<const float> slot(int32_t k, int32_t kmstsl) {
    auto& p = pvinc5::sol();
    return std::span<const float>(&p.mstsol_at(1, k, kmstsl), static_cast<std::size_t>(p.tbcol));
}

void show(std::string_view when, int32_t kmstsl, std::string& errmes) {
    const auto& p = pvinc5::sol();
    kv_output::say(m_str::str("Cumulative solution, ") + std::string(when) + ".");
    kvtoar('t', 0, slot(1, kmstsl), 1, p.tbcol, 1, errmes);
    if (p.nsubto <= 0) return;
    kv_output::say(m_str::str("Subtotal number 1, ") + std::string(when) + ".");
    kvtoar('t', 0, slot(2, kmstsl), 1, p.tbcol, 1, errmes);
}

}  // namespace

void approximate_run_dump() {
    if (!mgdebg::is_on(132)) return;
    std::string errmes(70, ' ');
    int32_t count = 0;
    pvinc5::mgarmstsol(true, count, mgdebg::debg(123), errmes);
    run_sim::stop_on_error(errmes);
    show("after approx run", 1, errmes);  // the approximate run makes one calculation
    pvinc5::mgwdmstsol(pvinc5::sol().tbcol, mgdebg::debg(123), errmes);
    run_sim::stop_on_error(errmes);
}

void approximate_step_dumps() {
    if (!mgdebg::is_on(131) && !mgdebg::is_on(133)) return;
    std::string errmes(70, ' ');
    auto& p = pvinc5::sol();
    int32_t count = 0;
    pvinc5::mgarmstsol(true, count, mgdebg::debg(123), errmes);
    run_sim::stop_on_error(errmes);
    const int32_t kmstsl = mgrun1::counters().kmstsl;
    const bool subtotals = p.nsubto > 0;
    if (mgdebg::is_on(131)) show("after this step", kmstsl, errmes);
    bool differ = false;
    if (mgdebg::is_on(133) && subtotals) {
        const std::span<const float> cum = slot(1, kmstsl), first = slot(2, kmstsl);
        for (int32_t i = 1; i <= p.tbcol; ++i) {
            if (cum[static_cast<std::size_t>(i - 1)] == first[static_cast<std::size_t>(i - 1)]) continue;
            kv_output::say(m_str::str("Cum and subtotal 1 differ in position ") + m_str::str_from_int(i));
            differ = true;
        }
    }
    pvinc5::mgwdmstsol(p.tbcol, mgdebg::debg(123), errmes);
    run_sim::stop_on_error(errmes);
    if (differ) {
        // Subtotal 1 holds the whole result only when it is the approximate run's own subtotal.
        kv_output::say(m_str::str("\\\\n %% Debug option 133 compares the cumulative solution with subtotal 1, which"));
        kv_output::say(m_str::str("   differ here: remove the option, or the statements that put other subtotals first"));
        kv_output::say(m_str::str("   (\"complementarity approx_as_subtot = last ;\")."));
        termination::error_stop("REVERI", "E-cum and subtotal 1 different", termination::reached_by_input);
    }
}

}  // namespace run_sim_complementarity
