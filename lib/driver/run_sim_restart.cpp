// The passes of a run from an earlier run's Equations and BCV files that take the BCV file's
// sets and coefficient values instead of their reads and formulas.
#include "driver/run_sim_restart.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/mgrun1.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "driver/run_setup.h"
#include "driver/run_sim_phases.h"
#include "driver/run_sim_restart_sets.h"
#include "driver/statement_dispatch.h"
#include "files/sequential_files.h"
#include "model/solution_storage.h"
#include "model/subset_maps.h"
#include "multistep/updated_coefficients.h"
#include "runfiles/file_checks.h"
#include "runfiles/run_files.h"
#include "sets/set_bounds.h"
#include "simfiles/bcv_file.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"
#include "tables/set_tables.h"

namespace run_sim {

namespace {

// The set and subset tables and the element names of the earlier run, the tables grown to
// the file's counts first.
void sets_from_bcv_file(std::string& errmes) {
    auto& m = mrmgcom1::vars();
    const int32_t bcvun = run_files::vars().mgun1.bcvun;
    const int32_t model_sets = m.numst, model_subsets = m.numss;
    int32_t numstf = 0, numssf = 0, nssmpf = 0;
    mgntb1(bcvun, m.numst, m.numss, numstf, numssf, nssmpf, errmes);
    stop_on_error(errmes);
    if (m.mmnst < numstf) mrmgcom1::grow_sets_for_file(numstf, errmes);
    if (m.numss < numssf) {
        // The earlier run's extra statements added subsets; the file's maps are read for them all.
        if (m.mmnss < numssf) mrmgcom1::allss("d", numssf, errmes);
        m.numss = numssf;
    }
    stop_on_error(errmes);
    auto& maps = pvinc6::vars();
    if (maps.dssmp < nssmpf) pvinc6::allssm("d", nssmpf, errmes);
    stop_on_error(errmes);
    if (nssmpf < 0 || maps.dssmp < nssmpf) termination::error_stop("REVERI", "E-NSSMP/DSSMP error", 15500);
    maps.nssmp = nssmpf;
    const bool echo1 = mgrun1::dispatch().echo1;
    std::vector<int32_t> tempszub(static_cast<std::size_t>(std::max(numstf, 1)), 0);
    int32_t neltf = 0;
    mgrtb1(bcvun, numstf, tempszub, echo1, neltf, errmes);
    mrmgcom1::column<int32_t> szubf;
    szubf.assign(static_cast<int64_t>(tempszub.size()), 0);
    std::copy(tempszub.begin(), tempszub.end(), szubf.store().begin());
    mgszub("e", m.mmnst, m.numst, numstf, m.ssz, m.stszub, szubf, errmes);
    stop_on_error(errmes);
    if (pvinc3::vars().mmel < neltf + 1) pvinc3::allel("d", neltf + 1, errmes);
    mgrtb2(bcvun, echo1, errmes);
    stop_on_error(errmes);
    // The model's own sets and subsets keep what its description files say of them.
    read_set_descriptions(bcvun, model_sets + 1, model_subsets + 1, echo1, errmes);
    stop_on_error(errmes);
    drop_post_simulation_sets(model_sets);
}

// Every coefficient's values from the BCV file, which is then closed and kept.
void coefficient_values_from_bcv_file(std::string& errmes) {
    auto& f = run_files::vars();
    const auto& k = mgrun1::counters();
    mgrwcv("r", "b", f.mgun1.bcvun, fixed::trim(mgbas1::vars().bcvfil), k.ksint, k.kmstsl, f.mglg1.uwkop, false,
           f.slcun, errmes);
    stop_on_error(errmes);
    clseq(f.mgun1.bcvun, "keep", errmes);
    f.mglg1.bcvop = false;
    stop_on_error(errmes);
}

}  // namespace

bool restart_from_files(run_passes::pass_state& ps, const run_order::state& s) {
    if (!run_setup::vars().files.usoebc || s.postsimjob) return false;
    // Subtotals do not go with a start from such files (the run's set-up refuses the extra
    // statements): a Command file's combination, the user's to mend.
    if (pvinc5::sol().nsubto > 0) {
        termination::error_stop("REVERI", "E-Subtotals and reusing old Eq file not compatible",
                                termination::ordinary_error);
    }
    const auto& k = mgrun1::counters();
    const bool prelim = pvinc1::run().prelim;
    if (!prelim && !(k.ksinta == 1 && k.kstepa == 1)) return false;
    std::string errmes(70, ' ');
    if (prelim || !pvinc1::run().didpre) sets_from_bcv_file(errmes);
    if (prelim) return true;
    coefficient_values_from_bcv_file(errmes);
    // No statement runs in this pass, so the closure and the shocks are set up at the first
    // point the extra statements would have had.
    ps.lsactp = "1 ";
    ps.lsacno = 0;
    ps.current = &s;
    if (ps.setup_site) ps.setup_site(3, s);
    return true;
}

}  // namespace run_sim
