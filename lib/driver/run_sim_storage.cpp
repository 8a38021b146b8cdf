// The storage of a simulation, sized once the preliminary pass knows the sets, and the
// first allocation of the left-hand-side store before the equations of the first step (at
// once from the Equations file in a run that starts from one).
#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "base/cpch1.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "closure/condensed_variable_list.h"
#include "complementarity/cp_blocks.h"
#include "driver/run_memory_estimates.h"
#include "driver/run_setup.h"
#include "driver/run_sim_phases.h"
#include "equations/storage_totals.h"
#include "equations/store_sizes.h"
#include "model/coefficient_memory.h"
#include "model/model_report.h"
#include "model/solution_storage.h"
#include "model/solution_swap.h"
#include "model/work_arrays.h"
#include "model/string_store.h"
#include "multistep/newton_reports.h"
#include "runfiles/run_files.h"
#include "simfiles/equations_file_read.h"
#include "simfiles/result_variables.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/memory_report.h"
#include "tables/condensation_tables.h"
#include "tables/run_options.h"
#include "tables/coefficient_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"

namespace run_sim {

namespace {

void memory_report(const run_startup::program_run& r) {
    const run_setup::values& setup = run_setup::vars();
    std::string errmes(70, ' ');
    mgtmem_of_store(setup.files.autacc, mgrun1::counters().nsint, setup.pgdsim, setup.svef, r.model.options.use48,
                    errmes);
}

// Lengths of the left-hand-side store that the heap refuses end the run after the memory
// report for them, with the parts its total is made of, from which the user chooses the
// sizes to start with or the memory to give the run.
void install_store_failure_report(const run_startup::program_run& r) {
    const bool use48 = r.model.options.use48;
    mgmnz::failure_reporter().show = [use48](int32_t mmnz, int32_t mmnz1, int32_t mmnz2) {
        const run_setup::values& setup = run_setup::vars();
        const auto& big = mgnzbg::vars();
        mgtmem_args t;
        t.autacc = setup.files.autacc;
        t.nsint = mgrun1::counters().nsint;
        t.pgdsim = setup.pgdsim;
        t.svef = setup.svef;
        t.mmnz = mmnz;
        t.mmnz1 = mmnz1;
        t.mmnz2 = mmnz2;
        t.mmnzbig = std::max(big.mmnzbig, mmnz);
        t.mmnz1big = std::max(big.mmnz1big, mmnz1);
        t.mmnz2big = std::max(big.mmnz2big, mmnz2);
        t.use48 = use48;
        t.lhsnzbig = big.lhsnzbig;
        std::string errmes = fixed::make("E-Insufficient memory", 70);
        mgtmem(t, errmes);
    };
}

// In a low-memory simulation the groups that live on work files start there: every later
// read-back then finds the starting values, and the memory is free until the group is used.
void starting_values_to_work_files(bool subintervals, std::string& errmes) {
    const auto& m = mgmemwf::vars();
    auto& p = pvinc5::sol();
    if (m.usemstsolwk) pvinc5::mgwdmstsol(p.tbcol, 0, errmes);
    if (m.usesol1wk) pvinc5::mgwdsol1(p.tbcol, cpch1::vars().meth0, errmes);
    if (m.usemvwk && subintervals) {
        p.tnummv = p.tbcol;  // the statistics cover every result component
        pvinc5::mgwdmv(errmes);
    }
    if (m.usefgawk && subintervals) {
        p.tvnfga = p.dvnfga;  // one record per result component, blank until the first report
        pvinc5::mgwfga(errmes);
        pvinc5::dalfga();
    }
    stop_on_error(errmes);
}

// The Newton error vector: every row and two more when the model has the Newton error term.
int32_t newterr_size(const mgapr2_sizes& sizes) {
    return run_setup::vars().delnewtavailable ? std::max(1, sizes.xmnrow) + 2 : 1;
}

// Every array of the simulation at its full size: one slot per subtotal and the cumulative
// solution, one plane per multi-step calculation. A run that only saves its equations has
// the rows and columns of its equations, and every array of solutions, shocks and lists at
// a placeholder size of 1.
void simulation_arrays(const mgapr2_sizes& sizes, const storage_totals& totals, std::string& errmes) {
    const run_setup::values& setup = run_setup::vars();
    auto& p = pvinc5::sol();
    const int32_t columns = std::max(1, sizes.xmncol);
    const int32_t rows = std::max(1, sizes.xmnrow);
    p.mmcomp = std::max({1, sizes.xmcomp, sizes.xmncol});  // a choice may take every column
    pvinc5::allmnr(rows, errmes);
    pvinc5::all_newterr(newterr_size(sizes), errmes);
    pvinc5::allmnc(columns, errmes);
    if (!setup.pgdsim) {
        for (const auto one : {pvinc5::allmli, pvinc5::allsh, simres0::allsmr, pvinc5::allbnc, pvinc5::all_sol1,
                               pvinc5::all_lstsol, pvinc5::all_mstsol, pvinc5::all_levres, pvinc5::allsrw,
                               pvinc5::allfga, pvinc5::allmv, pvinc5::alldatnfga, pvinc5::all_sim1}) {
            one(1, errmes);
        }
        pvinc8::allcow("d", 1, errmes);
        return stop_on_error(errmes);
    }
    // One more than the result components, as the end-of-step arrays are sized.
    const int32_t results = std::max(1, totals.tbcol) + 1;
    // Sized for the user's method and accuracy: a complementarity run sizes its arrays during
    // its approximate Euler run, and its accurate run uses them with the user's settings.
    const std::string_view method = fixed::trim(cpch1::vars().meth0);
    const bool leapfrog = p.nmstsl >= 1 && (method == "gragg" || method == "midpt");
    const bool subintervals = mgrun1::counters().nsint > 1 || setup.files.autacc || cplog4::vars().autac0;
    pvinc5::allmli(columns, errmes);
    pvinc5::allsh(columns, errmes);
    simres0::allsmr(1, errmes);
    pvinc5::allbnc(results, errmes);
    pvinc5::all_sol1(std::max(columns, results), errmes);
    pvinc5::all_lstsol(leapfrog ? results : 1, errmes);
    pvinc5::all_mstsol(results, errmes);
    pvinc5::all_levres(results, errmes);
    pvinc5::allsrw(5 * rows, errmes);
    pvinc8::allcow("d", leapfrog ? static_cast<int32_t>(std::max<int64_t>(1, totals.xrcow)) : 1, errmes);
    pvinc5::allfga(subintervals ? results : 1, errmes);
    pvinc5::allmv(subintervals ? results : 1, errmes);
    pvinc5::alldatnfga(subintervals ? std::max<int32_t>(1, static_cast<int32_t>(totals.tpucmi8)) : 1, errmes);
    pvinc5::all_sim1(rows, errmes);
    if (vars().scaleq) pvinc5::all_scal(rows, errmes);
    stop_on_error(errmes);
    starting_values_to_work_files(subintervals, errmes);
}

// The sizes on the Equations file must be those of the condensed system the auxiliary files
// give; an over-large count ends the run before it sizes anything.
void check_equations_file_counts(const equations_file_counts& f, const mgapr2_sizes& sizes) {
    if (f.sets.nvar == pvinc1::vars().numcvc && f.nrow == sizes.xmnrow && f.ncol == sizes.xmncol && f.nz >= 0 &&
        f.nz <= std::numeric_limits<int32_t>::max() / 2) {
        return;
    }
    kv_output::say("\\\\n Is count mismatch between some features of the\\\\n  Equations file being used and the "
                   "Auxiliary files.");
    termination::error_stop("REVERI", "E-Eq file not compatible with Auxiliary files", 15500);
}

// A run from an existing Equations file: its sizes checked against the model, then the
// left-hand-side store allocated at once, twice the file's nonzeros (or the "start with"
// sizes when larger).
void store_from_equations_file(const run_startup::program_run& r, const mgapr2_sizes& sizes, std::string& errmes) {
    const run_setup::values& setup = run_setup::vars();
    equations_file_counts f;
    rdneq(run_files::vars().mgun1.eqsun, false, "  ", f, errmes);
    stop_on_error(errmes);
    check_equations_file_counts(f, sizes);
    const auto& st = mgstmnz::vars();
    const int32_t n = setup.pgdsim ? 2 * f.nz : f.nz;
    int32_t wanted[3] = {n, n, n};
    if (setup.pgdsim) {
        wanted[0] = std::max(n, st.stmnz);
        wanted[1] = std::max(n, st.stmnz1);
        wanted[2] = std::max(n, st.stmnz2);
        mgmnz::allmnz2('p', std::max(wanted[0], 1), std::max(wanted[1], 1), std::max(wanted[2], 1), errmes);
    } else {
        mgmnz::allmnz('p', std::max(n, 1), std::max(n, 1), errmes);
    }
    auto& minimum = nvnz2::vars();
    minimum.minnz = std::max(minimum.minnz, n);
    minimum.minnz1 = std::max(minimum.minnz1, n);
    memory_report(r);
    if (mgdebg::is_on(95)) {
        float rmbyte = 0.0f;
        kvhmem("after preliminary allocation of MMNZ,MMNZ1 (USOEBC case)", rmbyte, errmes);
    }
    nwnz::vars().nmnzal = 1;
}

}  // namespace

void storage_setup(const generated_program::description& d, run_startup::program_run& r, const run_order::state& s) {
    std::string& errmes = r.errmes;
    install_store_failure_report(r);
    bool didpre = false;
    mgapr1(true, didpre, errmes);
    auto& m = mrmgcom1::vars();
    for (int32_t v = 1; v <= m.numvc; ++v) mgcvsiz("vc", v, m.ncp(v), errmes);
    mgapr2_sizes sizes;
    mgapr2("mg", s.config.pgdoeq, s.config.pgdsim, sizes, errmes);
    mgapr3_settings a;
    a.didpre = true;
    a.runtcs = true;
    a.doeq = s.config.pgdoeq;
    a.ucshm = r.model.head.ucshm;
    a.xmnrow = sizes.xmnrow;
    storage_totals totals;
    mgapr3(a, totals, errmes);
    mrmgcom1::setupvcwkst(errmes);
    auto& c = pvinc1::vars();
    mgcvc("c", m.numvc, m.vcnam, m.ncp, m.vcstat, c.numcvc, c.cvcnam, c.cvcncp, errmes);
    mgcvc("b", m.numvc, m.vcnam, m.ncp, m.vcstat, c.numbvc, c.bvcnam, c.bvcncp, errmes);
    mgbvc1(errmes);
    auto& p = pvinc5::sol();
    p.tbcol = totals.tbcol;
    vars().xmcndr = totals.xmcndr;
    p.tlval = 0;
    if (run_setup::vars().dolev) mglevc(p.tlval, errmes);
    p.mmsbt = std::max(0, run_setup::vars().nsubto);
    stop_on_error(errmes);
    run_memory::estimate(r.model, s, sizes, totals, newterr_size(sizes), errmes);
    simulation_arrays(sizes, totals, errmes);
    const auto& modes = mgbas1::modes();
    if (!modes.datamaniplowmem && !modes.datamanipminmem) mgalanpc(errmes);
    pvinc4::allchcsmem("d", std::max<int64_t>(pvinc4::vars().tpchcsmem, 1), errmes);
    if (run_setup::vars().files.usoebc) {
        store_from_equations_file(r, sizes, errmes);
    } else {
        memory_report(r);
    }
    // A run that shares memory allocates them where they are first used.
    const auto& shared = mgmemwf::vars();
    if (d.storage.ssalvc && run_setup::vars().pgdsim && !shared.vcshm) d.storage.ssalvc(errmes);
    if (d.storage.ssaluc && run_setup::vars().pgdsim && !shared.udcshm) d.storage.ssaluc(errmes);
    stop_on_error(errmes);
}

void variables_in(const generated_program::description& d, std::string& errmes) {
    if (!mgmemwf::vars().vcshm || !d.storage.ssalvc) return;
    d.storage.ssalvc(errmes);
    stop_on_error(errmes);
}

void variables_out(const generated_program::description& d) {
    if (mgmemwf::vars().vcshm && d.storage.ssdavc) d.storage.ssdavc();
}

void changes_in(const generated_program::description& d, std::string& errmes) {
    if (!mgmemwf::vars().udcshm || !d.storage.ssaluc) return;
    d.storage.ssaluc(errmes);
    stop_on_error(errmes);
}

void changes_out(const generated_program::description& d) {
    if (mgmemwf::vars().udcshm && d.storage.ssdauc) d.storage.ssdauc();
}

void with_accuracy_records(const std::function<void()>& fn, bool changes, std::string& errmes) {
    // The records start on their work file only where the run keeps them (several
    // subintervals or automatic accuracy).
    const bool swapped = mgmemwf::vars().usefgawk && pvinc5::sol().tvnfga > 0;
    if (swapped) pvinc5::mgarfga(true, errmes);
    stop_on_error(errmes);
    fn();
    if (!swapped) return;
    if (changes) pvinc5::mgwfga(errmes);
    pvinc5::dalfga();
    stop_on_error(errmes);
}

void postsim_storage_setup(std::string& errmes) {
    bool didpre = false;
    mgapr1(false, didpre, errmes);
    psimmod2::allchcsmemps("d", std::max<int64_t>(psimmod2::vars().tpchcsmemps, 1), errmes);
    stop_on_error(errmes);
}

std::array<int32_t, 3> first_store_sizes() {
    std::array<int32_t, 3> sizes = {50000, 50000, 50000};
    if (mgdebg::is_on(71)) sizes = {10, 10, 10};
    const auto& st = mgstmnz::vars();
    if (st.stmnz > 0) sizes = {st.stmnz, std::max(st.stmnz1, 1), std::max(st.stmnz2, 1)};
    return sizes;
}

void equations_entry(run_startup::program_run& r, const run_order::state& s) {
    const auto& k = mgrun1::counters();
    std::string& errmes = r.errmes;
    if (mrmgcom1::vars().numeq <= 0) termination::error_stop("REVERI", "E-Should not get here", 15300);
    if (k.kstepa != 1 || k.kmstsl != 1 || k.ksinta != 1 || s.combination) return;
    // A run from an Equations file allocated the store at the end of its preliminary pass, at
    // the size the file's matrix needs; a smaller preliminary store could not take it.
    if (run_setup::vars().files.usoebc) return;
    if (mgdebg::is_on(95)) {
        float rmbyte = 0.0f;
        kvhmem("before preliminary allocation of MMNZ,MMNZ1", rmbyte, errmes);
    }
    const std::array<int32_t, 3> sizes = first_store_sizes();
    mgmnz::allmnz2('p', sizes[0], sizes[1], sizes[2], errmes);
    memory_report(r);
}

}  // namespace run_sim
