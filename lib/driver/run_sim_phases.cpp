#include "driver/run_sim_phases.h"

#include <string_view>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "driver/run_setup.h"
#include "driver/run_sim_master.h"
#include "driver/run_sim_rungekutta.h"
#include "stepsolve/mgpf1.h"
#include "tables/mrmgcom1.h"

namespace run_sim {

state& vars() {
    static run_state::registered<state> v;
    return v;
}

void stop_on_error(const std::string& errmes, int32_t type) {
    if (fixed::begins_with(errmes, 'E')) termination::error_stop("REVERI", fixed::trim(errmes), type);
}

void stamp_line(const run_passes::pass_state& ps, std::string_view label) {
    if (ps.settings.debug240 == 0) return;
    std::string errmes(70, ' ');
    std::string tmdate(40, ' ');
    kvtdc(tmdate, errmes);
    kv_output::kv_to_out('t', 0, std::string(fixed::trim(tmdate)), label);
}

namespace {

void calculation_top(const run_passes::pass_state& ps, const run_order::state& s) {
    state& v = vars();
    v.calculation.start();
    v.first_solve = v.calculation;
    if (!s.isextp) return;
    kv_output::say("\\\\n ---> Beginning the extrapolation.");
    stamp_line(ps, " -- starting EXTRAPOLATION [mggscod4]");
}

// The extra pass after a multi-step calculation (debug switch 161) computes the updated
// coefficient values and ends the calculation without equations: it adds no step, also when
// the Newton errors are reported at the end (the post-simulation job reports them).
bool only_coefficient_values() { return mgrun1::counters().udcpas == 1; }

// After the reads and formulas of the run's first pass of a simulation the closure and the
// shocks are set up (the shocks unless the simulation was abandoned).
void expect_set_up(std::string_view szendn_text) {
    if (!pvinc1::run().docbc || !mgrun1::counters().fstpas || !run_setup::vars().pgdsim) return;
    const state& v = vars();
    if (!v.szendn) termination::error_stop("REVERI", szendn_text, termination::internal_error);
    if (!mgpf1::vars().abtsim && !v.shdone) {
        termination::error_stop("REVERI", "E-Expect SHDONE true", termination::internal_error);
    }
}

void attempt_top() {
    state& v = vars();
    v.rtsiok = true;
    v.cpsiok = true;
    v.contsi = true;
    v.subinterval.start();
}

}  // namespace

void install(const generated_program::description& d, run_startup::program_run& r, run_passes::pass_state& ps,
             run_order::phases& p) {
    using run_order::phase;
    ps.setup_site = [&r, &ps](int32_t site, const run_order::state& s) {
        const run_setup::values& setup = run_setup::vars();
        // A run that writes the SVI file builds the closure tables even without equations.
        if (setup.pgdsim || s.config.builds_equations || setup.files.usoebc || setup.files.wrsvi) {
            setup_site(site, r, ps, s);
        }
    };
    auto data_only_storage = p[phase::equations_entry];
    p[phase::equations_entry] = [&d, &r, &ps, data_only_storage](run_order::state& s) {
        if (!s.config.pgdsim) {
            const bool prelim = pvinc1::run().prelim;
            // A run without simulation writes its CVL file after the reads and formulas.
            if (!prelim && run_setup::vars().files.wrcvl) coefficient_files(r, ps);
            data_phase_dump(s);
            // The storage set-up at the end of the preliminary pass (after the verdict on the
            // initial values); a run that saves its equations, or starts from saved ones, has
            // the storage of equations and their first store. One that starts from them ends
            // once its closure is set up.
            const bool from_files = run_setup::vars().files.usoebc;
            if (!s.config.builds_equations && !from_files) return data_only_storage(s);
            run_passes::initial_values_verdict(ps);
            if (prelim) return storage_setup(d, r, s);
            if (mgpf1::vars().abtsim) {
                s.leave_to_end = true;
                return;
            }
            kvseha("off", r.errmes);  // no echo of header arrays from here to the step's updates
            return equations_entry(r, s);
        }
        if (pvinc1::run().prelim) {
            data_phase_end(s, ps);
            return storage_setup(d, r, s);
        }
        if (psimmod1::vars().postsimpass2) {
            data_phase_end(s, ps);
            return postsim_storage_setup(r.errmes);
        }
        coefficient_files(r, ps);
        data_phase_end(s, ps);
        if (mgpf1::vars().abtsim) {
            s.leave_to_end = true;
            return;
        }
        if (only_coefficient_values()) return;
        kvseha("off", r.errmes);  // no echo of header arrays from here to the step's updates
        interval_work(r, s);
        equations_entry(r, s);
    };
    p[phase::postsim_pass_choice] = [&d](run_order::state& s) { postsim_pass_choice(d, s); };
    p[phase::reads_and_formulas] = [&ps, reads = p[phase::reads_and_formulas]](run_order::state& s) {
        if (s.postsimjob) postsim_pass_line_and_versions(ps);
        reads(s);
        expect_set_up("E-Expect SZENDN  true");
        pre_simulation_levels(s);
        expect_set_up("E-Expect SZENDN true");
    };
    p[phase::attempt_top] = [](run_order::state&) { attempt_top(); };
    p[phase::calculation_top] = [&ps](run_order::state& s) { calculation_top(ps, s); };
    p[phase::pass_top] = [top_of_pass = p[phase::pass_top]](run_order::state& s) {
        if (mgrun1::counters().udcpas == 1) {
            kv_output::say("\\\\n [Doing extra pass to get updated coefficient values\\\\n   from this solution.]");
        }
        top_of_pass(s);
        vars().step.start();
    };
    // A Runge-Kutta step given up in its reads and formulas goes straight to its updates.
    p[phase::equations] = [&d, &r, &ps](run_order::state& s) {
        if (!only_coefficient_values() && !rungekutta_step_given_up()) equations(d, r, ps, s);
    };
    p[phase::solve] = [&r](run_order::state& s) {
        if (only_coefficient_values() || rungekutta_step_given_up()) return;
        if (closure_analysis_due()) return closure_analysis_top(r.errmes);
        solve(r, s);
    };
    p[phase::backsolve] = [&d, &r, &ps](run_order::state& s) {
        if (!only_coefficient_values() && !rungekutta_step_given_up()) backsolve(d, r, ps, s);
    };
    p[phase::update] = [&d, &r, &ps](run_order::state& s) {
        if (!only_coefficient_values()) update(d, r, ps, s);
    };
    p[phase::end_of_step] = [&d, &r](run_order::state& s) {
        if (!only_coefficient_values()) end_of_step(d, r, s);
    };
    p[phase::calculation_end] = [&r, &ps](run_order::state& s) { calculation_end(r, ps, s); };
    p[phase::attempt_end] = [&r](run_order::state& s) { attempt_end(r, s); };
    p[phase::after_last_subinterval] = [&r](run_order::state& s) { after_last_subinterval(r, s); };
    install_subintervals(r, ps, p);
    install_master(r, p);
}

}  // namespace run_sim
