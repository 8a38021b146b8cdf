// The closure and the shocks of a simulation, set up once in the first pass of the run at
// the first of three sites that reaches them: after the closure sequencer, after the next
// one (shocks given as final levels) and at the top of every replayed extra statement. And
// the runs that only analyse their closure: the top of their Solution file and their end.
#include <algorithm>
#include <functional>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/file_names.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "base/run_cleanup.h"
#include "base/termination_types.h"
#include "closure/closure_analysis.h"
#include "closure/closure_information_file.h"
#include "closure/condensed_variable_list.h"
#include "closure/environment_file.h"
#include "closure/variable_table.h"
#include "cmdfile/cmf_parameters.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "complementarity/cp_blocks.h"
#include "driver/run_setup.h"
#include "driver/run_sim_complementarity.h"
#include "driver/run_sim_phases.h"
#include "equations/system_layout.h"
#include "files/file_suffixes.h"
#include "files/result_files.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/component_lists.h"
#include "har/get_routines.h"
#include "har/new_file_close.h"
#include "model/solution_storage.h"
#include "model/subset_maps.h"
#include "multistep/run_shocks.h"
#include "rwd/file_switching.h"
#include "runfiles/data_files.h"
#include "runfiles/run_files.h"
#include "shocks/shock_statements.h"
#include "simfiles/closure_analysis_run.h"
#include "simfiles/condensation_information.h"
#include "simfiles/information_files.h"
#include "shocks/subtotal_statements.h"
#include "shocks/subtotals_file.h"
#include "stepsolve/condensed_info_headers.h"
#include "stepsolve/mgpf1.h"
#include "terminal/prompted_file_names.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace run_sim {

