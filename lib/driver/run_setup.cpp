#include "driver/run_setup.h"

#include <string>
#include <tuple>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/mgdebg.h"
#include "base/mgrun1.h"
#include "base/os_services.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "closure/closure_statements_scan.h"
#include "closure/subtotal_count.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "driver/final_updated_data.h"
#include "driver/run_file_names.h"
#include "driver/run_setup_parts.h"
#include "driver/run_sim_servant.h"
#include "driver/statement_dispatch.h"
#include "equations/store_sizes.h"
#include "extra/extra_statements.h"
#include "multistep/coefficient_scratch.h"
#include "multistep/mslave.h"
#include "driver/run_sim_complementarity.h"
#include "runfiles/data_files.h"
#include "runfiles/file_checks.h"
#include "runfiles/run_files.h"
#include "runfiles/run_new_files.h"
#include "rwd/display_blocks.h"
#include "rwd/gams_names.h"
#include "sets/element_store_startup.h"
#include "startup/start_up.h"
#include "startup/startup_checks.h"
#include "statements/action_timing.h"
#include "statements/assertion_reports.h"
#include "stepsolve/lhs_start_sizes.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"
#include "terminal/temporary_log.h"

namespace run_setup {

values& vars() {
    static run_state::registered<values> v;
    return v;
}

namespace {

constexpr std::string_view caller = "REVERI";

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

std::string n(int64_t value) { return std::to_string(value); }

// A routine that hands back its failure instead of ending the run.
void stop_on_error(const std::string& errmes) {
    if (fixed::begins_with(errmes, 'E')) termination::error_stop(caller, fixed::trim(errmes), 15500);
}

void element_scratch_file(int32_t& el2un, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    mgrfe(run_files::vars().mgun1.axtun, t.mmnst, t.numst, t.stelst, t.stadd, t.stszub, el2un, errmes);
    stop_on_error(errmes);
    // A scratch file: a run that fails before mgtem has read it back leaves none behind.
    termination_types::set_file_handle(el2un, "element scratch file", "delete");
    kvseha("on", errmes);
}

void extra_statements(const run_startup::program_run& r, values& v, int32_t el2un, std::string& errmes) {
    auto& files = run_files::vars();
    files.mglg1.exsop = false;
    v.exsuse = false;
    mgfindscrdir(errmes);
    if (mgbas1::modes().datamanipminmem) coefficient_scratch::make_directory(files.progscratchdir, errmes);
    mgpeac(files.mgun1.exsun, files.mglg1.exsop, v.exsuse, r.model.head.allexs, kvcm::vars().store, el2un, errmes);
    auto& t = mrmgcom1::vars();
    // The map store's used length, when the extra statements placed a subset after the
    // model's own; an entry never set leaves the length the readers gave it.
    const int64_t next = t.ssmpst(t.numss + 1);
    if (next >= 1) pvinc6::vars().nssmp = next - 1;
    // The entry after the model's own files is the terminal's: it moves behind the added files,
    // which update nothing.
    const int32_t numflo = r.model.head.numfl;
    if (t.numfl > numflo) fixed::assign(t.fludst(t.numfl + 1), t.fludst(numflo + 1));
    for (int32_t f = numflo + 1; f <= t.numfl; ++f) fixed::assign(t.fludst(f), "n");
}

void size_report() {
    const auto& t = mrmgcom1::vars();
    say(m_str::str("\\\\n [NUMST=") + n(t.numst) + ", MMNST=" + n(t.mmnst) + "]");
    say(m_str::str(" [NUMSS=") + n(t.numss) + ", MMNSS=" + n(t.mmnss) + "]");
    say(m_str::str(" [NUMIG=") + n(t.numig) + ", MMNIG=" + n(t.mmnig) + "]");
    say(m_str::str(" [NUMFL=") + n(t.numfl) + ", MMNFL=" + n(t.mmnfl) + "]");
    say(m_str::str(" [NUMWR=") + n(t.numwr) + ", MMNWR=" + n(t.mmnwr) + "]");
    say(m_str::str(" [NUMTR=") + n(t.numtr) + ", MMNTR=" + n(t.mmntr) + "]\\\\n");
}

// What the run does, from what the program can do and the options chosen.
void settle_what_the_run_does(run_startup::program_run& r, values& v, std::string& errmes) {
    const axs_head& h = r.model.head;
    const program_options::settings& o = r.model.options;
    const auto& t = mrmgcom1::vars();
    mgpop_arguments a;
    a.pgdoeq = h.pgdoeq;
    a.pgdsim = h.pgdsim;
    a.pgdoud = h.pgdoud;
    a.pgdocp = h.pgdocp;
    a.tneq = o.tneq;
    a.tnds = o.tnds;
    a.tnwr = o.tnwr;
    a.tnsm = o.tnsm;
    a.tnud = o.tnud;
    a.tnas = o.tnas;
    a.ceaa = o.ceaa;
    a.numds = t.numds;
    a.numdso = h.numdso;
    a.ndspg = h.ndspg;
    a.numwr = t.numwr;
    a.numwro = h.numwro;
    a.nwrpg = h.nwrpg;
    a.numas = h.numas;
    a.numaso = h.numaso;
    a.naspg = h.naspg;
    a.numtr = t.numtr;
    mgpop(a, errmes);
    v.pgdoeq = a.pgdoeq;
    v.pgdsim = a.pgdsim;
    v.pgdods = a.pgdods;
    v.pgdowr = a.pgdowr;
    v.pgdoas = a.pgdoas;
    v.doud = a.doud;
    v.echall = a.echall;
    v.svef = a.svef;
    v.ndspg = a.ndspg;
    v.nwrpg = a.nwrpg;
    v.naspg = a.naspg;
    pvinc1::run().pgdsim = v.pgdsim;
}

void cpu_tables(std::string& errmes) {
    if (!mgrun1::vars().rcpueachact) return;
    auto& t = mrmgcom1::vars();
    auto& a = action_timing::vars();
    try {
        t.fmcputime.assign(std::max(1, t.mmnfm), 0.0f);
        a.vcbscputime.assign(std::max(1, t.mmnvc), 0.0f);
        a.vcbsigno.assign(std::max(1, t.mmnvc), 0);
        a.csudcputime.assign(std::max(1, t.mmncs), 0.0f);
    } catch (const std::bad_alloc&) {
        fixed::assign(errmes, "E-Allocation of the CPU tables failed");
        termination::error_stop(caller, errmes, termination::allocation_error, memory_checks::no_memory_status);
    }
}

void banner(const run_startup::program_run& r) {
    const std::string plus(50, '+');
    say(m_str::str("\\\\n") + plus + "\\\\n This program was written by the KORVINE program MIRTA \\\\n as described in "
        "the Information file\\\\n '" + std::string(fixed::trim(r.model.head.inffil)) + "'");
    say("\\\\n This run of the MIRTA-generated program");
}

void what_the_program_can_do(const run_startup::program_run& r, const values& v, std::string& errmes) {
    const axs_head& h = r.model.head;
    const bool nacfat = !v.doclos && !r.model.options.wrsvi;
    // With "NEQ = yes ;" the run calculates no equations, so it cannot create the Equations file.
    const int32_t neqpg = r.model.options.tneq ? 0 : h.neqpg;
    mrcdpd(0, neqpg, h.tnumce, h.numeq, v.ndspg, v.nwrpg, v.naspg, mrmgcom1::vars().numtr, h.skpsmd, v.pgdsim,
           nacfat, errmes);
    say(m_str::str("\\\\n") + std::string(50, '+'));
}

void display_defaults(const program_options::settings& o) {
    display_settings& d = display_blocks::vars().settings;
    d.dspcpn = 1;
    d.dspcln = 15;
    d.dspwid = o.dsppw;
    d.dsplpg = o.dsppl;
    d.ndec = o.dspdec;
    d.dspanp = o.dspanp;
    d.dspoim = o.dspoim;
    d.d1drow = o.d1drow;
}

void run_files_of_the_run(run_startup::program_run& r, values& v, std::string& errmes) {
    run_new_files::settings& f = v.files;
    f.pgdoeq = v.pgdoeq;
    f.pgdods = v.pgdods;
    f.pgdsim = v.pgdsim;
    f.iscmdf = r.model.options.iscmdf;
    f.pgdms = r.model.head.pgdsim;  // what the program can do, before the run chose not to simulate
    f.cl = r.words;
    f.udcsetcommandline = r.words.udcsetcommandline;
    f.wrsvi = r.model.options.wrsvi;
    f.nsubto = v.nsubto;
    // The subintervals chosen on the options screen, unless a statement or the command line says otherwise.
    f.nsint = r.model.options.nsint;
    // The approximate runs keep each step's subtotals on the Current-step subtotals file.
    f.pgdocp = run_sim_complementarity::approximate_runs_wanted(r.model.options.cpalsc, v.pgdsim);
    f.ndewk = r.model.head.ndewk;
    f.cpskac = r.model.options.cpskac;
    f.isslave = mslave::vars().isslave;
    f.usenwt = r.model.options.usenwt;
    f.prognv = r.id.prognv;
    f.dsppw = r.model.options.dsppw;
    gams_names::refuse_alike();
    f.before_first_file = [&r, &v](const run_new_files::new_files& own) {
        run_file_names::refuse_conflicts(r, v, own);
    };
    mgondf(f, errmes);
    f.before_first_file = nullptr;
    // The memory-saving release of coefficients copies them to the CVL file too.
    mgrun1::vars().wrcvl = f.wrcvl;
    if (f.wrcvl) mgslc1::vars().slcun = run_files::vars().slcun;
    v.pgdoeq = f.pgdoeq;
    v.svef = v.svef || f.svef;
    mgrcw2::vars().inrtst = f.inrtst;
    mgrcw2::vars().udrtst = f.udrtst;
}

// The Set/Variable and Condensation Information files are written with the closure tables,
// which a run builds when it builds equations (a simulation, or a run that saves an Equations
// file) or, in a program with equations, writes the Set/Variable Information file. Asked for
// in a run that builds none, they would be left unwritten: refused.
void refuse_information_files_without_closure_tables(const run_startup::program_run& r, const values& v) {
    const program_options::settings& o = r.model.options;
    if (v.pgdsim || (v.pgdoeq && (v.files.svef || o.usenwt)) || (o.wrsvi && r.model.head.pgdoeq)) return;
    for (const auto& [asked, keywd, what] : {std::tuple{o.wrsvi, "SVI file =", "SVI file"},
                                             std::tuple{o.wrcdi, "condensation information file =",
                                                        "Condensation Information file"}}) {
        if (!asked) continue;
        say(m_str::str("\\\\n %% This program cannot carry out the statement \"") + keywd +
            " ...\" in a run that builds no equations: save an Equations file (\"equations file = ... ;\"), "
            "write the SVI file (\"SVI file = ... ;\") too, or simulate.");
        termination::error_stop(caller, "E-" + std::string(what) + " not available without equations", 15500);
    }
}

// A Command-file statement beginning with `phrase`, looked at and given back (a taken
// statement is held negated) for the step that reads it.
bool asks_for(std::string_view phrase, std::string& errmes) {
    auto& store = kvcm::vars().store;
    int32_t n = 0;
    cmgnck(phrase, n, store, errmes);
    if (n != 0) store.st(n) = -store.st(n);
    return n != 0;
}

// A run without a simulation sets up no closure, except from the Equations file it starts
// from: an LU file is refused as the closure's save step refuses it, an Environment file
// when there is no closure to save.
void refuse_closure_files_without_simulation(const program_options::settings& o, const values& v,
                                             std::string& errmes) {
    if (v.pgdsim || !o.iscmdf) return;
    if (asks_for("save LU file", errmes)) {
        say("\\\\n Cannot save an LU file when are not doing a simulation.");
        termination::error_stop(caller, "E-Cannot save LU file when no sim", 15500);
    }
    if (!v.files.usoebc && asks_for("save Environment file", errmes)) {
        say("\\\\n %% Cannot carry out the statement \"save Environment file ...\" with \"simulation = no ;\":\\\\n"
            "   a run without a simulation sets up no closure to save.");
        termination::error_stop(caller, "E-Cannot save Environment file when no sim", 15500);
    }
}

}  // namespace

data_files::run_settings data_settings(const run_startup::program_run& r, const values& v) {
    data_files::run_settings s;
    s.pgdoud = r.model.head.pgdoud;
    s.doud = v.doud;
    s.pgdowr = v.pgdowr;
    s.pgdsim = v.pgdsim;
    s.usoebc = v.files.usoebc;
    s.prognv = r.id.prognv;
    s.extuf = r.model.head.extuf;
    s.extif = r.model.head.extif;
    s.ucshm = r.model.head.ucshm;
    s.anyinu = r.model.head.anyinu;
    s.suvfi = s.suvfiaskedbyuser = r.model.options.suvfi;  // only the user's SUI asks for the file
    s.nmstsl = v.files.nmstsl;
    for (std::size_t k = 0; k < s.mstsl.size() && k < v.files.mstsl.size(); ++k) s.mstsl[k] = v.files.mstsl[k];
    s.method = v.files.method;
    s.nsint = v.files.nsint;
    s.autacc = v.files.autacc;
    s.dopostsimpass1 = v.dopostsimpass1;
    s.dopostsimpass3 = v.dopostsimpass3;
    return s;
}

namespace {

void data_files_of_the_run(run_startup::program_run& r, values& v, std::string& errmes) {
    auto& t = mrmgcom1::vars();
    data_files::run_settings s = data_settings(r, v);
    mgoadf(t, data_files::run_units(), s, errmes);
    check_kept_updated_names(r.model.head.extuf, errmes);
    v.data = s;
    mgntds(t, v.files.dspop, mgbas1::vars().dspfil, v.files.ldspf, errmes);
    auto& sizes = mgstmnz::vars();
    mgsnz("mg", r.model.options.use48, sizes.stmnz, sizes.stmnz1, sizes.stmnz2, errmes);
    mgirwa(errmes);
    if (r.model.head.pgdoeq) {
        for (int32_t i = 1; i <= t.numvc; ++i) fixed::assign(t.smnd(i), "y");
    }
    for (int32_t i = 1; i <= t.numrd; ++i) fixed::assign(t.rdtxor(i), " ");
}

void end_of_temporary_log(run_startup::program_run& r, std::string& errmes) {
    kvseha("off", errmes);
    kvtlg(r.model.options.tlogop, r.model.options.kptlog, errmes);
    kvseha("on", errmes);
}

// The settings the loop nest and the passes read.
void hand_on(const run_startup::program_run& r, values& v, run_order::state& s, run_passes::pass_state& ps) {
    v.nmstps = 1;
    v.extrap = false;
    run_order::configuration& c = s.config;
    c.pgdsim = v.pgdsim;
    c.pgdoeq = v.pgdoeq;
    // The NWT option has it report the Newton errors of the initial data.
    c.builds_equations = !v.pgdsim && v.pgdoeq && (v.files.svef || r.model.options.usenwt);
    c.nsint = 1;
    c.nmstsl = 1;
    c.extrap = false;
    c.dopostsimpass1 = v.dopostsimpass1;
    c.dopostsimpass3 = v.dopostsimpass3;
    c.extra_updated_pass = v.pgdsim && mgdebg::is_on(161);

    const program_options::settings& o = r.model.options;
    const axs_head& h = r.model.head;
    run_passes::pass_settings& p = ps.settings;
    p.pgdoeq = v.pgdoeq;
    p.data_program = h.numeq == 0 && h.numvc == 0;
    p.pgdods = v.pgdods;
    p.pgdowr = v.pgdowr;
    p.pgdoas = v.pgdoas;
    p.dodso = h.dodso;
    p.dowro = h.dowro;
    p.doaso = h.doaso;
    p.dsalls = o.dsalls;
    p.wtalls = o.wtalls;
    p.echall = v.echall;
    p.kzc1 = o.kzc1;
    p.kzc2 = o.kzc2;
    p.rcpu = o.rcpu;
    p.dolev = v.dolev;
    p.doalli = mgdebg::is_on(14);
    p.lowmem = h.lowmem;
    p.doud = v.doud;
    p.randst = o.randst;
    p.numigo = h.numig;
    p.numucs = r.model.numucs;
    p.exsuse = v.exsuse;
    p.slcasc = true;  // coefficient files take every coefficient
    p.debug240 = mgdebg::debg(240);
    ps.args.axtun = run_files::vars().mgun1.axtun;
    ps.args.sertab = o.sertab;
    ps.args.inrtst = mgrcw2::vars().inrtst;
    ps.args.udrtst = mgrcw2::vars().udrtst;

    auto& d = mgrun1::dispatch();
    d.dspun = v.files.dspun;
    d.rdtun = v.files.rdtun;
    d.wtmo = o.wtmo;
    d.neltx = o.neltx;
    d.pgdowr = v.pgdowr;
}

}  // namespace

void run_setup(run_startup::program_run& r, run_passes::pass_state& ps, run_order::state& s) {
    values& v = vars();
    std::string& errmes = r.errmes;
    const program_options::settings& o = r.model.options;
    int32_t el2un = 0;
    element_scratch_file(el2un, errmes);
    if (o.iscmdf) extra_statements(r, v, el2un, errmes);
    if (mgdebg::is_on(81)) size_report();
    auto& t = mrmgcom1::vars();
    mgtem(t.mmnst, t.numst, t.stelst, t.stadd, t.stszub, el2un, errmes);
    settle_what_the_run_does(r, v, errmes);
    for (int32_t i = 1; i <= t.numst; ++i) t.stelstorig(i) = t.stelst(i);
    mgmels(t.mmnst, t.numst, t.stelst, errmes);
    // Closure, shock and final-level statements are looked for only in a simulation.
    v.doclos = v.doshck = v.isfnlv = false;
    if (v.pgdsim) mgclos(v.doclos, v.doshck, v.isfnlv, kvcm::vars().store, errmes);
    mgcsbt(o.iscmdf, v.pgdsim, v.nsubto, errmes);
    v.nsubtoac = v.nsubto;
    run_sim_complementarity::approximate_solution_subtotal(r.model.options, v.pgdsim, v.nsubto, v.nsubtoac);
    cpu_tables(errmes);
    banner(r);
    what_the_program_can_do(r, v, errmes);
    display_defaults(o);
    // Before the first file of the run is opened: none may be one of these.
    data_files::note_original_files(t);
    run_files_of_the_run(r, v, errmes);
    refuse_information_files_without_closure_tables(r, v);
    refuse_closure_files_without_simulation(o, v, errmes);
    postsim_part(r, v, errmes);
    master_setup(r, v);
    if (v.files.usoebc && v.exsuse) {
        say("\\\\n Using existing BCV file is not compatible with\\\\n  extra MIRTA-like statements on Command file.");
        termination::error_stop(caller, "E-BCV and extra statements not compatible", 15500);
    }
    if (run_sim_servant::active()) v.dopostsimpass1 = run_sim_servant::master_does_postsim_pass1(errmes);
    if (v.files.autacc) {
        // Coefficient storage is never shared through the simulator's SCS option here.
        const axs_head& h = r.model.head;
        // Newton's method is chosen by the NWT option or by "method = newton ;".
        mgcaa(o.usenwt || v.files.usenwt, h.lowmem, false, h.ndewk, h.ucshm, v.doud, o.tsup, o.tssl, errmes);
    }
    levels_and_newton(r, v);
    data_files_of_the_run(r, v, errmes);
    end_of_temporary_log(r, errmes);
    hand_on(r, v, s, ps);
    if (v.pgdsim) simulation_settings(r, v, s);
}

}  // namespace run_setup
