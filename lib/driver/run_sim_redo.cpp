// The subintervals of a simulation: the coefficient values at the start of each subinterval
// after the first (the Interval Work file), the results of the earlier subintervals handed
// on (PNS work file), the movement statistics of the passes, the acceptance test of an
// attempt under automatic accuracy and the redo of a rejected one, which starts again from
// exactly the state the rejected attempt started from.
#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/m_str.h"
#include "base/run_passes.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/units.h"
#include "driver/run_setup.h"
#include "driver/run_sim_complementarity.h"
#include "driver/run_sim_phases.h"
#include "driver/simulation_frame.h"
#include "equations/nvwens.h"
#include "files/positioning.h"
#include "model/solution_storage.h"
#include "model/solution_swap.h"
#include "multistep/automatic_accuracy.h"
#include "multistep/subinterval_results.h"
#include "multistep/updated_coefficients.h"
#include "multistep/updated_data.h"
#include "multistep/variable_movements.h"
#include "runfiles/run_files.h"
#include "sparselu/mgmnz.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"
#include "tables/run_options.h"

namespace run_sim {

namespace {

// What an attempt starts from beyond the coefficients that its reads and formulas give
// again: the updated values the next subinterval's passes take (the extrapolated data of the
// subinterval before), and the accuracy records kept over the subintervals. Taken at the
// first attempt of a subinterval, put back before each redo.
struct attempt_start {
    int32_t ksint = 0;
    updated_values updated;
    std::vector<std::string> vnfga, datnfga;
    bool redoing = false;  // the next attempt repeats the subinterval
    int64_t xac_offset = -1;  // the Extrapolation Accuracy file's length at the top of the attempt
    multistep::accuracy_test_switches switches;
    void reset() { *this = attempt_start(); }
};

attempt_start& start() {
    static run_state::registered<attempt_start> a;
    return a;
}

void keep_attempt_start(int32_t ksint, std::string& errmes) {
    attempt_start& a = start();
    a.ksint = ksint;
    a.updated.clear();
    // Subinterval 1 starts from the data files and fresh accuracy records.
    if (ksint > 1) a.updated = keep_updated_values(errmes);
    const auto& p = pvinc5::sol();
    with_accuracy_records([&] { a.vnfga = p.vnfga.store(); }, false, errmes);
    a.datnfga = p.datnfga.store();
}

void restore_attempt_start(std::string& errmes) {
    const attempt_start& a = start();
    if (a.ksint != mgrun1::counters().ksint) {
        termination::error_stop("REVERI", "E-Redo without the start of its subinterval", termination::internal_error);
    }
    put_back_updated_values(a.updated, errmes);
    auto& p = pvinc5::sol();
    with_accuracy_records(
        [&] {
            if (a.vnfga.size() == p.vnfga.store().size()) p.vnfga.store() = a.vnfga;
        },
        true, errmes);
    if (a.datnfga.size() == p.datnfga.store().size()) p.datnfga.store() = a.datnfga;
}

bool watch_movements() {
    return mgrun1::counters().nsint > 1 || run_setup::vars().files.autacc;
}

void movements_in(std::string& errmes) {
    if (mgmemwf::vars().usemvwk) pvinc5::mgarmv(true, errmes);
}

void movements_out(std::string& errmes) {
    if (mgmemwf::vars().usemvwk) pvinc5::mgwdmv(errmes);
}

}  // namespace

updated_values keep_updated_values(std::string& errmes) {
    auto& copy = updated_coefficients::services().copy_updated;
    if (!copy) termination::error_stop("REVERI", "E-No copy service for updated values", termination::internal_error);
    const auto& m = mrmgcom1::vars();
    updated_values kept;
    for (int32_t cs = 1; cs <= m.numcs; ++cs) {
        if (m.csiufm(cs) != "y" || m.cstp(cs) != "r" || m.cspostsim(cs) == "y") continue;
        int64_t n = 0;
        mgcvsizi8("cs", cs, n, errmes);
        std::vector<double> values(static_cast<std::size_t>(std::max<int64_t>(1, n)), 0.0);
        updated_coefficients::copy_request r;
        r.csno = cs;
        r.todouble = true;
        r.doubles = values;
        copy(r, errmes);
        stop_on_error(errmes);
        kept.emplace_back(cs, std::move(values));
    }
    return kept;
}

void put_back_updated_values(const updated_values& kept, std::string& errmes) {
    for (const auto& [cs, values] : kept) {
        mgvtcuv("uc", cs, true, 1, {}, 1, static_cast<int32_t>(values.size()), values, 1, errmes);
        stop_on_error(errmes);
    }
}

const updated_values& subinterval_start_values() { return start().updated; }

void repeat_subinterval(std::string& errmes) {
    // Kept only where a subinterval can start again: several subintervals or automatic accuracy.
    if (start().ksint == mgrun1::counters().ksint) restore_attempt_start(errmes);
    start().redoing = true;
}

void interval_work(run_startup::program_run& r, const run_order::state& s) {
    const auto& k = mgrun1::counters();
    if (!run_setup::vars().files.pgdms || s.postsimjob || s.combination || k.kstepa != 1 || k.ksint <= 1) return;
    // A redo that reuses its first step keeps the values the first attempt wrote.
    if (vars().rustp1) return;
    // Written once, before the first calculation's updates: a later calculation's first pass
    // already holds the updated values of the calculation before it, and every calculation
    // must start from the values of the start of the subinterval.
    if (k.kmstsl != 1) return;
    auto& f = run_files::vars();
    mgrwcv("w", "b", f.mgun1.iwkun, fixed::trim(mgbas1::vars().iwkfil), k.ksint, k.kmstsl, f.mglg1.uwkop, false,
           f.slcun, r.errmes);
    stop_on_error(r.errmes);
}

void pass_movements(double silen, std::span<const float> results, std::string& errmes) {
    if (!watch_movements()) return;
    const auto& k = mgrun1::counters();
    auto& p = pvinc5::sol();
    p.tnummv = p.tbcol;
    multistep::movement_pass pass;
    pass.silen = silen;
    pass.nstep = k.nstep;
    pass.kstep = k.kstep;
    pass.kmstsl = k.kmstsl;
    pass.ksint = k.ksint;
    movements_in(errmes);
    mgsmv(pass, results, errmes);
    movements_out(errmes);
    stop_on_error(errmes);
}

void judge_subinterval(run_startup::program_run& r, run_order::state& s, std::span<const int32_t> dnpfig) {
    std::string& errmes = r.errmes;
    state& v = vars();
    const auto& k = mgrun1::counters();
    const run_setup::values& setup = run_setup::vars();
    const run_new_files::settings& set = setup.files;
    auto& p = pvinc5::sol();
    auto& f = run_files::vars();
    attempt_start& a = start();
    a.switches.failsi_set = r.words.autaccfailsisetcommandline;
    a.switches.failsi = r.words.autaccfailsiintegercommandline;
    a.switches.failsia_set = r.words.autaccfailsiasetcommandline;
    a.switches.failsia = r.words.autaccfailsiaintegercommandline;
    a.switches.faillast_set = r.words.autaccfaillastsisetcommandline;
    const std::string method(fixed::trim(pvinc1::run().method));
    const std::string aalfil(fixed::trim(f.aalfil));
    multistep::accuracy_judgement j;
    j.ksint = k.ksint;
    j.ksinta = k.ksinta;
    j.acctst = set.acctst.empty() ? ' ' : set.acctst[0];
    j.accfig = set.accfig;
    j.accpc = set.accpc;
    j.dnpfig = dnpfig;
    j.vnpfig = v.accuracy_counts.vnpfig;
    j.tbcol = p.tbcol;
    j.endsol = p.endsol.store();
    j.pndsol = p.pndsol.store();
    j.slxop = f.mglg1.slxop;
    j.slxun = f.mgun1.slxun;
    j.xac_offset = a.xac_offset;
    // A subinterval cut short (a singular matrix, values out of range) is not judged.
    j.rtsiok = v.rtsiok && v.contsi && v.cpsiok;
    j.minsil = set.minsil;
    j.minsfl = set.minsfl.empty() ? ' ' : set.minsfl[0];
    j.nsubto = p.nsubto;
    j.pnsun = f.mgun1.pnsun;
    j.pnsop = f.mglg1.pnsop;
    j.ensun = f.mgun1.ensun;
    j.ensop = f.mglg1.ensop;
    j.method = method;
    j.doaal = f.doaal;
    j.aalfil = aalfil;
    multistep::subinterval_fractions fr{s.sidone, s.silen, s.sitot};
    bool accok = s.accepted;
    mgacok(j, a.switches, fr, accok, v.accstp, errmes);
    s.sidone = fr.sidone;
    s.silen = fr.silen;
    s.sitot = fr.sitot;
    s.accepted = accok && !v.accstp;
    s.fractions_moved = true;
}

void movement_check(const run_order::state& s, const multistep::subinterval_fractions& before, std::string& errmes) {
    if (!watch_movements()) return;
    const auto& k = mgrun1::counters();
    multistep::movement_subinterval sub;
    sub.autacc = s.config.autacc;
    sub.accok = s.accepted;
    sub.accstp = vars().accstp;
    sub.ksint = k.ksint;
    // The weights are those of the subinterval just measured, not of the next one.
    sub.sidone = before.sidone;
    sub.silen = before.silen;
    movements_in(errmes);
    mgcrmv(sub, errmes);
    movements_out(errmes);
    stop_on_error(errmes);
}

void redo(run_startup::program_run& r, run_order::state&) {
    const auto& k = mgrun1::counters();
    kv_output::say(m_str::str("\\\\n +++>  Redoing subinterval number ") + m_str::str_from_int(k.ksint) + ".");
    // The redo starts from the first step of the attempt: its factors and its shocked
    // columns, unless they were not all kept.
    state& v = vars();
    const bool complementarities = run_setup::vars().files.pgdocp || run_sim_complementarity::approximate_runs();
    if (!mgdebg::is_on(74) && simulation_frame::switches().strhnz <= mgmnz::vars().mmnz && !complementarities) {
        v.rustp1 = true;
        v.strhs = false;
        v.rhonew = v.strhs_at_top;
        if (mgmemwf::vars().nzshm) {
            mgmnz::give_back(r.errmes);
            stop_on_error(r.errmes);
        }
    }
    restore_attempt_start(r.errmes);
    start().redoing = true;
}

namespace {

// Top of a subinterval: its first step is kept for a redo under automatic accuracy (on the
// Equations work file, or in the Equations file the first subinterval saves).
void subinterval_start(const run_order::state& s) {
    state& v = vars();
    v.rustp1 = v.rhonew = false;
    simulation_frame::switches().strhnz = 0;
    const bool svef_first = mgrun1::counters().ksint == 1 && run_setup::vars().svef;
    v.strhs = s.config.autacc && !(mgdebg::is_on(74) || svef_first);
    v.strhs_at_top = v.strhs;
}

// Top of a pass: the shocked columns are recorded in the preliminary pass and the first pass
// of the first calculation only, each starting the work file again.
void shocked_columns_of_the_pass(std::string& errmes) {
    state& v = vars();
    const auto& k = mgrun1::counters();
    if (v.strhs) {
        if (pvinc1::run().prelim || (k.kstepa == 1 && k.kmstsl == 1)) {
            kvrew(run_files::vars().mgun1.ewkun, errmes);
        } else {
            v.strhs = false;
        }
    }
    simulation_frame::switches().strhs = v.strhs;
}

}  // namespace

void install_subintervals(run_startup::program_run& r, run_passes::pass_state& ps, run_order::phases& p) {
    using run_order::phase;
    p[phase::attempt_top] = [&r, top = p[phase::attempt_top]](run_order::state& s) {
        if (top) top(s);
        attempt_start& a = start();
        if (!s.postsimjob && !a.redoing && s.config.pgdsim && (s.config.autacc || s.config.nsint > 1)) {
            // The first attempt of a subinterval: after subinterval 1 the storage exists.
            if (mgrun1::counters().ksint > 1) keep_attempt_start(mgrun1::counters().ksint, r.errmes);
            else a.ksint = 1;
        }
        a.redoing = false;
        vars().nwens_at_attempt = nvwens::vars().nwens;
        // Where a rejected attempt's lines will be cut from; the first attempt of the run
        // still adds the top of the file later, so its report is found by its heading.
        a.xac_offset = -1;
        const auto& f = run_files::vars();
        if (f.mglg1.slxop && mgrun1::counters().ksinta > 1 && units::position(f.mgun1.slxun, a.xac_offset) != 0) {
            a.xac_offset = -1;
        }
    };
    p[phase::subinterval_top] = [top = p[phase::subinterval_top]](run_order::state& s) {
        if (top) top(s);
        if (!s.postsimjob && s.config.pgdsim) subinterval_start(s);
    };
    p[phase::pass_top] = [&r, top = p[phase::pass_top]](run_order::state& s) {
        if (top) top(s);
        if (!s.postsimjob && s.config.pgdsim) shocked_columns_of_the_pass(r.errmes);
        const auto& k = mgrun1::counters();
        auto& f = run_files::vars();
        // The results of the earlier subintervals, before the first solve of the subinterval.
        if (f.mglg1.pnsop && !s.postsimjob && !pvinc1::run().prelim && k.kmstsl == 1 && k.kstepa == 1) {
            mgceps(f.mgun1.ensun, f.mgun1.pnsun, f.mglg1.ensop, f.mglg1.pnsop, pvinc5::sol().nsubto,
                   s.config.autacc, false, k.ksint, r.errmes);
            stop_on_error(r.errmes);
        }
    };
    p[phase::redo] = [&r](run_order::state& s) { redo(r, s); };
    p[phase::newton_setup] = [&r](run_order::state& s) { newton_setup(r, s); };
    p[phase::newton_corrections] = [&r](run_order::state& s) { newton_corrections(r, s); };
    run_sim_complementarity::install(r, ps, p);
}

}  // namespace run_sim
