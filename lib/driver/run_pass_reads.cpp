// The reads and formulas of one pass: the settings of the pass, whether its reads and
// formulas run, the statement plan, the sequencers with the replay of the extra statements
// at the program's place, and the end of the data phase.
#include <algorithm>
#include <span>
#include <string>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mgrun1.h"
#include "base/random_numbers.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "driver/run_pass_phases.h"
#include "driver/run_setup.h"
#include "driver/run_sim_master.h"
#include "driver/run_sim_phases.h"
#include "driver/run_sim_restart.h"
#include "driver/statement_dispatch.h"
#include "har/sequential_search.h"
#include "model/solution_storage.h"
#include "model/statement_plan.h"
#include "multistep/mslave.h"
#include "multistep/updated_coefficients.h"
#include "runfiles/data_files_close.h"
#include "runfiles/run_files.h"
#include "sets/set_statement_state.h"
#include "statements/action_timing.h"
#include "tables/formula_seed.h"
#include "tables/mrmgcom1.h"

namespace run_passes {

namespace {

// Formulas with random values give the values of the preliminary pass again in the first
// pass, and the post-simulation part's values of its second pass again in its third; a run
// that draws its seed draws a fresh one for the post-simulation part.
void restart_random_numbers(bool randst) {
    const auto& k = mgrun1::counters();
    const bool postsim_part = psimmod1::vars().postsimpass2 || mgrun1::dispatch().postsimpass3;
    if (!pvinc1::run().prelim && !k.fstpas && !postsim_part) return;
    if (psimmod1::vars().postsimpass2 && randst) {
        std::string errmes(70, ' ');
        kvsrnd(true, 0, errmes);
    }
    const auto& seed = mrmgcom1::vars().origseedvalues;
    if (seed.size() == formula_random::seed_size) {
        formula_random::put_seed(std::span<const int32_t, formula_random::seed_size>(seed.data(), seed.size()));
    }
}

// Zero entries, echo, random numbers and the file versions of the pass.
void pass_settings_of_the_pass(const pass_state& ps, const run_order::state& s) {
    const auto& k = mgrun1::counters();
    auto& r = pvinc1::run();
    auto& d = mgrun1::dispatch();
    std::string errmes(70, ' ');
    // The values the updates of the pass before left, for the statements of this one: every
    // pass but the simulation's first (the first of a later calculation or subinterval too,
    // unless a master has left every calculation before it to its servants).
    const bool later_pass = psimmod1::vars().postsimpass1 || k.kstepa > 1 || k.kmstsl > 1 || k.ksint > 1;
    if (!psimmod1::vars().postsimpass2 && !mgrun1::dispatch().postsimpass3 && later_pass && !r.prelim &&
        !run_sim::keeps_first_pass_values()) {
        mgutcall(errmes);
    }
    // The preliminary pass builds no equations: it leaves the zero-entries choice as it is.
    if (!r.prelim) r.kzc = k.kstepa == 1 ? ps.settings.kzc1 : ps.settings.kzc2;
    // A servant's first pass of its own calculation echoes as the run's first pass does.
    d.echo1 = r.prelim || s.postsimjob || ps.settings.echall ||
              (s.config.pgdsim && k.kstepa == 1 && k.ksinta == 1 && (k.kmstsl == 1 || mslave::vars().isslave));
    restart_random_numbers(ps.settings.randst);
    // A Command file's subtotals with Newton's method: the user's to mend, not the program's.
    if (pvinc5::sol().nsubto > 0 && s.config.newton) {
        termination::error_stop("REVERI", "E-Subtotals and Newton's method not compatible", termination::ordinary_error);
    }
    kvsefo(d.echo1, errmes);
    d.calc1 = k.kstepa == 1 && k.kmstsl == 1 && !mslave::vars().isslave;
    if (!s.postsimjob) {
        data_files::run_units().rdfsno = k.kstepa <= 1 ? (k.ksint == 1 ? 1 : 8 + k.ksint % 2) : 3 + k.kstepa % 2;
        data_files::run_units().wrfsno = d.calc1 && !run_setup::vars().files.usoebc ? 1 : 0;
    }
    kvseha(d.echo1 ? "on" : "off", errmes);
}

// Every calculation after the first starts from the coefficient values of the first; a
// servant takes its sets and its first step from the master's files; a redo of a subinterval
// that reuses its first step takes it whole.
bool reads_run() {
    const auto& k = mgrun1::counters();
    if (mslave::vars().isslave && k.kstepa <= 1) return false;
    if (run_sim::vars().rustp1 && k.kstepa == 1 && k.kmstsl == 1 && fixed::trim(pvinc1::run().method) != "path") {
        return false;
    }
    return !(k.kstepa == 1 && k.kmstsl > 1);
}

void statement_plan_of_the_pass(pass_state& ps, const run_order::state& s) {
    const auto& k = mgrun1::counters();
    const bool prelim = pvinc1::run().prelim;
    // The extra pass after a calculation plans afresh, for every coefficient the UDC file takes.
    const bool udc_pass = k.udcpas == 1 && run_setup::vars().files.wrudc;
    const bool wanted = prelim || k.fstpas || !ps.planfixed || s.postsimjob || udc_pass;
    if (s.isextp || !wanted) return;
    const pass_settings& p = ps.settings;
    statement_plan::request q;
    // Debug switch 14 carries out every statement of the ordinary passes; the preliminary pass,
    // which every run has, keeps its own plan (the plan refuses the switch there).
    q.doalli = p.doalli && !prelim;
    q.axtun = run_files::vars().mgun1.axtun;
    q.inrtst = fixed::trim(mgrcw2::vars().inrtst) != "n";
    q.kstep = k.kstep;
    q.kmstsl = k.kmstsl;
    q.ksint = k.ksint;
    q.dowr = p.pgdowr;
    q.dods = p.pgdods;
    q.doas = p.pgdoas;
    q.wtalls = p.wtalls;
    q.dsalls = p.dsalls;
    q.pgdsim = s.config.pgdsim;
    q.doeq = p.pgdoeq;
    q.numigo = p.numigo;
    q.dodso = p.dodso;
    q.dowro = p.dowro;
    q.doaso = p.doaso;
    q.alluc1 = k.fstpas && (run_files::vars().slcop || mgrun1::vars().wrcvl || run_setup::vars().isfnlv);
    q.alluc2 = udc_pass;
    q.numucs = p.numucs;
    q.slcasc = p.slcasc;
    q.dolev = p.dolev;
    q.prelim = prelim;
    q.dopre = s.config.dopre;
    q.postsimpass1 = psimmod1::vars().postsimpass1;
    q.postsimpass2 = psimmod1::vars().postsimpass2;
    q.postsimpass3 = mgrun1::dispatch().postsimpass3;
    std::string errmes(70, ' ');
    mgrftd(q, errmes);
    // Without Newton's method the plan of the second ordinary pass holds for the rest.
    if (!prelim && !k.fstpas && !s.config.newton) ps.planfixed = true;
}

// The statement file stands after its "BCBC" header; timing starts; the ZERODIVIDE values
// and the per-formula CPU times start afresh.
void prepare_the_reads(pass_state& ps) {
    std::string errmes(70, ' ');
    std::string tempch(4, ' ');
    posfil(run_files::vars().mgun1.axsun, "BCBC", tempch, errmes);
    kvcpu(ps.reads_cpu, errmes);
    kvielaps(ps.reads_year, ps.reads_day, ps.reads_second, errmes);
    if (mgrun1::vars().rcpueachact) {
        for (float& t : mrmgcom1::vars().fmcputime.store()) t = 0.0f;
    }
    pvinc1::run().zdzval = 0.0f;
    pvinc1::run().ndzval = 0.0f;
    ps.lsactp = "1 ";
    ps.lsacno = 0;
}

void sequencers_and_replay(const generated_program::description& d, pass_state& ps) {
    static const kv_callinfo::routine_name block{"read_formula_write"};
    kv_callinfo::call_frame frame(block);
    const std::size_t count = d.sequencers.size();
    const std::size_t at = std::min(d.replay_after, count);
    auto site = [&ps](int32_t number) {
        if (ps.setup_site && ps.current) ps.setup_site(number, *ps.current);
    };
    auto replay = [&ps] {
        if (!ps.settings.exsuse) return;
        std::string errmes(70, ' ');
        replay_extra_statements(run_files::vars().mgun1.exsun, ps, errmes);
    };
    // The closure follows sequencer m00030 and final-level shocks m00031; a program with
    // fewer sequencers reaches both after its last one.
    const std::size_t closure_after = std::min<std::size_t>(30, count);
    const std::size_t shocks_after = std::min<std::size_t>(31, count);
    site(0);
    for (std::size_t i = 0; i <= count; ++i) {
        if (i == closure_after) site(1);
        if (i == shocks_after) site(2);
        if (i == at) replay();
        if (i < count) d.sequencers[i](ps.args);
    }
}

// Data files closed and the timing lines; the verdict of the range checks waits for the
// coefficient files of the pass (data_phase_end).
void end_of_the_data_phase(const pass_state& ps, const run_order::state& s) {
    const auto& k = mgrun1::counters();
    std::string errmes(70, ' ');
    data_files::closing_settings c;
    c.extif = ps.settings.extif;
    c.ucshm = ps.settings.ucshm;
    c.autacc = s.config.autacc;
    c.ksint = k.ksint;
    c.nsint = k.nsint;
    c.postsimpass1 = psimmod1::vars().postsimpass1;
    c.isextp = s.isextp;
    mgcdf('c', mrmgcom1::vars(), data_files::run_units(), c, errmes);
    // A new file that fails its close (duplicate headers under the fatal policy) ends the run.
    if (fixed::begins_with(errmes, 'E')) termination::error_stop("REVERI", fixed::trim(errmes), termination::ordinary_error);
    if (mgrun1::vars().rcpueachact) mgcpu1act("fm", 0.0, -1, 0, errmes);
    float now = 0.0f;
    kvcpu(now, errmes);
    if (ps.settings.rcpu) {
        kv_output::kv_to_out('t', 0, "[CPU for reads, formulas etc is ",
                             fortran_format::format_real("F12.2", now - ps.reads_cpu), " seconds.]");
        kvrelaps("Elapsed time for reads, formulas etc is:", "", "", "", ps.reads_year, ps.reads_day,
                 ps.reads_second, errmes);
    }
}

}  // namespace

void initial_values_verdict(const pass_state& ps) {
    if (!ps.args.ovok) coefficients_out_of_range();
}

void coefficients_out_of_range() {
    kv_output::kv_to_out_1('t', 0,
                           "\\\\n Values of at least one coefficient are not in the required range.\\\\n (See the "
                           "earlier message.)");
    termination::error_stop("REVERI", "E-Coeff out of range", termination::ordinary_error);
}

void reads_and_formulas(const generated_program::description& d, pass_state& ps, const run_order::state& s) {
    ps.current = &s;
    pass_settings_of_the_pass(ps, s);
    pvinc1::run().docbc = reads_run() && !run_sim::restart_from_files(ps, s);
    if (!pvinc1::run().docbc) return;
    statement_plan_of_the_pass(ps, s);
    prepare_the_reads(ps);
    sequencers_and_replay(d, ps);
    // The change arrays hold the updated values that this pass's reads took; a run that
    // shares memory gives them back until the updates (not in the post-simulation job).
    if (!s.postsimjob) run_sim::changes_out(d);
    end_of_the_data_phase(ps, s);
}

}  // namespace run_passes
