#include "driver/run_sim_master.h"

#include <string>

#include "base/fixed_text.h"
#include "complementarity/cp_blocks.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "driver/run_setup.h"
#include "driver/run_sim_phases.h"
#include "files/file_suffixes.h"
#include "model/solution_storage.h"
#include "model/solution_swap.h"
#include "multistep/mslave.h"
#include "multistep/servant_directories.h"
#include "multistep/servant_master_files.h"
#include "multistep/servant_results.h"
#include "multistep/servant_start.h"
#include "multistep/servant_wait.h"
#include "runfiles/run_files.h"
#include "sets/set_statement_state.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/classic_road.h"
#include "stepsolve/classic_structural_singular.h"
#include "stepsolve/mgpf1.h"
#include "stepsolve/pivot_work_file.h"
#include "tables/condensation_tables.h"
#include "tables/run_options.h"
#include "terminal/prompted_input.h"

namespace run_sim {

namespace {

constexpr std::string_view caller = "REVERI";

// The approximate run of a model with complementarities is one calculation: no servants.
bool is_master() { return mslave::vars().ismaster && !cplog1::vars().cpdoap; }

// A calculation that a servant does. A structurally singular LHS modified at the first step
// cuts the run down to that step, which the master has solved: no servant starts then.
bool planned(int32_t k) {
    return mslave_methods::vars().dokmstslbyslave[mslave_methods::slot(k)] && !orsng::vars().orsing;
}

// Debug option 1 writes each step's results of the XAC-retained components to the
// Extrapolation Accuracy file: a servant writes those of its steps to its own, from the list
// of the master's CND Work file, and the master appends them to its file.
bool servants_write_step_results() {
    return mgdebg::is_on(1) && run_files::vars().mglg1.slxop && mgmemwf::vars().iscndwkfil &&
           vars().top.cnd.slxoncndwk;
}

// The servant logs join the master's log, when there is one.
void set_log_unit(std::string& errmes) {
    char state = 'n';
    int32_t unit = 0;
    kvlog(state, unit, errmes);
    servant_wait::settings().log_unit = state == 'n' ? 0 : unit;
}

struct decision {
    bool mastermuststop = false;
    std::string stopreason = std::string(70, ' ');
    std::string masterjumpsto = std::string(10, ' ');
};

void adopt(const decision& d) {
    if (!d.mastermuststop) return;
    if (fixed::trim(d.masterjumpsto) != "8260") {
        termination::error_stop(caller, "E-Unexpected MasterJumpsTo:" + std::string(fixed::trim(d.masterjumpsto)),
                                termination::internal_error);
    }
}

// Waits for every started servant; the stop decision of their stop files, if any.
decision wait_for_servants(const run_order::state& s, std::string& errmes) {
    decision d;
    state& v = vars();
    set_log_unit(errmes);
    mgmwsf(pvinc5::sol().nmstsl, s.config.autacc, true, d.mastermuststop, d.stopreason, d.masterjumpsto, v.contsi,
           v.rtsiok, errmes);
    adopt(d);
    return d;
}

// The results of every servant's calculation, read as if the master had computed them.
void read_servant_results(run_startup::program_run& r, std::string& errmes) {
    const auto& m = mslave_methods::vars();
    int32_t n = 0;
    pvinc5::mgarmstsol(true, n, mgdebg::debg(123), errmes);
    for (int32_t k = 1; k <= pvinc5::sol().nmstsl; ++k) {
        if (!planned(k)) continue;
        const std::size_t i = mslave_methods::slot(k);
        servant_results::mgrslo(k, mgrun1::counters().ksint, r.model.head.numcp, m.slaveoutputfile[i],
                                m.slaveworkdir[i], errmes);
        if (servants_write_step_results()) {
            const std::string xac = std::string(fixed::trim(m.slaveoutputfile[i])) + file_suffix("xac", errmes);
            servant_results::append_step_results(xac, run_files::vars().mgun1.slxun, errmes);
        }
    }
    pvinc5::mgwdmstsol(pvinc5::sol().tbcol, mgdebg::debg(123), errmes);
}

// The top of every pass of a master: the servants' stop files; before the calculations are
// combined, the wait for every servant and their results; a calculation that is a servant's
// is left, except the first step of the first one, which the master always computes.
void coordination(run_startup::program_run& r, run_order::state& s) {
    // Debug switch 142: a pause at the top of every pass, the preliminary one too.
    if (mslave::vars().ismaster && mgdebg::is_on(142)) {
        std::string errmes(70, ' ');
        debug_pause("Is master. C/R to continue", 80, errmes);
    }
    if (!is_master() || s.postsimjob) return;
    std::string& errmes = r.errmes;
    const auto& k = mgrun1::counters();
    state& v = vars();
    set_log_unit(errmes);
    decision d;
    mgmsse(pvinc5::sol().nmstsl, s.config.autacc, d.mastermuststop, d.stopreason, d.masterjumpsto, v.contsi,
           v.rtsiok, errmes);
    if (d.mastermuststop || k.kmstsl == s.nmstps) {
        const decision waited = wait_for_servants(s, errmes);
        adopt(d);
        // A servant that stopped left no results: the subinterval is redone instead.
        if (d.mastermuststop || waited.mastermuststop) {
            v.contsi = false;
            v.rtsiok = false;
            s.leave_calculation = true;
            return;
        }
        if (k.kmstsl != s.nmstps) return;
        // Servants told to stop before a redo hand back nothing: there is nothing to combine.
        if (!v.contsi) {
            s.leave_calculation = true;
            return;
        }
        // The calculations the servants computed meet the test switch of the updates here,
        // where the master has seen them end.
        for (int32_t m = 1; m <= pvinc5::sol().nmstsl; ++m) {
            if (planned(m) && cut_after_calculation(r, m)) {
                s.leave_calculation = true;
                return;
            }
        }
        read_servant_results(r, errmes);
        return;
    }
    if (k.kmstsl <= 3 && planned(k.kmstsl) && !(k.kmstsl == 1 && k.kstepa <= 1)) s.leave_calculation = true;
}

servant_master_files::master_files files_of_the_run() {
    const auto& f = run_files::vars();
    const auto& b = mgbas1::vars();
    const run_setup::values& setup = run_setup::vars();
    servant_master_files::master_files m;
    m.cmffil = fixed::trim(kvbas1_variables::vars().cmdfil);
    m.swkun = f.mgun1.swkun;
    m.swkfil = fixed::trim(b.swkfil);
    m.sbtop = vars().sbtop;
    m.slcop = f.slcop;
    m.slcfil = fixed::trim(setup.files.slcfil);
    m.iwkop = f.mglg1.iwkop;
    m.ensop = f.mglg1.ensop;
    m.pnsop = f.mglg1.pnsop;
    m.pwkfil = fixed::trim(b.pwkfil);
    m.iwkfil = fixed::trim(b.iwkfil);
    m.ensfil = fixed::trim(b.ensfil);
    m.pnsfil = fixed::trim(b.pnsfil);
    m.axsfil = fixed::trim(b.axsfil);
    m.axtfil = fixed::trim(b.axtfil);
    m.tpstel = set_statement::vars().tpstel;
    m.totrow = pvinc1::run().totrow;
    m.ulu28 = mgpf1::vars().ulu28;
    m.rupiv = mgpf1::vars().rupiv;
    if (servants_write_step_results()) m.cndwkfil = fixed::trim(mgmemwf::vars().cndwkfil);
    return m;
}

servant_job_files::job_values job_of_the_subinterval(const run_startup::program_run& r, const run_order::state& s) {
    servant_job_files::job_values v;
    fixed::assign(v.mastercmffile, fixed::trim(kvbas1_variables::vars().cmdfil));
    // The servants reuse the pivots of calculation 1's first step, whose LHS they never form.
    v.lhsnz1 = classic_road::vars().lhsnz_first;
    const auto& nz = mgmnz::vars();
    v.mmnz = {nz.mmnz, nz.mmnz1, nz.mmnz2};
    v.use48 = r.model.options.use48;
    const auto& k = mgrun1::counters();
    v.ksint = k.ksint;
    v.ksinta = k.ksinta;
    v.sidone = s.sidone;
    v.silen = s.silen;
    v.sitot = s.sitot;
    v.cpdoac = cplog1::vars().cpdoac;  // the servants of an accurate run take its shocks
    v.dopostsimpass1 = run_setup::vars().dopostsimpass1;
    v.piv2lh2valid = pivot_work_file::vars().piv2lh2valid;
    if (servants_write_step_results()) {
        v.cndwk_copied = true;
        v.tsxlst = pvinc5::sol().tsxlst;
    }
    return v;
}

}  // namespace

void install_master(run_startup::program_run& r, run_order::phases& p) {
    p[run_order::phase::coordination] = [&r, before = p[run_order::phase::coordination]](run_order::state& s) {
        if (before) before(s);
        if (!s.leave_calculation) coordination(r, s);
    };
}

void start_servants(run_startup::program_run& r, const run_order::state& s) {
    const auto& k = mgrun1::counters();
    if (!is_master() || s.isextp || k.kstepa != 1 || k.kmstsl != 1) return;
    if (!planned(1) && !planned(2) && !planned(3)) return;
    std::string& errmes = r.errmes;
    auto& m = mslave_methods::vars();
    for (int32_t j = 1; j <= 3; ++j) {
        if (planned(j)) mslave_methods::emptyslaveworkdir(j, errmes);
    }
    int32_t n = 0;
    pvinc5::mgarmstsol(true, n, mgdebg::debg(123), errmes);
    mgwfsl(files_of_the_run(), job_of_the_subinterval(r, s), errmes);
    pvinc5::mgwdmstsol(pvinc5::sol().tbcol, mgdebg::debg(123), errmes);
    const int32_t visibility = mgdebg::is_on(179) ? 3 : 7;
    for (int32_t j = 1; j <= 3; ++j) {
        if (!planned(j)) continue;
        mgstsl(j, visibility, r.words.automaticaccuracysetcommandline, r.words.ludecomposetranspose, errmes);
        m.doingkmstslbyslave[mslave_methods::slot(j)] = true;
    }
}

void skip_first_calculation(run_order::state& s) {
    const auto& k = mgrun1::counters();
    if (!is_master() || s.isextp || k.kstepa != 1 || k.kmstsl != 1 || !planned(1)) return;
    kv_output::say(" [Skipping rest of first multi-step calc since will be done by a servant.]");
    s.leave_calculation = true;
}

bool keeps_first_pass_values() {
    const auto& k = mgrun1::counters();
    return is_master() && planned(1) && k.kstepa == 1 && k.kmstsl > 1 && k.kmstsl <= pvinc5::sol().nmstsl;
}

bool servants_stop_before_update(run_startup::program_run& r, const run_order::state& s) {
    if (!mslave::vars().ismaster) return false;
    std::string& errmes = r.errmes;
    if (mgdebg::is_on(142)) debug_pause("Is master. Check the servants before update. C/R to continue", 80, errmes);
    state& v = vars();
    set_log_unit(errmes);
    decision d;
    mgmsse(pvinc5::sol().nmstsl, s.config.autacc, d.mastermuststop, d.stopreason, d.masterjumpsto, v.contsi,
           v.rtsiok, errmes);
    if (!d.mastermuststop) return false;
    wait_for_servants(s, errmes);
    adopt(d);
    return true;
}

void stop_servants_for_redo(const run_order::state& s) {
    if (!is_master() || !s.config.autacc || vars().contsi) return;
    kv_output::say(" [Master about to redo subint. Waiting for servants to finish.]");
    std::string errmes(70, ' ');
    const auto& m = mslave_methods::vars();
    for (int32_t j = 1; j <= 3; ++j) {
        if (!m.doingkmstslbyslave[mslave_methods::slot(j)]) continue;
        kv_output::say(" [Master telling servant doing multi-step calculation " + std::to_string(j) +
                       " to stop ASAP.]");
        mgcssf(j, errmes);
    }
    wait_for_servants(s, errmes);
}

}  // namespace run_sim