namespace {

constexpr std::string_view caller = "REVERI";

// The layout of the condensed system and the list of condensed variables.
void closure_tables(std::string& errmes) {
    state& v = vars();
    v.szendn = true;
    auto& p = pvinc5::sol();
    auto& r = pvinc1::run();
    mgpreq(p.mmncol, p.mmnrow, r.totcol, r.totrow, errmes);
    const auto& m = mrmgcom1::vars();
    auto& c = pvinc1::vars();
    mgcvc("c", m.numvc, m.vcnam, m.ncp, m.vcstat, c.numcvc, c.cvcnam, c.cvcncp, errmes);
}


// The Closure or Set/Variable Information file, written whole and closed.
void information_file(std::string_view action, std::string_view name, std::string& errmes) {
    const auto write = [](const information_files::writer_tables& t, std::string& e) {
        closure_information::enwcli_args a{.action = t.action, .cliun = t.cliun, .numst = t.numst, .stnam = t.stnam,
                                           .stlb = t.stlb, .stelst = t.stelst, .ssz = t.ssz, .elad = t.elad,
                                           .stel = t.stel, .numvc = t.numvc, .vcnam = t.vcnam, .vclb = t.vclb,
                                           .vcnind = t.vcnind, .vectle = t.vectle, .orexco = t.orexco,
                                           .vcstn = t.vcstn, .orexli = t.orexli, .wrstat = t.wrstat,
                                           .vcstat = t.vcstat, .vctp = t.vctp, .wrss = t.wrss, .numss = t.numss,
                                           .ssltsn = t.ssltsn, .ssbgsn = t.ssbgsn};
        enwcli(a, e);
    };
    int32_t unit = 0;
    mgwcli(action, fixed::trim(name), unit, true, write, errmes);
    vncsvi("svi", unit, errmes);
    clseq(unit, "keep", errmes);
    stop_on_error(errmes);
}

// The files asked for once the closure tables are known ("tables": the Condensation and
// Set/Variable Information files) and once the closure is set ("closure": the Closure
// Information file).
void information_files_at(std::string_view stage, const run_startup::program_run& r, std::string& errmes) {
    const program_options::settings& o = r.model.options;
    if (stage == "tables" && o.wrcdi) {
        const auto& m = mrmgcom1::vars();
        mgcnsi(fixed::trim(o.cdifil), m.mmnvc, m.numvc, m.vcnam.store(), m.ncp.store(), m.vcstat.store(), m.mmneq,
               m.numeq, m.eqnam.store(), m.neq.store(), m.eqstat.store(), errmes);
        stop_on_error(errmes);
    }
    if (stage == "tables" && o.wrsvi) information_file("svi", o.svifil, errmes);
    if (stage == "closure" && o.wrcli) information_file("cli", o.clifil, errmes);
}

// The form letter of the WRITE statements' data file handed to use as one character and
// kept back.
void with_write_form(data_files::unit_state& u, const std::function<void(char&)>& use) {
    char lffowr = fixed::trim(u.lffowr).empty() ? ' ' : u.lffowr[0];
    use(lffowr);
    u.lffowr = std::string(1, lffowr);
}

// The data file still open for WRITE statements is closed, and marked so, before the
// closure: a closure values file may be that file, which must be complete to be read. The
// shocks then find no file open.
void close_write_file(std::string& errmes) {
    auto& u = data_files::run_units();
    with_write_form(u, [&](char& lffowr) { multistep::close_write_file(u.lfnowr, lffowr, u.wrun, u.wrfsno, errmes); });
}

// Runs set_up; in a closure analysis (analyse) an error in it gives the run back, after the
// notice that the run goes on past it, to set_up's caller or here. True when an error was
// passed over so.
bool past_errors(bool analyse, const std::function<void()>& set_up, std::string& errmes) {
    if (!analyse) {
        set_up();
        return false;
    }
    bool failed = false;
    termination_types::activate_error_handling("mggsen1clos");
    try {
        set_up();
    } catch (const termination::closure_analysis_return&) {
        failed = true;
    }
    termination_types::deactivate_error_handling("mggsen1clos");
    failed = failed || fixed::begins_with(fixed::trim(errmes), 'E');
    errmes = fixed::blanks(70);
    return failed;
}

// In a closure analysis whose closure failed, a shock or subtotal statement that fails with
// it (a variable the closure left endogenous, components it did not shock) is passed over
// whole, as the closure's errors were, and the statements after it are read; otherwise a
// failing statement ends the run.
statement_pass_over statements_past_errors(std::string& errmes) {
    if (!vars().closure_failed) return {};
    return [&errmes](const std::function<void()>& read) { return past_errors(true, read, errmes); };
}

void closure(run_startup::program_run& r, std::string& errmes) {
    close_write_file(errmes);
    stop_on_error(errmes);
    const run_setup::values& setup = run_setup::vars();
    closure_setup::setting s;
    s.caller = "mg";
    s.usoebc = setup.files.usoebc;
    s.ludecomposetranspose = r.model.options.ludecomposetranspose;
    s.pgdsim = setup.pgdsim;
    s.prognv = r.id.prognv;
    s.model = setup.files.model;
    s.modid = setup.files.modid;
    s.versn = setup.files.vers;
    s.nequat = pvinc1::run().totrow;
    auto& f = run_files::vars();
    s.envun = f.mgun1.envun;
    closure_setup::outcome& o = vars().closure;
    // A run that only analyses its closure writes it even when it is not valid or its
    // set-up failed: an error in the set-up gives the run back here.
    const bool analyse = mgclospluszeros::vars().solnisclosurepluszeros;
    vars().closure_failed = past_errors(analyse, [&] { mgen(s, o, kvcm::vars().store, errmes); }, errmes);
    stop_on_error(errmes);
    f.mglg1.savelu = o.savelu;
    f.mgun1.saveun = o.saveun;
    f.mglg1.luop = o.luop;
    auto& pf = mgpf1::vars();
    pf.ulu28 = o.ulu28;
    pf.abtsim = pf.abtsim || o.abtsim;
}

// The Command file's shock statements into the shocks of the condensed variables.
void shock_statements(const run_startup::program_run& r, std::string& errmes) {
    auto& c = pvinc1::vars();
    auto& p = pvinc5::sol();
    const cmchsh_args a{.autohomosimtodo = mgbas1::vars().autohomosimtodo.empty() ? ' ' : mgbas1::vars().autohomosimtodo[0],
                        .autshk = r.model.options.autshk,
                        .levok = true,
                        .numucs = r.model.numucs,
                        .exocom = std::span(c.excmp.store()).first(static_cast<std::size_t>(c.numcvc)),
                        .exolis = std::span(p.exlst.store()).first(static_cast<std::size_t>(p.texlst)),
                        .texlis = p.texlst,
                        .pass_over = statements_past_errors(errmes)};
    shock_list list;
    list.shockl.assign(static_cast<std::size_t>(p.mmlist), 0);
    list.shock.assign(static_cast<std::size_t>(p.mmncol), 0.0f);
    shock_file file;
    kvunit("new", file.shkun, errmes);
    // Beside its statements, the shock of zero that a closure analysis puts in (nowhere to go
    // when the failed closure left no component exogenous) is passed over as well.
    past_errors(vars().closure_failed, [&] { cmchsh(a, list, file, errmes); }, errmes);
    close_shock_file(file, errmes);
    for (int32_t k = 1; k <= c.numcvc; ++k) c.shcomp(k) = list.shkcmp[static_cast<std::size_t>(k - 1)];
    for (int32_t k = 1; k <= list.tshlis; ++k) p.shlst(k) = list.shockl[static_cast<std::size_t>(k - 1)];
    p.tshlst = list.tshlis;
    p.tshock = list.tshock;
    for (int32_t k = 1; k <= list.tshock; ++k) p.shock(k) = list.shock[static_cast<std::size_t>(k - 1)];
}

// The subtotal statements into the subtotals work file beside the Solution file.
void subtotals(std::string& errmes) {
    state& v = vars();
    run_setup::values& setup = run_setup::vars();
    auto& p = pvinc5::sol();
    // The run's subtotals, also when the run of a complementarity model under way (the
    // approximate or the accurate one) does not calculate them.
    int32_t wanted = std::max(p.nsubto, setup.nsubtoac);
    if (wanted <= 0) return;
    const auto& c = pvinc1::vars();
    pvinc6::setupssi4(errmes);
    std::vector<int32_t> shocked_counts(c.shcomp.store().begin(), c.shcomp.store().begin() + c.numcvc);
    component_choice shocked{shocked_counts, {p.shlst.store().begin(), p.shlst.store().begin() + p.tshlst}};
    // A subtotal chooses among the exogenous components; the unshocked ones it names drop out.
    const component_choice exogenous{{c.excmp.store().begin(), c.excmp.store().begin() + c.numcvc},
                                     {p.exlst.store().begin(), p.exlst.store().begin() + p.texlst}};
    const auto table = closure_tables::condensed_variables(true, true);
    nvuist_args u;
    const std::string solution_file(fixed::trim(mgbas1::vars().slnfil));
    u.basfil = solution_file;
    u.vectle = std::span(c.cvcncp.store()).first(static_cast<std::size_t>(c.numcvc));
    u.shocked = shocked;
    u.cpapproxassubtot = cpch2::vars().cpapproxassubtotset;
    u.read_subtotal = subtotal_statement_reader(table, exogenous, "exogenous", true, u.store);
    u.pass_over = statements_past_errors(errmes);
    int32_t nsubtoset = 0;
    kvunit("new", v.sbtun, errmes);
    nvuist(u, v.sbtop, v.sbtun, nsubtoset, errmes);
    stop_on_error(errmes);
    pvinc6::deallssi4(errmes);
    // The subtotals passed over take no column; the run ends at the top of its Solution file.
    if (v.closure_failed) p.nsubto = wanted = nsubtoset;
    if (nsubtoset != wanted) {
        termination::error_stop(caller, "E - Inconsistent NSUBTO", termination::internal_error);
    }
    kv_output::kv_to_out('t', 0, " (Number of subtotal columns is ", m_str::str_from_int(wanted), ".)");
    auto& f = run_files::vars();
    f.mglg1.sbtop = v.sbtop;
    f.mgun1.sbtun = v.sbtun;
    setup.nsubtoac = wanted;
}

void shocks(run_startup::program_run& r, std::string& errmes) {
    const run_setup::values& setup = run_setup::vars();
    state& v = vars();
    multistep::shock_run run;
    run.swkun = run_files::vars().mgun1.swkun;
    run.szendn = v.szendn;
    run.npassa = mgrun1::counters().npassa;
    run.pgdocp = setup.files.pgdocp || run_sim_complementarity::approximate_runs();
    run.nsint = mgrun1::counters().nsint;
    run.autac0 = cplog4::vars().autac0;
    auto& u = data_files::run_units();
    run.wrun = u.wrun;
    run.wrfsno = u.wrfsno;
    run.usenwt = r.model.options.usenwt;
    multistep::shock_sources sources;
    sources.command_file = [&r](std::string& e) { shock_statements(r, e); };
    with_write_form(u, [&](char& lffowr) { mgshk(run, sources, u.lfnowr, lffowr, errmes); });
    stop_on_error(errmes);
    subtotals(errmes);
    v.shdone = true;
}

bool simulates() { return run_setup::vars().pgdsim; }

// The closure tables and the closure, when this site is the closure point.
void closure_site(run_startup::program_run& r, const run_order::state& s, std::string& errmes) {
    const run_setup::values& setup = run_setup::vars();
    closure_tables(errmes);
    information_files_at("tables", r, errmes);
    if (mgrun1::counters().ksinta != 1) return;
    if (!(setup.pgdsim || setup.files.usoebc || setup.doclos)) return;
    closure(r, errmes);
    if (mgpf1::vars().abtsim && !setup.svef) return;
    information_files_at("closure", r, errmes);
    (void)s;
}

bool shocks_due() {
    const run_setup::values& setup = run_setup::vars();
    const state& v = vars();
    const auto& k = mgrun1::counters();
    return k.ksinta == 1 && (setup.pgdsim || setup.doshck) && k.fstpas && !v.shdone && !mgpf1::vars().abtsim;
}

}  // namespace

