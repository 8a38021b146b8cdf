// The backsolve of a step (every subtotal column, then the cumulative one: the solve's
// result widened over the condensed columns, the program's backsolve sequencers, the
// results combined into the multi-step calculation), or, in the combination pass, the
// multi-step calculations extrapolated or taken and the results of the simulation written;
// then the updates of the step and its end.
#include <algorithm>
#include <string>
#include <vector>

#include "base/cplog2.h"
#include "base/cpch1.h"
#include "base/fixed_text.h"
#include "complementarity/cp_blocks.h"
#include "driver/run_sim_complementarity.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "driver/run_setup.h"
#include "driver/run_sim_phases.h"
#include "driver/run_sim_master.h"
#include "driver/run_sim_rungekutta.h"
#include "driver/statement_dispatch.h"
#include "equations/store_sizes.h"
#include "files/positioning.h"
#include "files/sequential_files.h"
#include "har/new_file_close.h"
#include "har/sequential_search.h"
#include "model/solution_storage.h"
#include "model/solution_swap.h"
#include "multistep/accuracy_report.h"
#include "multistep/data_work_file.h"
#include "multistep/mslave.h"
#include "multistep/pass_solutions.h"
#include "multistep/richardson.h"
#include "multistep/solution_results.h"
#include "multistep/step_combination.h"
#include "multistep/subinterval_results.h"
#include "multistep/text_record_lengths.h"
#include "multistep/updated_coefficients.h"
#include "runfiles/data_files.h"
#include "runfiles/data_files_close.h"
#include "runfiles/header_update_files.h"
#include "runfiles/run_files.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/memory_report.h"
#include "stepsolve/mgpf1.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"
#include "terminal/prompted_input.h"

