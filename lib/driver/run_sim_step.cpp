// The equations of a step (the shocks of the step, the program's submatrix sequencers
// appending to the left-hand-side store) and their solve, with the top of the Solution file
// at the first step.
#include <algorithm>
#include <string>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "closure/closure_analysis.h"
#include "complementarity/cp_blocks.h"
#include "driver/run_setup.h"
#include "driver/run_sim_master.h"
#include "driver/run_sim_complementarity.h"
#include "driver/run_sim_phases.h"
#include "driver/run_sim_singular.h"
#include "driver/simulation_frame.h"
#include "equations/mgsin1.h"
#include "equations/shock_preparation.h"
#include "equations/step_shocks.h"
#include "equations/store_sizes.h"
#include "files/positioning.h"
#include "har/sequential_search.h"
#include "model/solution_storage.h"
#include "model/coefficient_memory.h"
#include "model/solution_swap.h"
#include "multistep/newton_reports.h"
#include "multistep/shock_shares.h"
#include "multistep/updated_coefficients.h"
#include "runfiles/run_files.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/mgpf1.h"
#include "stepsolve/step_equations.h"
#include "stepsolve/step_solve.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace run_sim {

namespace {

constexpr std::string_view caller = "REVERI";

void multistep_solutions_in(std::string& errmes) {
    int32_t n = 0;
    pvinc5::mgarmstsol(true, n, mgdebg::debg(123), errmes);
}

void multistep_solutions_out(std::string& errmes) {
    pvinc5::mgwdmstsol(pvinc5::sol().tbcol, mgdebg::debg(123), errmes);
}

// An Equations file is saved: a run without simulation has the switch on when it only could
// save one, and may build its equations for the Newton errors alone (the accurate
// complementarity run turns the switch off, its file being saved).
bool saves_equations_file() {
    const run_setup::values& setup = run_setup::vars();
    return setup.svef && setup.files.svef;
}

// With coefficient storage sharing memory with the solve, the coefficients' values wait on
// the Update Work file while the factorisation has the memory. Only a simulation frees them:
// a run that only saves its equations keeps them, and nothing would read the file back. With
// only the nonzero store sharing memory, a run that saves its Equations file (one without a
// simulation: a simulation cannot) frees them for good, its end needing none of them.
bool set_coefficients_aside(const run_order::state& s, std::string& errmes) {
    const auto& k = mgrun1::counters();
    const bool extra_pass = pvinc5::sol().nmstsl == 1 && k.kmstsl == 2;
    if (s.isextp || s.postsimjob || extra_pass) return false;
    const auto& memory = mgmemwf::vars();
    if (!memory.csshm) {
        if (memory.nzshm && saves_equations_file()) mgdaac(errmes);
        return false;
    }
    if (!pvinc1::run().pgdsim) return false;
    auto& f = run_files::vars();
    mgrwcv("w", "u", f.mgun1.uwun, fixed::trim(mgbas1::vars().uwfil), k.ksint, k.kmstsl, f.mglg1.uwkop, false,
           f.slcun, errmes);
    mgdaac(errmes);
    return true;
}

void bring_coefficients_back(std::string& errmes) {
    const auto& k = mgrun1::counters();
    auto& f = run_files::vars();
    mgalanpc(errmes);
    mgrwcv("r", "u", f.mgun1.uwun, fixed::trim(mgbas1::vars().uwfil), k.ksint, k.kmstsl, f.mglg1.uwkop, false,
           f.slcun, errmes);
}

multistep::pass_position pass_position(const run_order::state& s) {
    return multistep::current_pass(mgrun1::counters().kstepa, s.config.autacc, s.sidone, s.silen, cplog1::vars().cpdoac);
}

}  // namespace

void step_shock_shares(const run_order::state& s, std::string& errmes) {
    const auto& r = pvinc1::run();
    equations::mgprs_args a;
    a.totrow = r.totrow;
    a.totcol = r.totcol;
    const auto& u = run_files::vars().mgun1;
    a.units.swkun = u.swkun;
    a.units.axtun = u.axtun;
    a.units.sbtun = vars().sbtun;
    a.pass = pass_position(s);
    a.newtan = newton_letter();
    a.fmrhsc = r.fmrhsc;
    a.strhs = vars().strhs;
    std::string sbtdes = fixed::blanks(77);
    mgprs(a, pvinc1::vars(), pvinc5::sol(), mrmgcom1::vars(), sbtdes, errmes);
    stop_on_error(errmes);
}

