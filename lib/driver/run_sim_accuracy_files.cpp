/*
 * Gathers file units, counters and solution tables from the run's shared state and hands them to
 * the routines that write the accuracy summaries. The tables are cleared at set-up and written out
 * after the last subinterval through the same routine, kvwiacs, so a clear in between would lose
 * what was gathered. The repeated terminal writes stand apart: they walk the statement table and
 * go back through the statement executor.
 */
#include "driver/run_sim_accuracy_files.h"

#include <array>
#include <span>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "driver/run_sim_phases.h"
#include "driver/statement_dispatch.h"
#include "model/solution_storage.h"
#include "model/solution_swap.h"
#include "multistep/accuracy_summary.h"
#include "multistep/mslave.h"
#include "runfiles/run_files.h"
#include "simfiles/accuracy_files.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace run_sim {

void clear_accuracy_summaries() {
    std::string errmes(70, ' ');
    kvwiacs("i", 0, 0, errmes);
}

void updated_data_accuracy_summary(const multistep::updated_data_summary& summary, std::string& errmes) {
    std::array<std::string, 18> code;
    mgwexs('t', 0, summary.machf, false, true, 18, summary.sum, summary.minf, code, 20, summary.dnpfig, false,
           summary.dnpfig, summary.overall, "od", errmes);
}

// Errors are kept in a local message, so stop_on_error after each step is what ends the run on a
// failure.
void overall_accuracy_summaries(const run_order::state& s) {
    std::string errmes(70, ' ');
    const auto& k = mgrun1::counters();
    auto& p = pvinc5::sol();
    const auto& f = run_files::vars();
    if (k.nsint > 1 && !mslave::vars().isslave) {
        const auto& c = pvinc1::vars();
        const std::string cndwkfil(fixed::trim(mgmemwf::vars().cndwkfil));
        const multistep::retained_list_file list{mgmemwf::vars().iscndwkfil, vars().top.cnd.slxoncndwk, cndwkfil};
        // The report runs inside with_accuracy_records because it reads the accuracy records,
        // tsxlst, dvnfga and vnfga, which may be out on a work file.
        with_accuracy_records(
            [&] {
                mgwoas(f.mgun1.slxun, f.mglg1.slxop, p.nmstsl, s.config.autacc, k.nsint, c.mmnbvc, c.numbvc,
                       std::span<const int32_t>(c.bvcncp.store()), p.tsxlst, p.dvnfga,
                       std::span<const std::string>(p.vnfga.store()), 18, 20, list, errmes);
            },
            false, errmes);
        stop_on_error(errmes);
    }
    // This does not depend on the number of subintervals, so a run with a single one still gets
    // its headers.
    if (f.mglg1.slnop && p.nmstsl == 3) {
        kvwiacs("w", f.mgun1.slnun, 0, errmes);
        stop_on_error(errmes);
    }
}

}  // namespace run_sim

void mgwuval(bool wtalls, int32_t /*wrun*/, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWUVAL"};
    kv_callinfo::call_frame frame(name);
    if (!wtalls) return;
    const auto& m = mrmgcom1::vars();
    for (int32_t ig = 1; ig <= m.numig; ++ig) {
        if (m.igtp(ig) != "wr") continue;
        // From here on, t is the position in the table of writes, while ig stays the statement
        // number.
        const int32_t t = m.igtbn(ig);
        // File number -1 is the terminal; writes to other files are not repeated.
        if (m.wrfln(t) != -1) continue;
        // The executor repeats only the write of a coefficient: the sets, one set, a mapping
        // and a write without a coefficient it refuses as an error.
        if (m.wrcsn(t) <= 0 || m.wrtp(t) == "S" || m.wrtp(t) == "s" || !fixed::is_blank(m.wrmaptp(t))) continue;
        mgdorwd(-ig, errmes);
    }
}