void setup_site(int32_t site, run_startup::program_run& r, run_passes::pass_state& ps, const run_order::state& s) {
    const run_setup::values& setup = run_setup::vars();
    state& v = vars();
    const auto& k = mgrun1::counters();
    std::string& errmes = r.errmes;
    const bool closure_wanted = setup.pgdoeq || setup.doclos || setup.files.wrsvi;
    if (!k.fstpas || !(closure_wanted || setup.doshck) || v.shdone) return;
    if (site == 0) {
        // The set-up points: the last WRITE to a new file among the statements of this pass.
        const auto& m = mrmgcom1::vars();
        const int32_t numigo = ps.settings.numigo;
        mglssw(m.numig, numigo, false, v.shactp1, v.shacno1, v.noxssw1, errmes);
        mglssw(m.numig, numigo, setup.isfnlv, v.shactp2, v.shacno2, v.noxssw2, errmes);
        stop_on_error(errmes);
        return;
    }
    const bool at_closure = site == 1 ? v.noxssw1 : site == 3 && ps.lsactp == v.shactp1 && ps.lsacno == v.shacno1;
    if (closure_wanted && !v.szendn && at_closure) {
        closure_site(r, s, errmes);
        if (mgpf1::vars().abtsim && !setup.svef) return;
    }
    bool at_shocks = false;
    if (site == 1) at_shocks = v.noxssw2 && !setup.isfnlv;
    if (site == 2) at_shocks = v.noxssw2 && setup.isfnlv;
    if (site == 3) at_shocks = ps.lsactp == v.shactp2 && ps.lsacno >= v.shacno2;
    if (at_shocks && shocks_due() && simulates()) shocks(r, errmes);
}

