#include "driver/run_pass_phases.h"

#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "complementarity/cp_blocks.h"
#include "driver/run_setup.h"
#include "driver/statement_dispatch.h"
#include "equations/mgsin1.h"
#include "model/string_store.h"
#include "model/subset_maps.h"
#include "model/work_arrays.h"
#include "runfiles/run_files.h"
#include "sets/set_statement_state.h"
#include "statements/assertion_reports.h"
#include "tables/mrmgcom1.h"

namespace run_passes {

namespace {

using m_str::str_from_int;

// Shown once per subinterval, as it starts: not in the post-simulation job, and not when the
// accurate complementarity run repeats the subinterval that its approximate run has just done.
void subinterval_line(const run_order::state& s) {
    const auto& k = mgrun1::counters();
    if ((s.config.autacc || k.nsint > 1) && !s.postsimjob && !cplog1::vars().cpdoap) {
        kv_output::kv_to_out('t', 0, "\\\\n +++>  Beginning subinterval number ", str_from_int(k.ksint), ".");
    }
}

// The counters and flags of the pass, and the objects the sequencers receive.
void pass_top(pass_state& ps, const run_order::state& s) {
    const auto& k = mgrun1::counters();
    mgsin1::vars().lhsing = false;
    pvinc1::run().prelim = k.kstep == 0;
    for (auto& letter : mrmgcom1::vars().csrangecheckedthisstep.store()) fixed::assign(letter, "n");
    ps.ctrthr = k.ksint > 1 || k.kstepa > 1;
    auto& a = ps.args;
    a.ksinta = k.ksinta;
    a.kmstsl = k.kmstsl;
    a.kstepa = k.kstepa;
    a.fstpas = k.fstpas;
    a.rangecheckdone = false;
    a.autacc = s.config.autacc;
    // The range tests ask for a redo only where the driver redoes (not in a run that cannot).
    mgrcw1::vars().autacc = s.config.autacc;
    a.silen = s.silen;
    a.minsil = run_setup::vars().files.minsil;
    a.minsfl = run_setup::vars().files.minsfl;
    a.axtun = run_files::vars().mgun1.axtun;
    a.udrtst = mgrcw2::vars().udrtst;
    a.inrtst = mgrcw2::vars().inrtst;
    auto& st = set_statement::vars();
    st.fstpas = k.fstpas;
    st.dopre = s.config.dopre;
    // A generated program settles set sizes, subsets and element names at run time.
    st.runtsz = st.runtss = st.runtel = true;
}

// A banner, and with debug switch 240 a time-stamped line naming the pass and the main
// program's routine: the data programs have their own.
void banner(const pass_state& ps, std::string_view line, std::string_view label) {
    kv_output::kv_to_out_1('t', 0, m_str::str(line));
    if (ps.settings.debug240 == 0) return;
    std::string errmes(70, ' ');
    std::string tmdate(40, ' ');
    kvtdc(tmdate, errmes);
    kv_output::kv_to_out('t', 0, std::string(fixed::trim(tmdate)), label,
                         ps.settings.data_program ? " [mgpvcod3]" : " [mggscod3]");
}

// The statement state is reset (not in a run from saved Equations and BCV files, whose sets
// come from the BCV file) and the stores that the sets and string coefficients fill start
// small; they grow as the statements need.
void preliminary_pass(const pass_state& ps) {
    std::string errmes(70, ' ');
    if (!run_setup::vars().files.usoebc) mgbpre(errmes);
    pvinc4::allchcsmem("p", 1, errmes);
    psimmod2::allchcsmemps("p", 1, errmes);
    pvinc6::allssm("p", 1, errmes);
    pvinc8::allcow("p", 1, errmes);
    banner(ps, "\\\\n --->  Beginning the preliminary pass (aimed at sets and subsets).",
           " -- starting PRELIMINARY PASS");
}

void pass_banner_lines(const pass_state& ps, const run_order::state& s) {
    const auto& k = mgrun1::counters();
    if (s.isextp) return;
    if (!s.config.pgdsim) {
        banner(ps, "\\\\n --->  Beginning the reads, formulas (etc).", " -- starting READs & FORMULAs");
        return;
    }
    if (k.kmstsl > s.config.nmstsl) return;
    std::string line = "\\\\n --->  Beginning pass number " + std::to_string(k.kstepa) + " of " + std::to_string(k.npassa);
    line += k.nsint == 1 ? "-pass calculation." : "-pass calculation, subinterval " + std::to_string(k.ksint) + ".";
    banner(ps, line, " -- starting A PASS");
    if (s.config.newton && k.nsint == 1) {
        kv_output::kv_to_out('t', 0, " [This is actual Euler step number ", str_from_int(k.kstep), ".]");
    }
}

// The banner of an ordinary pass; after it, at the first pass of the run, the set report.
void pass_banner(const pass_state& ps, const run_order::state& s) {
    pass_banner_lines(ps, s);
    if (mgdebg::is_on(141) && (mgrun1::counters().fstpas || mgrun1::dispatch().postsimpass3)) {
        set_report(ps.settings.data_program);
    }
}

}  // namespace

void install_pass_phases(const generated_program::description& d, const run_startup::model_start& m, pass_state& ps,
                         run_order::phases& p) {
    using run_order::phase;
    p[phase::pass_top] = [&ps](run_order::state& s) { pass_top(ps, s); };
    p[phase::preliminary_pass] = [&ps](run_order::state&) { preliminary_pass(ps); };
    p[phase::pass_banner] = [&ps](run_order::state& s) { pass_banner(ps, s); };
    p[phase::reads_and_formulas] = [&d, &ps](run_order::state& s) { reads_and_formulas(d, ps, s); };
    // The end of the data phase of a run without simulation (its coefficient files, when it
    // writes any, come first: the simulation phases write them before this body).
    p[phase::equations_entry] = [&m, &ps](run_order::state& s) {
        initial_values_verdict(ps);
        if (!pvinc1::run().prelim) return;
        std::string errmes(70, ' ');
        storage_setup(m, s, errmes);
    };
}

void install_subinterval_line(run_order::phases& p) {
    using run_order::phase;
    p[phase::subinterval_top] = [top = p[phase::subinterval_top]](run_order::state& s) {
        subinterval_line(s);
        if (top) top(s);
    };
}

}  // namespace run_passes
