// The closure and the shocks of a simulation, set up once in the first pass of the run at
// the first of three sites that reaches them: after the closure sequencer, after the next
// one (shocks given as final levels) and at the top of every replayed extra statement.
#include <span>
#include <string>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "closure/closure_analysis.h"
#include "closure/closure_information_file.h"
#include "closure/condensed_variable_list.h"
#include "closure/variable_table.h"
#include "cmdfile/kvcm.h"
#include "driver/run_setup.h"
#include "driver/run_sim_phases.h"
#include "equations/system_layout.h"
#include "files/sequential_files.h"
#include "har/new_file_close.h"
#include "model/solution_storage.h"
#include "model/subset_maps.h"
#include "multistep/run_shocks.h"
#include "rwd/file_switching.h"
#include "runfiles/data_files.h"
#include "runfiles/run_files.h"
#include "shocks/shock_statements.h"
#include "simfiles/condensation_information.h"
#include "simfiles/information_files.h"
#include "shocks/subtotal_statements.h"
#include "shocks/subtotals_file.h"
#include "stepsolve/mgpf1.h"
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

// The data file still open for WRITE statements is closed first: the closure may read it.
void close_write_file(std::string& errmes) {
    auto& u = data_files::run_units();
    if (u.lfnowr == 0) return;
    if (fixed::trim(u.lffowr) == "h") {
        clnwhf(u.wrun, "keep", errmes);
    } else {
        clseq(u.wrun, "keep", errmes);
    }
    u.lfnowr = 0;
    u.lffowr = " ";
}

void closure(run_startup::program_run& r, std::string& errmes) {
    close_write_file(errmes);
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
    mgen(s, o, kvcm::vars().store, errmes);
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
    const cmchsh_args a{.levok = true,
                        .numucs = r.model.numucs,
                        .exocom = std::span(c.excmp.store()).first(static_cast<std::size_t>(c.numcvc)),
                        .exolis = std::span(p.exlst.store()).first(static_cast<std::size_t>(p.texlst)),
                        .texlis = p.texlst};
    shock_list list;
    list.shockl.assign(static_cast<std::size_t>(p.mmlist), 0);
    list.shock.assign(static_cast<std::size_t>(p.mmncol), 0.0f);
    shock_file file;
    kvunit("new", file.shkun, errmes);
    cmchsh(a, list, file, errmes);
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
    if (p.nsubto <= 0) return;
    const auto& c = pvinc1::vars();
    pvinc6::setupssi4(errmes);
    std::vector<int32_t> shocked_counts(c.shcomp.store().begin(), c.shcomp.store().begin() + c.numcvc);
    component_choice shocked{shocked_counts, {p.shlst.store().begin(), p.shlst.store().begin() + p.tshlst}};
    const auto table = closure_tables::condensed_variables(true, true);
    nvuist_args u;
    const std::string solution_file(fixed::trim(mgbas1::vars().slnfil));
    u.basfil = solution_file;
    u.vectle = std::span(c.cvcncp.store()).first(static_cast<std::size_t>(c.numcvc));
    u.shocked = shocked;
    u.read_subtotal = subtotal_statement_reader(table, shocked, "shocked exogenous", true, u.store);
    int32_t nsubtoset = 0;
    kvunit("new", v.sbtun, errmes);
    nvuist(u, v.sbtop, v.sbtun, nsubtoset, errmes);
    stop_on_error(errmes);
    pvinc6::deallssi4(errmes);
    if (nsubtoset != p.nsubto) {
        termination::error_stop(caller, "E - Inconsistent NSUBTO", termination::internal_error);
    }
    kv_output::kv_to_out('t', 0, " (Number of subtotal columns is ", m_str::str_from_int(p.nsubto), ".)");
    auto& f = run_files::vars();
    f.mglg1.sbtop = v.sbtop;
    f.mgun1.sbtun = v.sbtun;
    setup.nsubtoac = p.nsubto;
}

void shocks(run_startup::program_run& r, std::string& errmes) {
    const run_setup::values& setup = run_setup::vars();
    state& v = vars();
    multistep::shock_run run;
    run.swkun = run_files::vars().mgun1.swkun;
    run.szendn = v.szendn;
    run.npassa = mgrun1::counters().npassa;
    run.pgdocp = setup.files.pgdocp;
    run.nsint = mgrun1::counters().nsint;
    run.autac0 = false;
    auto& u = data_files::run_units();
    run.wrun = u.wrun;
    run.wrfsno = u.wrfsno;
    run.usenwt = r.model.options.usenwt;
    multistep::shock_sources sources;
    sources.command_file = [&r](std::string& e) { shock_statements(r, e); };
    char lffowr = fixed::trim(u.lffowr).empty() ? ' ' : u.lffowr[0];
    mgshk(run, sources, u.lfnowr, lffowr, errmes);
    u.lffowr = std::string(1, lffowr);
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
    const bool analyse = mgclospluszeros::vars().solnisclosurepluszeros;
    if (analyse) termination_types::activate_error_handling("mggsen1clos");
    closure(r, errmes);
    if (analyse) {
        termination_types::deactivate_error_handling("mggsen1clos");
        errmes = fixed::blanks(70);
    }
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

}  // namespace run_sim