namespace {

template <class T>
std::span<const T> first(const mrmgcom1::column<T>& c, int32_t n) {
    return std::span<const T>(c.store()).first(static_cast<std::size_t>(std::max(n, 0)));
}

// The closure and shocks of the base run of a "policy-closure-analyse" run, from the base
// analyse-closure file the Command file names.
struct base_closure {
    environment_file::closure closure;
    std::vector<int32_t> shcomp;  // per condensed variable
    std::vector<int32_t> shlst;
    std::vector<float> shock;
};

base_closure read_base_closure(std::string& errmes) {
    int32_t unit = 0;
    std::string desc = "BASSLU";
    kvuni2("new", unit, desc, errmes);
    bool iscmdf = false;
    kvcmdf(iscmdf, errmes);
    bool found = false;
    std::string name = fixed::blanks(512);
    int32_t ival = 0;
    float rval = 0.0f;
    if (iscmdf) cmpsc("base analyse-closure file =", 'c', 5, found, name, ival, rval, kvcm::vars().store, errmes);
    if (!found) {
        kv_output::say(" %% Expect statement of the form ", "\"", "base analyse-closure file = * ;", "\"",
                       "   but did not find one on the Command file.");
        termination::error_stop(caller, "E-Base analyse-closure file not specified", termination::ordinary_error);
    }
    bool cmrtok = false;
    std::string cmroot = fixed::blanks(512);
    int32_t lcmroot = 0;
    mgcmrt(cmrtok, cmroot, lcmroot, errmes);
    kvreps("cmf", cmrtok, cmroot, name, errmes);
    std::string bare(fixed::trim(name));
    std::erase(bare, '"');
    name = fixed::make(bare, 512);
    const std::string written = cut_suffix(name, file_suffix("sln", errmes), errmes);
    std::string fname = fixed::blanks(512);
    bool openok = false;
    opflps(unit, "old", "unformatted", fixed::trim(name), written, fname, openok, errmes);
    if (!openok) termination::error_stop(caller, "E-Cannot open Base analyse-closure file", termination::ordinary_error);

    const auto& c = pvinc1::vars();
    const auto& p = pvinc5::sol();
    base_closure b;
    int32_t numcvcfile = 0;
    rdensl(unit, false, numcvcfile, p.mmcomp, p.mmlist, "MMLIST", true, b.closure, errmes);
    stop_on_error(errmes);
    // A base closure over other variables would be read at the wrong columns.
    bool same_sizes = numcvcfile == c.numcvc && static_cast<int32_t>(b.closure.ncomp.size()) == c.numcvc;
    for (int32_t k = 1; same_sizes && k <= c.numcvc; ++k) {
        same_sizes = b.closure.ncomp[static_cast<std::size_t>(k - 1)] == c.cvcncp(k);
    }
    if (!same_sizes) {
        kv_output::say(" %% The condensed variables of the base analyse-closure file (", m_str::str_from_int(numcvcfile),
                       ") are not those of this model (", m_str::str_from_int(c.numcvc), ").");
        termination::error_stop(caller, "E-Base analyse-closure file is for another model",
                                termination::ordinary_error);
    }
    std::vector<int32_t> bvcshcomp(static_cast<std::size_t>(std::max(c.numbvc, 1)), 0);
    b.shlst.assign(static_cast<std::size_t>(std::max(p.mmlist, 1)), 0);
    int32_t tshlst = 0;
    rptrd(unit, "SHCK", true, "ha", c.numbvc, first(c.bvcncp, c.numbvc), bvcshcomp, tshlst, "MMLIST", b.shlst,
          errmes);
    stop_on_error(errmes);
    b.shlst.resize(static_cast<std::size_t>(tshlst));
    // The shocked counts of the condensed variables among those of the result variables.
    const auto& m = mrmgcom1::vars();
    int32_t kcvc = 0, kbvc = 0;
    b.shcomp.assign(static_cast<std::size_t>(c.numcvc), 0);
    for (int32_t i = 1; i <= m.numvc; ++i) {
        const std::string_view status = fixed::trim(m.vcstat(i));
        if (status != "c" && status != "b") continue;
        ++kbvc;
        if (status == "b") continue;
        ++kcvc;
        if (kcvc <= c.numcvc && kbvc <= c.numbvc) {
            b.shcomp[static_cast<std::size_t>(kcvc - 1)] = bvcshcomp[static_cast<std::size_t>(kbvc - 1)];
        }
    }
    if (kcvc != c.numcvc) termination::error_stop(caller, "E-KCVC/NUMCVC problem", termination::internal_error);
    if (kbvc != c.numbvc) termination::error_stop(caller, "E-KBVC/NUMBVC problem", termination::internal_error);
    const int32_t nshock = std::accumulate(b.shcomp.begin(), b.shcomp.end(), 0);
    b.shock.assign(static_cast<std::size_t>(nshock), 0.0f);
    if (nshock > 0) {
        std::string lname = fixed::blanks(70);
        getrmc(unit, "SHOC", b.shock, nshock, 1, nshock, 1, lname, errmes);
        stop_on_error(errmes);
    }
    clseq(unit, "keep", errmes);
    kvunit("end", unit, errmes);
    return b;
}

// The current closure's shocks replaced by the markers that compare it with the base run's;
// the new shock values are returned.
std::vector<float> replace_with_marker_shocks(std::string& errmes) {
    const base_closure b = read_base_closure(errmes);
    auto& c = pvinc1::vars();
    auto& p = pvinc5::sol();
    const std::span<const int32_t> ncomp = first(c.cvcncp, c.numcvc);
    const closure_analysis_run::closure_lists base{b.closure.excmp, b.closure.exlst, b.shcomp, b.shlst};
    const closure_analysis_run::closure_lists now{first(c.excmp, c.numcvc), first(p.exlst, p.texlst),
                                                  first(c.shcomp, c.numcvc), first(p.shlst, p.tshlst)};
    std::vector<float> current(static_cast<std::size_t>(std::max(p.mmshk, 1)), 0.0f);
    current.resize(static_cast<std::size_t>(read_swk_shocks(run_files::vars().mgun1.swkun, current, errmes)));
    stop_on_error(errmes);
    const std::string base_states = closure_analysis_run::column_states(ncomp, base, errmes);
    const std::string current_states = closure_analysis_run::column_states(ncomp, now, errmes);
    closure_analysis_run::marker_shocks m =
        closure_analysis_run::mark_shocks(ncomp, base_states, b.shock, current_states, current, errmes);
    const auto nshock = static_cast<int64_t>(m.shock.size());
    if (static_cast<int64_t>(m.shlst.size()) > p.shlst.size() || nshock > p.shock.size()) {
        termination::error_stop(caller, "E-Too many marker shocks for MMLIST or MMSHK", termination::internal_error);
    }
    for (int32_t k = 1; k <= c.numcvc; ++k) c.shcomp(k) = m.shcomp[static_cast<std::size_t>(k - 1)];
    p.tshlst = static_cast<int32_t>(m.shlst.size());
    for (int32_t k = 1; k <= p.tshlst; ++k) p.shlst(k) = m.shlst[static_cast<std::size_t>(k - 1)];
    p.tshock = static_cast<int32_t>(nshock);
    for (int32_t k = 1; k <= p.tshock; ++k) p.shock(k) = m.shock[static_cast<std::size_t>(k - 1)];
    return m.shock;
}

// The analyse-closure Solution file and the SLC file written in the first pass are the
// run's results although it ends in error: kept, not removed by the fatal end, so they take
// their names now.
void keep_analysis_files() {
    auto& f = run_files::vars();
    std::string errmes = fixed::blanks(70);
    publish_result(mgbas1::vars().slnfil, errmes);
    stop_on_error(errmes);
    if (!f.slcop) return;
    const std::string name(fixed::trim(run_setup::vars().files.slcfil));
    clnwhf(f.slcun, "keep", errmes);
    stop_on_error(errmes);
    kvunit("end", f.slcun, errmes);
    f.slcop = false;
    f.kpslc = true;
    publish_result(name, errmes);
    stop_on_error(errmes);
    run_cleanup::forget_file(name);  // kept outside a program's run too
}

}  // namespace