// The solve takes the shares of the current step back from the totals after a first step,
// whose preparation worked the other calculations' shares out too: a servant whose first
// step comes from its master does so in the solve's place.
void own_step_shares(const run_order::state& s, std::string& errmes) {
    const auto& u = run_files::vars().mgun1;
    kvrew(u.swkun, errmes);
    const char newtan = newton_letter();
    if (newtan != 'u' && newtan != 'c') return;
    equations::read_total_shocks(u.swkun, cplog1::vars().cpdoac, pvinc5::sol(), errmes);
    equations::take_step_shares(u.axtun, pass_position(s), newtan, pvinc1::vars(), pvinc5::sol(), errmes);
    stop_on_error(errmes);
}

namespace {

// The exogenous, endogenous and shocked columns of the step and their shares of the shocks.
void shocks_of_the_step(const run_order::state& s, std::string& errmes) {
    multistep_solutions_in(errmes);
    step_shock_shares(s, errmes);
    multistep_solutions_out(errmes);
}

// The submatrices form the right-hand sides as they go, except where the whole matrix is
// wanted: at the first step of a run that saves it to an Equations file (or checks its
// homogeneity), and in the first subinterval of a run from an Equations file, whose first
// step solves the matrix read from the file.
bool submatrices_form_right_hand_sides() {
    const run_setup::values& setup = run_setup::vars();
    const auto& k = mgrun1::counters();
    const bool first_step = k.ksint == 1 && k.kstepa == 1 && k.kmstsl == 1;
    if (!setup.pgdsim || mgdebg::is_on(12)) return false;
    if (setup.files.usoebc && k.ksint == 1) return false;
    return !(first_step && (setup.svef || !fixed::is_blank(mgbas1::vars().homotypetocheck)));
}

void analysis_line(std::string_view statement) {
    kv_output::say(m_str::str(" [This is \"") + std::string(statement) + "\" run so skipping submatrices.]");
}

}  // namespace

void equations(const generated_program::description& d, run_startup::program_run& r, run_passes::pass_state& ps,
               run_order::state& s) {
    std::string& errmes = r.errmes;
    state& v = vars();
    // The accurate run of a complementarity model starts its passes again: the plan of its
    // second pass holds for the rest, not the approximate run's.
    if (cplog1::vars().cpdoac && mgrun1::counters().fstpas) ps.planfixed = false;
    pvinc1::run().fmrhsc = submatrices_form_right_hand_sides();
    if (run_setup::vars().pgdsim) shocks_of_the_step(s, errmes);
    error_terms_wanted(run_setup::vars().pgdsim, r.model.options.usenwt);
    v.action.start();
    multistep_solutions_in(errmes);
    pvinc5b::allmco1(std::max(1, pvinc5::sol().mmcomp), errmes);
    nwnz::vars().nmnzal = 1;
    if (mgclospluszeros::vars().solnisclosurepluszeros || mganalpolclosure::vars().analysepolclosure) {
        analysis_line(mgclospluszeros::vars().solnisclosurepluszeros ? "simulation = analyse-closure ;"
                                                                     : "simulation = policy-closure-analyse ;");
    } else {
        mgmnz::vars().eqnz = 0;
        std::string tempch(4, ' ');
        posfil(run_files::vars().mgun1.axsun, "BEQS", tempch, errmes);
        stamp_line(ps, " -- starting EQUATIONS [MGGSCOD8]");
        kv_output::say("\\\\n [Starting MGCSM2W submatrices]");
        for (generated_program::sequencer m : d.submatrix_sequencers) m(ps.args);
        stop_on_error(ps.args.errmes);
    }
    longest_actions("sm", errmes);
    if (ps.settings.rcpu) {
        v.action.report("[CPU for equations is ", "Elapsed time for equations is:");
        run_sim::stopwatch formulas;
        formulas.cpu = ps.reads_cpu;
        formulas.year = ps.reads_year, formulas.day = ps.reads_day, formulas.second = ps.reads_second;
        formulas.report("[CPU for formulas and equations is ", "Elapsed time for formulas and equations is:");
    }
    pvinc5b::allmco1(1, errmes);
    multistep_solutions_out(errmes);
}

