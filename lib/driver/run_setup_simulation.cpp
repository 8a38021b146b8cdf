// What the passes of a simulation read of the run's settings.
#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "closure/closure_analysis.h"
#include "complementarity/run_switch.h"
#include "driver/run_setup.h"
#include "driver/run_sim_accuracy_files.h"
#include "driver/run_sim_phases.h"
#include "manual/kvmanref.h"
#include "model/solution_storage.h"
#include "stepsolve/classic_structural_singular.h"
#include "stepsolve/mgpf1.h"

namespace run_setup {

namespace {

// The results of selected steps cannot be saved when the simulation has several subintervals.
void refuse_saved_steps_over_subintervals(program_options::settings& o, int32_t nsint, int32_t nmstsl) {
    if (nsint > 1 && (o.tssl != 'n' || o.tsup != 'n')) {
        kv_output::kv_to_out_1('t', 0,
                               m_str::str("\\\\n %% Options SSL and SUP are not   allowed when you have more than one "
                                          "subinterval."));
        std::string errmes(70, ' ');
        kvmanref::manreftt("kvd3.7.7.1", "[See section 7.7.1 of REZ-3.]", errmes);
        termination::error_stop("REVERI", "E-SSL/SUP incompatible with more than one subinterval",
                                termination::ordinary_error);
    }
    if (nmstsl == 1) o.tssl = o.tsup = 'n';
}

}  // namespace

void simulation_settings(run_startup::program_run& r, values& v, run_order::state& s) {
    const run_new_files::settings& f = v.files;
    const program_options::settings& o = r.model.options;
    run_order::configuration& c = s.config;
    c.method = std::string(fixed::trim(f.method));
    c.nmstsl = std::clamp(f.nmstsl, 1, 3);
    for (int32_t k = 1; k <= 3; ++k) c.mstsl[static_cast<std::size_t>(k - 1)] = k <= c.nmstsl ? f.steps(k) : 0;
    c.extrap = f.extrap && c.nmstsl > 1;
    c.nsint = std::max(1, f.nsint);
    c.autacc = f.autacc;
    c.newton = o.usenwt || f.usenwt;
    refuse_saved_steps_over_subintervals(r.model.options, c.nsint, c.nmstsl);
    v.extrap = c.extrap;
    v.nmstps = c.nmstsl + 1;
    v.ssl = r.model.options.tssl;
    pvinc1::run().method = fixed::make(c.method, 6);
    // The method, calculations, step counts and automatic accuracy as the user gave them.
    complementarity::save_user_settings(pvinc1::run().method, c.nmstsl, c.mstsl, true, c.autacc);
    pvinc1::run().fmrhsc = !mgdebg::is_on(12);
    auto& p = pvinc5::sol();
    // The solutions are kept for the calculations the run does, as the memory estimate counts.
    p.dmstsl = c.nmstsl;
    p.nmstsl = c.nmstsl;
    p.mstsl = c.mstsl;
    p.nsubto = v.nsubto;
    mgrun1::counters().nsint = c.nsint;
    auto& pf = mgpf1::vars();
    pf.rcpu = o.rcpu;
    pf.rupiv = o.rupiv && !r.words.norupiv;
    pf.itref = o.itref;
    pf.wrnens = o.wrnens;
    orsng::vars().stsgse = o.stsgse;
    run_sim::state& sim = run_sim::vars();
    sim.scaleq = f.scaleq;
    sim.machf = r.model.machf;
    sim.reqf = o.reqf;
    run_sim::clear_accuracy_summaries();
}

}  // namespace run_setup