bool closure_analysis_due() {
    const auto& k = mgrun1::counters();
    const bool analysis = mgclospluszeros::vars().solnisclosurepluszeros || mganalpolclosure::vars().analysepolclosure;
    return analysis && k.ksinta == 1 && k.kstepa == 1 && k.kmstsl == 1;
}

void closure_analysis_top(std::string& errmes) {
    state& v = vars();
    const bool policy = mganalpolclosure::vars().analysepolclosure;
    const std::string style(fixed::trim(kvbas1_variables::vars().programslfilewritetype));
    auto& f = run_files::vars();
    const int32_t slnun = f.mgun1.slnun;
    top_steps steps;
    steps.prepare = [&] {
        std::vector<float> marked;
        if (policy) marked = replace_with_marker_shocks(errmes);
        solution_top t = prepare_top(errmes);
        t.closure_analysis = true;
        if (policy) t.shock = marked;
        return t;
    };
    steps.condensed_variable_headers = [&] { mgwcva("b", slnun, style, false, errmes); };
    steps.end_closure_analysis = [&] {
        closure_analysis_run::end_links e{.slnun = slnun,
                                          .style = style,
                                          .slnop = f.mglg1.slnop,
                                          .kpsln = f.mglg1.kpsln,
                                          .policy = policy,
                                          .keep_other_files = keep_analysis_files};
        closure_analysis_run::end_closure_analysis(e, errmes);
    };
    mgssim(run_setup::vars().dopostsim ? "notstss" : "all", slnun, style, fixed::trim(mgmemwf::vars().cndwkfil),
           steps, v.top, errmes);
    stop_on_error(errmes);
}

}  // namespace run_sim
