#include "driver/run_sim_servant.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "complementarity/cp_blocks.h"
#include "driver/run_sim_complementarity.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "closure/condensed_variable_list.h"
#include "driver/run_setup.h"
#include "driver/run_sim_phases.h"
#include "driver/statement_dispatch.h"
#include "equations/shock_preparation.h"
#include "equations/store_sizes.h"
#include "equations/system_layout.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "model/solution_storage.h"
#include "model/solution_swap.h"
#include "multistep/mslave.h"
#include "multistep/servant_results.h"
#include "multistep/servant_wait.h"
#include "multistep/shock_shares.h"
#include "multistep/subinterval_results.h"
#include "runfiles/run_files.h"
#include "sets/set_statement_state.h"
#include "simfiles/result_variables.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/classic_road.h"
#include "stepsolve/mgpf1.h"
#include "stepsolve/pivot_work_file.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "terminal/prompted_input.h"

namespace run_sim_servant {

state& vars() {
    static run_state::registered<state> v;
    return v;
}

bool active() { return mslave::vars().isslave; }

namespace {

using m_str::str_from_int;
constexpr std::string_view caller = "REVERI";

int32_t own_subinterval() { return mslave::vars().thisslaveksint; }
int32_t own_calculation() { return mslave::vars().thisslavekmstsl; }

std::string job_file() { return std::string(fixed::trim(mslave::vars().thisslavejobinfofile)); }

// The job's subinterval, attempt and fractions, read once at the top of subinterval 1.
void read_subinterval(std::string& errmes) {
    state& v = vars();
    if (v.ksint_read) return;
    servant_job_files::mgrjsl("ksint", job_file(), pvinc1::run().totrow, v.job, errmes);
    auto& ms = mslave::vars();
    ms.thisslaveksint = v.job.ksint;
    ms.thisslaveksinta = v.job.ksinta;
    if (v.job.ksint < 1) {
        termination::error_stop(caller, "E-Unexpected subinterval number in Slave Job file",
                                termination::ordinary_error);
    }
    v.ksint_read = true;
    // A master of a model with complementarities starts servants in its accurate runs only:
    // such a servant runs as that run from its first pass.
    run_sim_complementarity::servant_run(true);
}

// A servant started by hand on files of another run may be given a calculation or a subinterval
// its Command file does not make: it would never meet its own and go on as a whole run, writing
// that run's results. The subintervals of automatic accuracy follow the master's.
void refuse_job_beyond_command_file(const run_order::state& s) {
    const bool calculation = own_calculation() > s.config.nmstsl;
    if (!calculation && (s.config.autacc || own_subinterval() <= s.config.nsint)) return;
    const std::string cmf(fixed::trim(mslave::vars().thisslavecmffile));
    kv_output::kv_to_out('t', 0, "This servant is to compute ",
                         calculation ? "multi-step calculation " + str_from_int(own_calculation())
                                     : "subinterval " + str_from_int(own_subinterval()),
                         " but its Command file '", cmf, "' has only ",
                         str_from_int(calculation ? s.config.nmstsl : s.config.nsint), ".");
    termination::error_stop(caller, "E-Servant's job beyond its Command file", termination::ordinary_error);
}

void skip_line(std::string_view what) {
    kv_output::kv_to_out('t', 0, "Is a servant, only doing subinterval number ", str_from_int(own_subinterval()),
                         std::string(what), str_from_int(mgrun1::counters().ksint), ".");
}

// Top of an attempt: every subinterval but its own is skipped; subinterval 1 keeps its
// preliminary pass. Its own starts where the master's stands.
bool attempt_top(run_order::state& s, bool data_program, std::string& errmes) {
    auto& k = mgrun1::counters();
    if (k.ksint == 1) {
        read_subinterval(errmes);
        refuse_job_beyond_command_file(s);
    }
    if (k.ksint == 1 && own_subinterval() != 1) {
        // The simulation programs' line ends in two full stops, the data programs' in one.
        kv_output::say(std::string("Is a servant but will do preliminary pass and then skip rest of subinterval number 1.") +
                       (data_program ? "" : "."));
    } else if (k.ksint != own_subinterval()) {
        skip_line(". So are skipping subinterval number ");
        s.leave_subinterval = true;
        return false;
    }
    if (k.ksint == own_subinterval()) {
        const state& v = vars();
        s.sidone = v.job.sidone;
        s.silen = v.job.silen;
        s.sitot = v.job.sitot;
        if (s.config.autacc) k.nsint = s.sitot >= static_cast<double>(0.9999995f) ? k.ksint : k.ksint + 1;
    }
    return true;
}

// The master's subtotals work file, which the shocks of each step read.
void subtotals_file(std::string& errmes) {
    auto& v = run_sim::vars();
    kvunit("new", v.sbtun, errmes);
    bool openok = false;
    opflpn(v.sbtun, fixed::trim(mslave::vars().thisslavesbtfile), "old", "unformatted", openok, errmes);
    if (!openok) termination::error_stop(caller, "E-Unable to open SBT file", termination::ordinary_error);
    v.sbtop = true;
    auto& f = run_files::vars();
    f.mglg1.sbtop = true;
    f.mgun1.sbtun = v.sbtun;
    run_setup::vars().nsubtoac = pvinc5::sol().nsubto;
}

// What the first pass of the run builds in the master: the condensed layout, the closure and
// the shocks, here from the servant's copy of the simulation work file.
void closure_and_shocks(std::string& errmes) {
    auto& p = pvinc5::sol();
    auto& r = pvinc1::run();
    mgpreq(p.mmncol, p.mmnrow, r.totcol, r.totrow, errmes);
    const auto& m = mrmgcom1::vars();
    auto& c = pvinc1::vars();
    mgcvc("c", m.numvc, m.vcnam, m.ncp, m.vcstat, c.numcvc, c.cvcnam, c.cvcncp, errmes);
    mgbvc1(errmes);
    if (pvinc5::sol().nsubto > 0) subtotals_file(errmes);
    float ulu28 = mgpf1::vars().ulu28;
    mgresl(run_files::vars().mgun1.swkun, ulu28, errmes);
    mgpf1::vars().ulu28 = ulu28;
    run_sim::stop_on_error(errmes);
    auto& v = run_sim::vars();
    v.szendn = true;
    v.shdone = true;
}

// Debug switch 142: a pause at the top of each pass, then the master's word is asked for.
void pass_pause(run_order::state& s) {
    if (!mgdebg::is_on(142)) return;
    std::string errmes(70, ' ');
    debug_pause("Is servant doing KMSTSL=" + std::to_string(own_calculation()) + ". C/R to continue", 80, errmes);
    if (mgslst(errmes)) {
        vars().told_to_stop = true;
        s.leave_to_end = true;
    }
}

// Top of a pass: leave what is not its own; the set-up of its first pass.
void coordination(run_startup::program_run& r, run_passes::pass_state& ps, run_order::state& s) {
    const auto& k = mgrun1::counters();
    if (pvinc1::run().prelim) return pass_pause(s);
    if (k.ksint != own_subinterval()) {
        skip_line(". So are skipping rest of subinterval number ");
        s.leave_subinterval = true;
        return;
    }
    if (k.kmstsl < own_calculation()) {
        s.leave_calculation = true;
        return;
    }
    if (k.kmstsl > own_calculation()) {
        termination::error_stop(caller, "E-Should not get here with servant program", termination::internal_error);
    }
    pass_pause(s);
    if (s.leaves() || k.kstepa != 1) return;
    if (k.kmstsl != own_calculation()) {
        termination::error_stop(caller, "E-Expect KMSTSL=ThisSlaveKMSTSL", termination::internal_error);
    }
    closure_and_shocks(r.errmes);
    auto& d = mgrun1::dispatch();
    d.echo1 = ps.settings.echall || k.kstepa == 1;
    d.calc1 = false;
}

// The shocks of the first step, as the equations of a step prepare them, without the
// submatrices: the first step's solution comes from the master.
void shocks_of_first_step(const run_order::state& s, std::string& errmes) {
    int32_t n = 0;
    pvinc5::mgarmstsol(false, n, mgdebg::debg(123), errmes);
    pvinc1::run().fmrhsc = !mgdebg::is_on(12);
    run_sim::step_shock_shares(s, errmes);
    run_sim::own_step_shares(s, errmes);
    pvinc5::mgwdmstsol(pvinc5::sol().tbcol, mgdebg::debg(123), errmes);
}

// The sum of absolute values of the first step's cumulative solution, added up in single
// precision as a solve does it: the size the second pass is compared with. Without it a
// servant's second pass is measured against 0 and warns of a variation that a one-process
// run of the same calculation never sees.
float first_step_size() {
    const auto& s = pvinc5::sol();
    float sum = 0.0f;
    // Column 1 holds the cumulative solution; the subtotals follow it.
    for (int32_t i = 1; i <= pvinc1::run().totrow; ++i) sum += std::fabs(s.cumcol(i));
    return sum;
}

// In place of the first solve: the master's first-step results and solver facts.
void first_step_from_master(std::string& errmes) {
    state& v = vars();
    run_sim::vars().action.start();
    servant_job_files::mgrjsl("rest", job_file(), pvinc1::run().totrow, v.job, errmes);
    run_sim::stop_on_error(errmes);
    pivot_work_file::vars().piv2lh2valid = v.job.piv2lh2valid;
    // The master copied its CND Work file to this run's name: the XAC-retained list of the
    // step results (debug option 1), which this run writes without a Solution file's top.
    if (v.job.cndwk_copied) {
        mgmemwf::vars().iscndwkfil = true;
        run_sim::vars().top.cnd.slxoncndwk = true;
        pvinc5::sol().tsxlst = v.job.tsxlst;
    }
    classic_road::vars().lhsnz_first = v.job.lhsnz1;
    if (v.job.cpdoac != cplog1::vars().cpdoac) {
        // A master starts servants of its accurate complementarity run only, and this run is that
        // run when the model has complementarities: only a damaged job file, or another model's,
        // says otherwise.
        kv_output::kv_to_out('t', 0, " %% The job file '", job_file(), "' says (header CPDA) the master is ",
                             v.job.cpdoac ? "" : "not ", "in the accurate run of the complementarities, this run is ",
                             cplog1::vars().cpdoac ? "" : "not", ":\\\\n  the file is damaged or another model's.");
        termination::error_stop(caller, "E-Servant and master not both in the accurate complementarity run",
                                termination::reached_by_input);
    }
    run_sim::vars().prevas = first_step_size();
    if (mgpf1::vars().rcpu) run_sim::vars().action.report("[CPU for simulation is ", "Elapsed time for simulation is:");
    run_sim::vars().first_solve.start();
}

// The left-hand-side store, first allocated at the servant's second pass: at least the sizes
// the master had when it wrote the job file.
void allocate_lhs_store(std::string& errmes) {
    std::array<int32_t, 3> sizes = run_sim::first_store_sizes();
    const auto& master = vars().job.mmnz;
    for (std::size_t i = 0; i < 3; ++i) sizes[i] = std::max(sizes[i], master[i]);
    mgmnz::allmnz2('p', sizes[0], sizes[1], sizes[2], errmes);
}

bool first_pass() { return !pvinc1::run().prelim && mgrun1::counters().kstepa == 1; }

}  // namespace

bool master_does_postsim_pass1(std::string& errmes) {
    state& v = vars();
    servant_job_files::mgrjsl("psp1", job_file(), 0, v.job, errmes);
    return v.job.dopostsimpass1;
}

std::string residual_ratio_title() {
    return active() ? "\\\\n Maximum residual ratio from this servant is "
                    : "\\\\n Maximum residual ratio across whole simulation is ";
}

void elapsed_time_report() {
    if (!active()) return;
    const auto& v = run_sim::vars().calculation;
    std::string e(70, ' ');
    const std::string title = " " + std::to_string(mgrun1::counters().npass) + "-pass calculation is:";
    kvrelaps("Elapsed time for servant to do this", title,
             "", "", v.year, v.day, v.second, e);
}

void install(run_startup::program_run& r, run_passes::pass_state& ps, run_order::phases& p) {
    using run_order::phase;
    // Each body: the servant's road first, then (when it goes on) the body installed before.
    const auto wrap = [&p](phase ph, auto servant) {
        p[ph] = [servant, before = p[ph]](run_order::state& s) {
            if (active() && !servant(s)) return;
            if (before) before(s);
        };
    };
    wrap(phase::subinterval_top, [&r](run_order::state&) {
        if (mgrun1::counters().ksint == 1) read_subinterval(r.errmes);
        return mgrun1::counters().ksint == own_subinterval();  // the banner of its own only
    });
    wrap(phase::attempt_top, [&r, &ps](run_order::state& s) { return attempt_top(s, ps.settings.data_program, r.errmes); });
    wrap(phase::coordination, [&r, &ps](run_order::state& s) {
        coordination(r, ps, s);
        return !s.leaves();
    });
    wrap(phase::equations_entry, [&r](run_order::state&) {
        if (pvinc1::run().prelim) {
            // The master's sets in place of the evaluation of its own.
            int32_t tpstel = 0;
            servant_job_files::mgrssl(mslave::vars().thisslavesetinfofile, tpstel, r.errmes);
            set_statement::vars().tpstel = tpstel;
            return true;
        }
        if (first_pass()) return false;  // no coefficient files, no store: nothing was read
        return true;
    });
    wrap(phase::equations, [](run_order::state& s) {
        if (!first_pass()) return true;
        std::string errmes(70, ' ');
        shocks_of_first_step(s, errmes);
        return false;
    });
    wrap(phase::solve, [](run_order::state&) {
        if (!first_pass()) return true;
        std::string errmes(70, ' ');
        first_step_from_master(errmes);
        return false;
    });
    wrap(phase::update, [](run_order::state& s) {
        std::string errmes(70, ' ');
        if (!mgslst(errmes)) return true;
        vars().told_to_stop = true;
        s.leave_to_end = true;
        return false;
    });
    p[phase::end_of_step] = [&r, before = p[phase::end_of_step]](run_order::state& s) {
        if (before) before(s);
        if (!active()) return;
        if (!run_sim::vars().contsi) {
            // Updated values out of range under automatic accuracy: the master redoes the
            // subinterval with new servants.
            std::string errmes(70, ' ');
            mgcmsf("outrange", errmes);
            s.leave_to_end = true;
        }
    };
    p[phase::equations_entry] = [&r, before = p[phase::equations_entry]](run_order::state& s) {
        if (before) before(s);
        if (active() && !pvinc1::run().prelim && mgrun1::counters().kstepa == 2) allocate_lhs_store(r.errmes);
    };
    p[phase::calculation_end] = [&r, before = p[phase::calculation_end]](run_order::state& s) {
        if (before) before(s);
        if (!active() || mgrun1::counters().kmstsl != own_calculation()) return;
        servant_results::mgwslo(r.model.head.numcp, r.errmes);
        vars().results_written = true;
        s.leave_to_end = true;
    };
    p[phase::after_last_subinterval] = [before = p[phase::after_last_subinterval]](run_order::state& s) {
        // A servant leaves the loops after its own calculation; getting here, it never met it.
        if (active()) {
            termination::error_stop(caller, "E-Should not get here with servant program", termination::internal_error);
        }
        if (before) before(s);
    };
}

}  // namespace run_sim_servant