namespace run_sim {

namespace {

constexpr std::string_view caller = "REVERI";

std::string n(int64_t value) { return std::to_string(value); }

void say(const m_str::str& text) { kv_output::say(text); }

bool last_subinterval() {
    const auto& k = mgrun1::counters();
    return k.ksint == k.nsint;
}

// The cumulative solution and the subtotals go to the Solution file: once, after the last
// subinterval, with the left-hand-side store given back first.
}  // namespace

void solution_results(const run_startup::program_run& r, const run_order::state& s, std::string_view where,
                      std::string& errmes) {
    const run_setup::values& setup = run_setup::vars();
    auto& big = mgnzbg::vars();
    const auto& st = mgmnz::vars();
    big.mmnzbig = std::max(big.mmnzbig, st.mmnz);
    big.mmnz1big = std::max(big.mmnz1big, st.mmnz1);
    big.mmnz2big = std::max(big.mmnz2big, st.mmnz2);
    mgtmem_of_store(s.config.autacc, mgrun1::counters().nsint, true, setup.svef, r.model.options.use48, errmes);
    say(" [This is probably the most memory that will be used in this run.]\\\\n");
    mgmnz::give_back(errmes);
    say(m_str::str("[Deallocated MMNZ memory before MGCMST call (") + std::string(where) + ").]");
    auto& f = run_files::vars();
    const auto& c = pvinc1::vars();
    int32_t retained = 0;
    mgcmst(f.mgun1.slnun, f.mglg1.slnop, setup.ssl, s.config.autacc, mgrun1::counters().nsint, c.numbvc,
           std::span(c.bvcncp.store()).first(static_cast<std::size_t>(c.numbvc)), vars().xmcndr, c.numcvc,
           retained, vars().sbtop, vars().sbtun, f.mglg1.ensop, f.mgun1.ensun,
           std::span(c.shcomp.store()).first(static_cast<std::size_t>(c.numcvc)), errmes);
    stop_on_error(errmes);
    f.mglg1.kpsln = true;
}

namespace {

// Slot ksubto of the subinterval: the calculations extrapolated (or the one taken) and
// combined with the earlier subintervals.
void combine_slot(const run_order::state& s, int32_t ksubto, std::string& errmes, bool approximate_subtotal = false) {
    const auto& k = mgrun1::counters();
    const auto& p = pvinc5::sol();
    const auto& f = run_files::vars();
    multistep::subinterval_slot slot;
    slot.isextp = s.isextp;
    slot.nmstsl = p.nmstsl;
    slot.mstsl = p.mstsl;
    slot.kmstsl = k.kmstsl;
    slot.ksubto = ksubto;
    slot.nsubto = p.nsubto;
    slot.setting = {fixed::trim(pvinc1::run().method), vars().machf, vars().reqf};
    slot.ksint = k.ksint;
    slot.tsxlst = p.tsxlst;
    slot.slxop = f.mglg1.slxop;
    slot.iscndwkfil = mgmemwf::vars().iscndwkfil;
    slot.slxoncndwk = vars().top.cnd.slxoncndwk;
    const std::string cndwkfil(fixed::trim(mgmemwf::vars().cndwkfil));
    slot.cndwkfil = cndwkfil;
    slot.pnsun = f.mgun1.pnsun;
    slot.pnsop = f.mglg1.pnsop;
    slot.ensun = f.mgun1.ensun;
    slot.ensop = f.mglg1.ensop;
    slot.cpsubtotapproxspecial = approximate_subtotal;
    bool kpslx = false;
    multistep::extrapolation_report report;
    // The counts of the figures of agreement are wanted whether or not the report is written.
    if (slot.isextp) {
        multistep::accuracy_report_setting r;
        r.slxun = f.mgun1.slxun;
        r.slxop = f.mglg1.slxop;
        r.nmstsl = p.nmstsl;
        r.mstsl = p.mstsl;
        r.setting = slot.setting;
        r.ksint = k.ksint;
        r.nsint = k.nsint;
        r.autacc = s.config.autacc;
        r.nsubto = p.nsubto;
        report = multistep::accuracy_report(r, vars().accuracy_counts);
    }
    // The extrapolation report marks the movement statistics and the accuracy records: on
    // their work files in a run that shares memory, they come into memory first and go back after.
    const bool movements_swapped = mgmemwf::vars().usemvwk;
    if (movements_swapped) pvinc5::mgarmv(true, errmes);
    with_accuracy_records([&] { mgpext(slot, report, vars().scpvoc, kpslx, errmes); }, true, errmes);
    if (movements_swapped) pvinc5::mgwdmv(errmes);
    stop_on_error(errmes);
    if (kpslx) run_files::vars().mglg1.kpslx = true;
}

// Slot ksubto of a pass with a solve: widened, backsolved, combined into the calculation.
void backsolve_slot(const generated_program::description& d, run_passes::pass_state& ps, const run_order::state& s,
                    int32_t ksubto, bool first, std::string& errmes) {
    const auto& k = mgrun1::counters();
    auto& p = pvinc5::sol();
    multistep::pass_slot slot;
    slot.kstepa = k.kstepa;
    slot.kmstsl = k.kmstsl;
    slot.ksubto = ksubto;
    // The approximate complementarity run keeps each step's solutions for a redo of the step,
    // which takes them scaled to its shorter length.
    const run_new_files::settings& files = run_setup::vars().files;
    slot.cpdoap = cplog1::vars().cpdoap;
    slot.cprdos = cplog2::vars().cprdos;
    slot.cprsar = cplog5::vars().cprsar;
    slot.cpslfr = cpdbl1::vars().cpslfr;
    slot.cstsun = files.cstsun;
    slot.cstsop = files.cstsop;
    slot.mmr = mgpf1::vars().mmr;
    mgpbu(slot, p.fulsol.store(), errmes);
    stop_on_error(errmes);
    auto& f = run_files::vars();
    if (first && !pvinc1::run().docbc) {
        // Every calculation but the first starts from the values at the start of the subinterval.
        const bool first_subinterval = k.ksint == 1;
        mgrwcv("r", "b", first_subinterval ? f.slcun : f.mgun1.iwkun,
               first_subinterval ? std::string(fixed::trim(run_setup::vars().files.slcfil))
                                 : std::string(fixed::trim(mgbas1::vars().iwkfil)),
               k.ksint, k.kmstsl, f.mglg1.uwkop, false, f.slcun, errmes);
        stop_on_error(errmes);
        // The step dump of a pass without reads shows the values the step starts from.
        value_dump(s, "cs");
    }
    std::string tempch(4, ' ');
    posfil(f.mgun1.axsun, "BBSL", tempch, errmes);
    ps.args.ksubto = ksubto;
    for (generated_program::sequencer m : d.backsolve_sequencers) m(ps.args);
    stop_on_error(ps.args.errmes);
    std::vector<float> results(static_cast<std::size_t>(std::max(1, p.tbcol)), 0.0f);
    mgcmpv(results, errmes);
    pass_movements(ps.args.silen, results, errmes);
    multistep::combination_pass pass;
    pass.method = fixed::trim(pvinc1::run().method);
    pass.kstep = k.kstep;
    pass.kstepa = k.kstepa;
    pass.nstep = k.nstep;
    pass.kmstsl = k.kmstsl;
    pass.nsubto = p.nsubto;
    pass.cprdos = slot.cprdos;
    mgcbsl(pass, ksubto, results, vars().scpvoc, errmes);
    stop_on_error(errmes);
    if (f.mglg1.slxop && mgdebg::is_on(1)) {
        // The step solution of the retained components, as the combination took it, for the
        // accuracy file.
        const state& v = vars();
        mgesl(f.mgun1.slxun, k.kstep, k.npassa, ksubto, k.kmstsl, mgmemwf::vars().iscndwkfil, v.top.cnd.slxoncndwk,
              fixed::trim(mgmemwf::vars().cndwkfil), p.tsxlst, results, errmes);
        stop_on_error(errmes);
        f.mglg1.kpslx = true;
    }
}

}  // namespace

void backsolve(const generated_program::description& d, run_startup::program_run& r, run_passes::pass_state& ps,
               run_order::state& s) {
    std::string& errmes = r.errmes;
    state& v = vars();
    if (!v.contsi) return;  // the solve asked for the subinterval to be redone
    const auto& k = mgrun1::counters();
    auto& p = pvinc5::sol();
    auto& f = run_files::vars();
    v.action.start();
    if (!s.combination) {
        std::string line = "\\\\n (Beginning the backsolve after pass " + n(k.kstepa) + " of this " + n(k.npassa) +
                           "-pass calculation.)";
        if (k.nsint > 1) line += " (Subinterval number " + n(k.ksint) + ".)";
        say(line);
    }
    fresh_action_times("bs");
    stamp_line(ps, " -- starting BACKSOLVE [mggseqb1]");
    if (!s.combination) variables_in(d, errmes);
    if (s.isextp && f.mglg1.pnsop) kvrew(f.mgun1.pnsun, errmes);
    int32_t count = 0;
    const auto& memory = mgmemwf::vars();
    // The work file keeps the planes of the user's method, also through a complementarity
    // model's approximate Euler run.
    if (memory.usesol1wk) pvinc5::mgarsol1(true, count, cpch1::vars().meth0, errmes);
    pvinc5::mgarmstsol(true, count, mgdebg::debg(123), errmes);
    // An accurate complementarity run whose approximate run calculated the subtotals combines
    // the cumulative solution only, after the subtotals that the approximate run combined.
    const bool approximate_subtotals = s.combination && cplog1::vars().cpdoac &&
                                       run_sim_complementarity::subtotals_on_approximate_run();
    if (approximate_subtotals) run_sim_complementarity::accurate_combination_top();
    if (s.combination && f.mglg1.ensop && !(approximate_subtotals && p.nsubto > 0)) kvrew(f.mgun1.ensun, errmes);
    // Each step of the approximate run keeps its subtotals' solutions from the start of the
    // Current-step subtotals file, and a redo of the step reads them back from there.
    if (!s.combination && cplog1::vars().cpdoap && run_setup::vars().files.cstsop) {
        kvrew(run_setup::vars().files.cstsun, errmes);
    }
    auto& dispatch = mgrun1::dispatch();
    const bool echo = dispatch.echo1;
    bool first = true;
    std::vector<int32_t> columns;
    for (int32_t c = 2; c <= p.nsubto + 1; ++c) columns.push_back(c);
    columns.push_back(1);
    for (const int32_t ksubto : columns) {
        dispatch.echo1 = ksubto == 1 ? echo : false;
        if (s.combination) {
            if (approximate_subtotals && ksubto > 1) continue;
            combine_slot(s, ksubto, errmes);
            // The cumulative solution comes last: the results then go to the Solution file.
            if (ksubto == 1 && !s.config.autacc && last_subinterval()) solution_results(r, s, "MGGSBS1", errmes);
            if (s.isextp && mgpf1::vars().rcpu) {
                v.action.report("[CPU for extrapolation is ", "Elapsed time for extrapolation is:");
            }
        } else {
            backsolve_slot(d, ps, s, ksubto, first, errmes);
        }
        first = false;
        // A Runge-Kutta step given up here goes straight to its updates.
        if (rungekutta_step_given_up()) break;
    }
    dispatch.echo1 = echo;
    if (memory.usesol1wk) pvinc5::mgwdsol1(p.tbcol, cpch1::vars().meth0, errmes);
    pvinc5::mgwdmstsol(p.tbcol, mgdebg::debg(123), errmes);
}

void combine_approximate_subtotals(const run_order::state& s, std::string& errmes) {
    auto& p = pvinc5::sol();
    const auto& f = run_files::vars();
    if (s.config.extrap && s.isextp) {
        termination::error_stop("REVERI", "E-Do not expect ISEXPT to be true", termination::internal_error);
    }
    int32_t count = 0;
    pvinc5::mgarmstsol(true, count, mgdebg::debg(123), errmes);
    if (f.mglg1.pnsop) kvrew(f.mgun1.pnsun, errmes);
    for (int32_t ksubto = 2; ksubto <= run_setup::vars().nsubtoac + 1; ++ksubto) combine_slot(s, ksubto, errmes, true);
    pvinc5::mgwdmstsol(p.tbcol, mgdebg::debg(123), errmes);
    stop_on_error(errmes);
}

// The updates of a pass. A Runge-Kutta step given up early has them run again, from the top,
// to take the coefficients back to the start of the step.
namespace {

// A new SLC file the user did not ask for ("slc file = no ;") holds the values at the start of
// the simulation, which the first subinterval's calculations start from: once the last of them
// has made its first step nothing reads it any more. A master's servants and a redo of the
// subinterval still would.
void drop_unwanted_slc_file(const run_order::state& s, std::string& errmes) {
    const auto& k = mgrun1::counters();
    auto& f = run_files::vars();
    if (cplog1::vars().cpdoap || k.ksint != 1 || k.kstepa != 1 || k.kmstsl != s.config.nmstsl) return;
    if (mslave::vars().ismaster || !f.slcop || !f.delnewslc || s.config.autacc) return;
    if (mgdebg::is_on(124)) {
        clnwhf(f.slcun, "keep", errmes);
    } else {
        kviefn(0, f.slcun, " Deleted new SLC file", errmes);
        clseq(f.slcun, "delete", errmes);
    }
    stop_on_error(errmes);
    f.slcop = false;
    run_setup::vars().files.doslc = false;
}

}  // namespace

bool cut_after_calculation(const run_startup::program_run& r, int32_t kmstsl) {
    state& v = vars();
    const bool armed = r.words.csiflud_ksint > 0 && run_setup::vars().files.autacc &&
                       mgrun1::counters().ksint == r.words.csiflud_ksint && kmstsl == r.words.csiflud_kmstsl &&
                       !v.csiflud_done && v.contsi;
    if (!armed) return false;
    say("[CONTSI,RTSIOK set false after this KMSTSL (command line).]");
    v.contsi = false;
    v.rtsiok = false;
    v.csiflud_done = true;
    return true;
}

void update(const generated_program::description& d, run_startup::program_run& r, run_passes::pass_state& ps,
            run_order::state& s) {
    std::string& errmes = r.errmes;
    state& v = vars();
    if (!v.contsi) return;
    const auto& k = mgrun1::counters();
    const run_setup::values& setup = run_setup::vars();
    bool created = false;  // the updated-data files of the pass
    do {
        const bool redo = rungekutta_update_top();
        if (!redo) {
            longest_actions("bs", errmes);
            if (mgpf1::vars().rcpu) v.action.report(" [CPU for backsolve is ", " Elapsed time for backsolve is:");
        }
        fresh_action_times("ud");
        const bool last = k.kstepa == k.npassa;
        // A single calculation of a program without updates has nothing more to do.
        if (last && pvinc5::sol().nmstsl == 1 && !setup.doud) {
            v.no_update = true;
            return rungekutta_after_update();
        }
        v.update.start();
        auto& t = mrmgcom1::vars();
        if (k.ksint == 1 && k.kstepa == 1 && k.kmstsl == 1) {
            mgrlut(t.mmnrd, t.numrd, t.rdtxor.store(), t.rdfln.store(), t.rddrls.store(), t.mmnfl, t.numfl,
                   t.flrls.store(), errmes);
        }
        if (servants_stop_before_update(r, s)) return;
        if (redo) {
            say("RK | Preparing coefficients values for redoing step.");
        } else {
            say(m_str::str("\\\\n (Beginning the update after pass ") + n(k.kstepa) + " of this " + n(k.npassa) +
                "-pass calculation.)");
        }
        value_dump(s, "vc");
        stamp_line(ps, k.nsint > 1 ? " -- starting UPDATE [mgstsl] (Subinterval " + n(k.ksint) + ".)"
                                   : std::string(" -- starting UPDATE [mgstsl]"));
        if (mgdebg::is_on(142) && (mslave::vars().ismaster || mslave::vars().isslave)) {
            debug_pause("Beginning update. C/R to continue", 80, errmes);
        }
        auto& dispatch = mgrun1::dispatch();
        kvsefo(dispatch.echo1, errmes);
        kvseha(dispatch.echo1 ? "on" : "off", errmes);
        auto& u = data_files::run_units();
        // The next pass reads version 3 + (its number mod 2): version 3 after an odd pass, 4 after
        // an even one. Only a description keeping updated coefficients on files (UCSHM, which the
        // statement file's reader refuses) makes these two versions, so no run here sees them.
        u.wrfsno = !last ? 3 + (k.kstepa + 1) % 2 : (setup.extrap ? k.kmstsl + 4 : 2);
        // A round that redoes the updates writes to the files the first round made.
        if (!created) {
            mgocuf(t, u, u.wrfsno, setup.data, errmes);
            stop_on_error(errmes);
            created = true;
        }
        changes_in(d, errmes);
        std::string tempch(4, ' ');
        posfil(run_files::vars().mgun1.axsun, "BUPD", tempch, errmes);
        ps.args.contsi = true;
        ps.args.rtsiok = v.rtsiok;
        for (generated_program::sequencer m : d.update_sequencers) {
            m(ps.args);
            stop_on_error(ps.args.errmes);
            if (!ps.args.contsi) break;
        }
        v.contsi = ps.args.contsi;
        v.rtsiok = ps.args.rtsiok;
        if (last && cut_after_calculation(r, k.kmstsl)) return;
        const std::string method(fixed::trim(pvinc1::run().method));
        if (v.contsi && (method == "gragg" || method == "midpt") && !last) {
            mgwdwk(run_files::vars().mgun1.dwkun, true, 0, dispatch.echo1, errmes);
            stop_on_error(errmes);
        }
    } while (v.contsi && rungekutta_step_given_up());
    if (v.contsi) rungekutta_after_update();
    if (v.contsi) drop_unwanted_slc_file(s, errmes);
}

}  // namespace run_sim
