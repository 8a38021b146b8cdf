// Newton corrections: at the top of every ordinary pass the choice between the usual shocks,
// a correction added to them and no Euler step, with the correction passes that are to follow
// (added to the pass count); after the update of a pass the next correction pass, which
// repeats the pass from its reads and formulas with only the Newton variable shocked.
#include <string>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/run_passes.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "driver/run_setup.h"
#include "driver/run_sim_phases.h"
#include "multistep/mslave.h"
#include "multistep/newton_passes.h"
#include "multistep/newton_reports.h"
#include "tables/condensation_tables.h"

namespace run_sim {

namespace {

struct newton_state {
    char newtan = 'u';   // the letter of the pass: 'u', 'c', or 'n' for a correction pass
    int32_t newtca = 0;  // correction passes still to come
    int32_t newtcn = 0;  // correction passes since the last Euler step (the solve counts them)
    bool dostep = true;  // the pass takes a step of the usual shocks
    void reset() { *this = newton_state(); }
};

newton_state& newton() {
    static run_state::registered<newton_state> n;
    return n;
}

}  // namespace

char newton_letter() { return newton().newtan; }

int32_t& newton_corrections_done() { return newton().newtcn; }

// Whether this pass's equations gather their Newton error terms for the report: at the start
// of the simulation, at the start of each subinterval, on every pass, or in the post-simulation
// job's pass that reports them at the end, as the run asks; a run that does not simulate under
// the NWT option reports them once.
void error_terms_wanted(bool simulates, bool newton) {
    const auto& k = mgrun1::counters();
    const auto& report = newtrptlog::vars();
    const run_setup::values& setup = run_setup::vars();
    auto& d = delnewtl::vars();
    d.delnewtvcno = setup.delnewtpos;
    const bool first_step = k.kstep == 1 && k.kmstsl == 1 && newton_letter() != 'n';
    const bool wanted = simulates ? report.rnwterrall || report.rnwtpasend ||
                                        (report.rnwterrinit && first_step && k.ksint == 1) ||
                                        (report.rnwterrsubint && first_step)
                                  : newton;
    d.calcnewterr = setup.delnewtavailable && !pvinc1::run().prelim && wanted;
}

void newton_setup(run_startup::program_run& r, run_order::state& s) {
    auto& k = mgrun1::counters();
    // "method = newton ;" uses Newton's method as the NWT option does: the shocks and the
    // solve read the option.
    if (s.config.newton) r.model.options.usenwt = true;
    newton_state& n = newton();
    multistep::newton_pass pass;
    pass.isextp = s.isextp;
    pass.doeq = s.config.pgdoeq;
    pass.usenwt = s.config.newton;
    pass.kstepa = k.kstepa;
    const std::string method(fixed::trim(pvinc1::run().method));
    pass.method = method;
    pass.kmstsl = k.kmstsl;
    pass.nmstsl = s.config.nmstsl;
    pass.ksint = k.ksint;
    pass.nsint = k.nsint;
    pass.prelim = pvinc1::run().prelim;
    pass.pgdsim = s.config.pgdsim;
    mgnewt(pass, n.dostep, n.newtan, n.newtca, k.npassa, r.errmes);
    stop_on_error(r.errmes);
}

void newton_corrections(run_startup::program_run&, run_order::state& s) {
    auto& k = mgrun1::counters();
    newton_state& n = newton();
    s.correction_next = false;
    if (!vars().contsi || mslave::vars().isslave) return;
    if (n.newtan == 'n') {
        if (n.newtca <= 0) termination::error_stop("REVERI", "E-Expect NEWTCA > 0", termination::internal_error);
        --n.newtca;
    }
    if (n.newtca <= 0) return;
    n.newtan = 'n';
    n.dostep = false;
    kv_output::say(m_str::str("\\\\n --->  Beginning Newton correction step number ") + m_str::str_from_int(n.newtcn + 1) +
                   " after " + m_str::str_from_int(k.kstep) + " Euler steps.");
    ++k.kstepa;
    s.correction_next = true;
}

}  // namespace run_sim