void solve(run_startup::program_run& r, run_order::state& s) {
    std::string& errmes = r.errmes;
    state& v = vars();
    const run_setup::values& setup = run_setup::vars();
    const auto& k = mgrun1::counters();
    v.action.start();
    if (setup.pgdsim && k.ksinta == 1 && k.kstepa == 1 && k.kmstsl == 1) {
        write_solution_top(setup.dopostsim ? "notstss" : "all", errmes);
        if (mgpf1::vars().abtsim) {
            s.leave_to_end = true;
            return;
        }
        // The path method stops here, before any solve: its run would end without results
        // and report them as complete.
        if (fixed::trim(pvinc1::run().method) == "path") {
            kv_output::say(" %% The path method solves nothing in this program.\\\\n"
                           "  Choose another method in the \"method = ... ;\" statement.");
            termination::error_stop("MGGSEN1", "E-Path method solves nothing", termination::ordinary_error);
        }
    }
    const bool set_aside = set_coefficients_aside(s, errmes);
    multistep_solutions_in(errmes);
    stepsolve::mgeqb_arguments a;
    a.caller = "mg";
    a.newtan = std::string(1, newton_letter());
    a.newtcn = newton_corrections_done();
    a.use48 = r.model.options.use48;
    a.ssl = std::string(1, setup.ssl);
    a.kstepa = k.kstepa;
    a.npassa = k.npassa;
    a.ksinta = k.ksinta;
    a.autacc = s.config.autacc;
    a.sidone = s.sidone;
    a.silen = s.silen;
    a.scaleq = v.scaleq;
    a.strhnz = simulation_frame::switches().strhnz;
    a.rustp1 = v.rustp1;
    a.rhonew = v.rhonew;
    a.svef = saves_equations_file();
    a.usenwt = r.model.options.usenwt;
    a.pgdocp = setup.files.pgdocp || run_sim_complementarity::approximate_runs();
    a.cpdoac = cplog1::vars().cpdoac;
    a.cpalsc = r.model.options.cpalsc;
    a.ludecomposetranspose = r.model.options.ludecomposetranspose;
    a.prevas = v.prevas;
    a.keepaddingrupivcmffile = r.model.options.keepaddingrupivcmffile;
    a.modifypivotinfocmffile = r.model.options.modifypivotinfocmffile;
    a.likeserv1 = r.words.likeserv1;
    a.likeserv2 = r.words.likeserv2;
    a.prognv = r.id.prognv;
    a.model = setup.files.model;
    a.modid = setup.files.modid;
    a.vers = setup.files.vers;
    mgsim_kv::facts().usoebc = setup.files.usoebc;  // the first step's matrix comes from the file
    mgsim_kv::facts().autac0 = cplog4::vars().autac0;  // the user asked for automatic accuracy
    termination_types::activate_error_handling("mggseqb1_sing");
    mgeqb(a);
    termination_types::deactivate_error_handling("mggseqb1_sing");
    if (set_aside) bring_coefficients_back(errmes);
    // An old LU file settles the scaling at the first step; the later steps scale as it did.
    v.scaleq = a.scaleq;
    // A Newton correction's solution is small beside an Euler step's: the next Euler step is
    // compared with the Euler step before it, not with the correction.
    if (newton_letter() != 'n') v.prevas = a.prevas;
    simulation_frame::switches().strhnz = a.strhnz;
    newton_corrections_done() = a.newtcn;
    cut_down_after_modified_lhs(s);
    if (fixed::begins_with(a.errmes, 'E')) {
        if (mgsin1::vars().lhsing && s.config.autacc && k.kstep > 1) {
            kv_output::say("\\\\n (Will redo this subinterval to try to avoid this singularity.)");
            v.contsi = false;
            return;
        }
        if (mgsin1::vars().lhsing) run_sim_complementarity::report_states(s);
        termination::error_stop(caller, fixed::trim(a.errmes), 15500);
    }
    if (newtrptlog::vars().rnwtpasend) return;  // the post-simulation job's report of the Newton errors
    multistep_solutions_out(errmes);
    if (nwnz::vars().nwalnz) termination::error_stop(caller, "E-NWALNZ should never be set now", 15300);
    if (!setup.pgdsim) return;  // the equations organised and saved: the run goes to its end
    if (mgpf1::vars().rcpu && !s.isextp) {
        v.action.report("[CPU for simulation is ", "Elapsed time for simulation is:");
    }
    if (k.kstepa == 1 && k.kmstsl == 1) {
        start_servants(r, s);
        std::string e(70, ' ');
        kvrelaps("Elapsed time to do up to first solve (this subinterval) is", "", "", "", v.calculation.year,
                 v.calculation.day, v.calculation.second, e);
        v.first_solve.start();
        skip_first_calculation(s);
    }
}

}  // namespace run_sim
