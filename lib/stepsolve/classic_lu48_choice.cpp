// The LU48 choices of the classic road that the reuse of pivots decides: the comparison of
// the step's LHS with the LHS whose pivots are in force, the analysis with the pivot
// information it keeps, and the structurally singular LHS.
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "equations/store_sizes.h"
#include "model/solution_storage.h"
#include "runfiles/run_files.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/classic_lu48_saved.h"
#include "stepsolve/classic_pivot_reuse.h"
#include "stepsolve/classic_road.h"
#include "stepsolve/classic_structural_singular.h"
#include "stepsolve/mgpf1.h"
#include "tables/condensation_tables.h"
#include "tables/run_options.h"

namespace classic_road {

// mgsim3 takes the decision; this function carries the state to it and back. Its main result is
// nd48a, which tells the later stages whether to analyse afresh. The lhsnzpivot it returns is kept
// beyond the step, as a later comparison or restore must know how many entries the LHS of the
// pivots has.
void choose_reuse(call& c) {
    const auto& pf = mgpf1::vars();
    const auto& k = mgrun1::counters();
    auto& kept_state = vars();
    mgsim3_args g;
    g.rupiv = pf.rupiv;
    g.canupv = c.canupv;
    g.pvfail = c.pvfail;
    g.usedlu = kept_state.usedlu;
    g.rcpu = pf.rcpu;
    g.kstepa = c.a.kstepa;
    g.ksint = k.ksint;
    g.ksinta = c.a.ksinta;
    g.kmstsl = k.kmstsl;
    g.lhsnz = c.lhsnz;
    g.lhsnzpivot = kept_state.lhsnzpivot;
    g.mmr = pf.mmr;
    g.mmi = pf.mmi;
    g.pwkun = run_files::vars().mgun1.pwkun;
    g.keepaddingtorupivlhslu48 = c.keepaddingtorupivlhslu48;
    g.ludecomposetranspose = c.a.ludecomposetranspose;
    g.use48ajob2 = c.use48ajob2;
    g.modifypivotinfocmffile = c.a.modifypivotinfocmffile;
    g.errmes = c.a.errmes;
    mgsim3(g);
    c.a.errmes = g.errmes;
    c.nd48a = g.nd48a;
    c.lhsnz = g.lhsnz;
    kept_state.lhsnzpivot = g.lhsnzpivot;
    // Set only in the first step: a positive lhsnz1 is taken, otherwise the pivot count. With
    // lhsnz1 = 0 and lhsnzpivot = 1200 the value is 1200.
    if (c.a.kstepa == 1 && k.kmstsl == 1) kept_state.lhsnz_first = g.lhsnz1 > 0 ? g.lhsnz1 : g.lhsnzpivot;
    c.modifypivotinfo = g.modifypivotinfo;
    c.modifypivotinfoallabove = g.modifypivotinfoallabove;
    c.use48ajob2 = g.use48ajob2;
    // Once KEEP has been read the flag stays true, even if this call of mgsim3 did not read it.
    c.ikeep1read = c.ikeep1read || g.ikeep1read;
}

// nd48a must be settled by choose_reuse first, and the controls by step_controls, since mgsim5
// works from both.
void analyse_or_restore(call& c) {
    const auto& pf = mgpf1::vars();
    mgsim5_args g;
    g.nd48a = c.nd48a;
    g.rcpu = pf.rcpu;
    g.rupiv = pf.rupiv;
    g.totrow = pvinc1::run().totrow;
    g.mmnrow = pvinc5::sol().mmnrow;
    g.lhsnz = c.lhsnz;
    g.job = c.job;
    g.caller = c.a.caller;
    g.nzshm = mgmemwf::vars().nzshm;
    g.nsint = mgrun1::counters().nsint;
    g.autacc = c.a.autacc;
    g.pwkun = run_files::vars().mgun1.pwkun;
    g.kstepa = c.a.kstepa;
    g.mmi = pf.mmi;
    g.xxx1 = c.cpu_start;
    g.startyearno1 = c.year;
    g.startdayno1 = c.day;
    g.startsecondsno1 = c.seconds;
    g.cntl = c.cntl;
    g.icntl = c.icntl;
    g.info = c.info;
    g.rinfo = c.rinfo;
    g.modifypivotinfo = c.modifypivotinfo;
    g.use48ajob2 = c.use48ajob2;
    g.ikeep1read = c.ikeep1read;
    g.errmes = c.a.errmes;
    mgsim5(g);
    c.a.errmes = g.errmes;
    c.job = g.job;
    c.realnz = g.realnz;
    c.us48a = g.us48a;
    c.info = g.info;
    c.rinfo = g.rinfo;
    c.info3 = g.info3;
    c.ikeep1read = g.ikeep1read;
    // The wanted sizes are passed on only when realnz asks for a larger store; otherwise nwnz
    // keeps its earlier values.
    if (g.realnz) {
        auto& wanted = nwnz::vars();
        wanted.nwmnz = g.nwmnz;
        wanted.nwmnz1 = g.nwmnz1;
    }
    if (g.us48a) vars().analyses += 1;
}

stage structurally_singular(call& c) {
    std::string& errmes = c.a.errmes;
    // The report and the modification read the LHS as formed, which the analysis permuted.
    reform_lhs(c);
    // eqnz carries the entry count both ways: set here for the modification, and read back below,
    // where the modified system may have another count.
    mgmnz::vars().eqnz = c.lhsnz;
    fixed::assign(errmes, "E-LHS structurally singular");
    structural_singular_step s;
    s.strank = c.strank;
    s.kstepa = c.a.kstepa;
    s.ksinta = c.a.ksinta;
    s.kmstsl = mgrun1::counters().kmstsl;
    s.slnun = run_files::vars().mgun1.slnun;
    s.transposed = c.a.ludecomposetranspose;
    s.npassa = c.a.npassa;
    s.autacc = c.a.autacc;
    s.cpdoap = mgsim_kv::facts().cpdoap;
    // On refusal the message set above stays in errmes and the step ends with it.
    if (!mgsim_structural_singular(s, errmes)) return stage::done;
    // The modified system is analysed afresh for one Euler step.
    c.a.npassa = s.npassa;
    c.a.autacc = s.autacc;
    // lhnzor must follow too, because factorise_lu48 compares the store with twice its value.
    c.lhsnz = c.lhnzor = mgmnz::vars().eqnz;
    c.nd48a = true;
    c.modifypivotinfo = false;
    // The message must be cleared, or factorise_lu48 would take it for a new error after the next
    // analysis and end the step.
    fixed::assign(errmes, " ");
    return stage::factorise;
}

}  // namespace classic_road
