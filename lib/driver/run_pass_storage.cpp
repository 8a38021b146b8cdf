// The storage set-up at the end of the preliminary pass, as far as a run without
// simulation storage needs it: the sets are known, so every coefficient gets its sizes, the
// memory is estimated and reported.
#include <algorithm>

#include "base/run_passes.h"
#include "driver/run_memory_estimates.h"
#include "driver/run_pass_phases.h"
#include "driver/run_setup.h"
#include "equations/storage_totals.h"
#include "model/coefficient_memory.h"
#include "model/model_report.h"
#include "model/solution_storage.h"
#include "model/string_store.h"
#include "stepsolve/memory_report.h"

namespace run_passes {

namespace {

// The library's simulation arrays, each of one element: a run without simulation solves
// nothing, and the arrays of its equations and variable lists are not made at all.
void placeholder_arrays(std::string& errmes) {
    for (const auto one : {pvinc5::allsh, simres0::allsmr, pvinc5::allbnc, pvinc5::all_sol1, pvinc5::all_lstsol,
                           pvinc5::all_mstsol, pvinc5::all_levres, pvinc5::allsrw, pvinc5::allfga, pvinc5::allmv,
                           pvinc5::alldatnfga, pvinc5::all_sim1, pvinc5::all_scal}) {
        one(1, errmes);
    }
}

}  // namespace

void storage_setup(const run_startup::model_start& m, const run_order::state& s, std::string& errmes) {
    bool didpre = false;
    mgapr1(true, didpre, errmes);
    // A run that writes the SVI file lays out the condensed system for its closure tables.
    const bool closure_tables = run_setup::vars().files.wrsvi;
    mgapr2_sizes sizes;
    mgapr2("mg", s.config.pgdoeq || closure_tables, s.config.pgdsim, sizes, errmes);
    // No equations on this road (a program with them comes here only when the run builds
    // none), so the storage totals are all 0.
    mgapr3_settings a;
    a.didpre = true;
    a.runtcs = true;
    a.ucshm = m.head.ucshm;
    a.xmnrow = sizes.xmnrow;
    storage_totals totals;
    mgapr3(a, totals, errmes);
    auto& p = pvinc5::sol();
    p.tbcol = totals.tbcol;
    p.tlval = 0;
    // The Newton error vector has one entry (its array is not made).
    p.newterr_dim = 1;
    run_memory::estimate(m, s, sizes, totals, p.newterr_dim, errmes);
    placeholder_arrays(errmes);
    if (closure_tables) {
        pvinc5::allmnr(std::max(1, sizes.xmnrow), errmes);
        pvinc5::allmnc(std::max(1, sizes.xmncol), errmes);
    }
    // The memory modes of data jobs allocate each coefficient just before its first use.
    const auto& modes = mgbas1::modes();
    if (!modes.datamaniplowmem && !modes.datamanipminmem) mgalanpc(errmes);
    pvinc4::allchcsmem("d", std::max<int64_t>(pvinc4::vars().tpchcsmem, 1), errmes);
    if (m.interpreter_stacks) mgchmmtog(errmes);
    if (run_setup::vars().files.usoebc) return;
    // No left-hand-side store: each of its sizes counts as 1.
    mgtmem_args t;
    t.autacc = s.config.autacc;
    t.nsint = mgrun1::counters().nsint;
    t.pgdsim = s.config.pgdsim;
    t.svef = run_setup::vars().svef;
    t.mmnz = t.mmnz1 = t.mmnz2 = t.mmnzbig = t.mmnz1big = t.mmnz2big = 1;
    t.use48 = m.options.use48;
    t.lhsnzbig = 1;
    mgtmem(t, errmes);
}

}  // namespace run_passes
