/*
 * Organises the equations of one step and passes them to a solve road. mgeqb checks the counts,
 * lets organise gather the nonzeros in the store of mgmnz and write the Equations file or sort the
 * store by column, then copies its arguments into step_arguments, runs mgsim_opt or mgsim, and
 * takes selected results back. Much of the state is shared, not passed: the store in mgmnz, sizes
 * and pointers in pvinc1 and pvinc5, and the run's largest store sizes in mgnzbg, which organise
 * records and shared_store_back reads. The gathering must be finished before the store is written
 * or sorted.
 */
#include "stepsolve/step_equations.h"

#include <algorithm>
#include <vector>

#include "base/clock.h"
#include "base/cplog2.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/memory_checks.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "equations/equations_file_step.h"
#include "equations/lhs_gather.h"
#include "equations/store_sizes.h"
#include "har/put_routines.h"
#include "model/solution_storage.h"
#include "model/solution_swap.h"
#include "multistep/newton_error_report.h"
#include "multistep/newton_reports.h"
#include "runfiles/run_files.h"
#include "simfiles/model_info_headers.h"
#include "simfiles/set_headers.h"
#include "sparselu/column_sort.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/condensed_info_headers.h"
#include "stepsolve/mgpf1.h"
#include "stepsolve/classic_step_solve.h"
#include "stepsolve/mgsim_kv.h"
#include "stepsolve/step_solve.h"
#include "stepsolve/store_size_check.h"
#include "stepsolve/submatrix_info_file.h"
#include "stepsolve/tear_case.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace {

using kv_output::say;

constexpr std::string_view caller_name = "MGEQB";
constexpr std::size_t vcle_length = 80;

[[noreturn]] void internal_stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller_name, text, termination::internal_error, errmes);
}

// The counts of the condensed and of the condensed plus backsolved variables.
void check_condensed_counts(std::string& errmes) {
    // Recounts from the status codes: c counts in both totals, b only in the second. Statuses c,
    // b, c give 2 and 3; a mismatch with pvinc1 stops the run.
    const auto& m = mrmgcom1::vars();
    const auto& c = pvinc1::vars();
    int32_t condensed = 0, with_backsolved = 0;
    for (int32_t v = 1; v <= m.numvc; ++v) {
        const std::string_view status = fixed::trim(m.vcstat(v));
        if (status == "c") ++condensed;
        if (status == "b" || status == "c") ++with_backsolved;
    }
    if (condensed != c.numcvc || with_backsolved != c.numbvc) internal_stop("E-NUMCVC/NUMBVC problem", errmes);
}

// One entry of the levels information: a blank, the code, the name and the level name.
std::string levels_entry(int32_t v, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const int32_t level = m.vclev(v);
    std::string code = "ln", level_name;
    if (level > 0) {
        // A positive level indexes the levels lists: the code is lv if csdif names v itself,
        // otherwise ol. Level 0 keeps ln with no level name, and -1 takes the name from vclevc.
        code = m.csdif(level) == v ? "lv" : "ol";
        level_name = fixed::make(m.csnam(level), 12);
    } else if (level == -1) {
        code = "ol";
        level_name = fixed::make(m.vclevc(v), 16);
    } else if (level != 0) {
        internal_stop("E-Unexpected VCLEV value", errmes);
    }
    return fixed::make(" " + code + std::string(fixed::trim(m.vcnam(v))) + level_name, vcle_length);
}

// Header VCLE of every variable on the Solution file, of the condensed ones on the Equations
// file.
void write_levels_information(const stepsolve::mgeqb_arguments& a, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const auto& units = run_files::vars().mgun1;
    std::vector<std::string> entries;
    // Starts at 1 so that the header's text length is never 0, even without variables.
    std::size_t longest = 1;
    for (int32_t v = 1; v <= m.numvc; ++v) {
        entries.push_back(levels_entry(v, errmes));
        longest = std::max(longest, fixed::trim(entries.back()).size());
    }
    // Placed after the loop, so an unexpected VCLEV value stops the run even when no header is to
    // be written.
    if (a.pgdocp && a.cpdoac && a.cpalsc) return;
    const std::string lname =
        fixed::make("Info about levels value of variables lv=levels var, ol=ORIG_LEV", 70);
    const auto chl = static_cast<int32_t>(longest);
    if (pvinc1::run().pgdsim) {
        putcv(units.slnun, "VCLE", entries, m.numvc, 1, m.numvc, chl, lname, errmes);
    }
    if (!a.svef) return;
    std::vector<std::string> condensed;
    for (int32_t v = 1; v <= m.numvc; ++v) {
        if (fixed::trim(m.vcstat(v)) == "c") condensed.push_back(entries[static_cast<std::size_t>(v - 1)]);
    }
    const auto n = static_cast<int32_t>(condensed.size());
    putcv(units.eqsun, "VCLE", condensed, n, 1, n, chl, lname, errmes);
}

// The first step's Equations file (and the homogeneity test of the equations on it).
void write_equations_file(const stepsolve::mgeqb_arguments& a, std::string& errmes) {
    const auto& c = pvinc1::vars();
    auto& s = pvinc5::sol();
    const int32_t eqsun = run_files::vars().mgun1.eqsun;
    const std::string& style = kvbas1_variables::vars().programeqfilewritetype;
    // Without svef the sets and headers are left out and mgoreq runs alone; organise asks for this
    // when homotypetocheck is not blank.
    if (a.svef) {
        write_equations_sets(eqsun, style, errmes);
        mgwcva("c", eqsun, style, true, errmes);
        mgwcei(eqsun, style, true, errmes);
        write_equations_subsets(eqsun, style, errmes);
    }
    std::vector<int32_t> rowptr(static_cast<std::size_t>(s.mmnrow) + 1);
    mgoreq_args g;
    g.eqsun = eqsun;
    g.numcvc = c.numcvc;
    g.cvcnam = c.cvcnam.store();
    g.cvcncp = c.cvcncp.store();
    g.totrow = pvinc1::run().totrow;
    g.totcol = pvinc1::run().totcol;
    g.svef = a.svef;
    g.prognv = a.prognv;
    g.rowptr = rowptr;
    g.colptr = s.colptr.store();
    g.model = a.model;
    g.vers = a.vers;
    g.modid = a.modid;
    // Goes through a local and back, so that a change made by mgoreq reaches mglg1.
    bool kpeqs = run_files::vars().mglg1.kpeqs;
    mgoreq(g, kpeqs, errmes);
    run_files::vars().mglg1.kpeqs = kpeqs;
    if (a.svef) write_equations_variable_types(eqsun, style, errmes);
}

// Every later step: the store into column order; only colptr tells an entry's column.
void sort_store_by_columns() {
    auto& st = mgmnz::vars();
    auto& s = pvinc5::sol();
    const int32_t totcol = pvinc1::run().totcol;
    ms20a(totcol, st.eqnz, st.eqcoef.view(), st.eqrow.view(), s.colptr.store(), st.eqcol.view(), 0);
    // Closes the last column: column j covers entries colptr(j) to colptr(j + 1) - 1, so totcol =
    // 3 and eqnz = 7 need colptr(4) = 8.
    s.colptr(totcol + 1) = st.eqnz + 1;
}

// Debug option 259: every column of the store within the system, then the tear case.
void check_columns_and_tear(std::string& errmes) {
    const auto& st = mgmnz::vars();
    const int32_t totcol = pvinc1::run().totcol;
    // Only remembered in the loop, so that all bad entries are listed before the stop; mgtearcve
    // is reached only with columns in range.
    bool any = false;
    for (int32_t i = 1; i <= st.eqnz; ++i) {
        if (st.eqcol(i) < 1 || st.eqcol(i) > totcol) {
            say("EQCol(", m_str::str_from_int(i), ")=", m_str::str_from_int(st.eqcol(i)));
            any = true;
        }
    }
    if (any) internal_stop("EQCol out of range", errmes);
    mgtearcve(errmes);
}

mgsim_kv::step_arguments road_arguments(const stepsolve::mgeqb_arguments& a) {
    mgsim_kv::step_arguments r;
    r.caller = a.caller;
    // The one field taken from the shared run data instead of from a.
    r.lhrhdn = pvinc1::run().fmrhsc;
    r.use48 = a.use48;
    r.scaleq = a.scaleq;
    r.rustp1 = a.rustp1;
    r.ssl = a.ssl;
    r.ludecomposetranspose = a.ludecomposetranspose;
    r.newtan = a.newtan;
    r.kstepa = a.kstepa;
    r.npassa = a.npassa;
    r.newtcn = a.newtcn;
    r.ksinta = a.ksinta;
    r.autacc = a.autacc;
    r.sidone = a.sidone;
    r.silen = a.silen;
    r.rhonew = a.rhonew;
    r.strhnz = a.strhnz;
    r.lhsnz1 = a.lhsnz1;
    r.prevas = a.prevas;
    r.keepaddingrupivcmffile = a.keepaddingrupivcmffile;
    r.modifypivotinfocmffile = a.modifypivotinfocmffile;
    r.likeserv1 = a.likeserv1;
    r.likeserv2 = a.likeserv2;
    return r;
}

// What the road hands back to the caller's arguments.
void take_back(const mgsim_kv::step_arguments& r, stepsolve::mgeqb_arguments& a) {
    // r is a separate object, so any further result the road should return needs its own line
    // here.
    a.use48 = r.use48;
    a.scaleq = r.scaleq;
    a.newtcn = r.newtcn;
    a.prevas = r.prevas;
    a.errmes = r.errmes;
}

// Steps 4 to 10 of the organisation; false when the step ends without a solve.
bool organise(stepsolve::mgeqb_arguments& a, std::string& errmes) {
    auto& st = mgmnz::vars();
    const auto& run = pvinc1::run();
    const auto& counters = mgrun1::counters();
    const auto& rf = run_files::vars();
    const auto& pf = mgpf1::vars();
    // Step and subinterval must both be 1 and cprdos unset; the levels information and the
    // Equations file are written at no other step.
    const bool first_step = a.ksinta == 1 && a.kstepa == 1 && !cplog2::vars().cprdos;
    float xx1 = 0.0f, xx2 = 0.0f;
    kvcpu(xx1, errmes);
    if (mgmemwf::vars().nzshm && a.svef) {
        if (run.pgdsim) internal_stop("E-NZSHM,SVEF,PGDSIM problem", errmes);
        pvinc5::mgwdsimwk(run.totcol, false, errmes);
    }
    if (first_step) write_levels_information(a, errmes);
    if (counters.fstpas) mgwceqinfo("mg", errmes);
    // With the second unit in use, mgcmnz brings the store together. Otherwise an eqnz above
    // minmmnz means that entries did not fit, such as 1200 against 1000, and mrinz is given both
    // sizes.
    if (rf.use2un) {
        mgcmnz(run.pgdsim, a.autacc, a.svef, counters.nsint, a.use48, pf.rcpu, run.totrow, rf.e2kun, 400,
               mgdebg::vars().debg, errmes);
    } else if (st.eqnz > st.minmmnz) {
        // Without the spill the appends kept only what fits all three arrays.
        mrinz("eq", rf.mgun1.eqsun, false, rf.mgun1.ewkun, "pv", st.minmmnz, "MMNZ", st.eqnz, true, errmes);
    }
    // Running maxima, taken after the gathering so that they include the sizes it settled on;
    // shared_store_back uses them when a later step skips organise.
    if (mgmemwf::vars().nzshm) {
        auto& big = mgnzbg::vars();
        big.mmnzbig = std::max(big.mmnzbig, st.mmnz);
        big.mmnz1big = std::max(big.mmnz1big, st.mmnz1);
        big.mmnz2big = std::max(big.mmnz2big, st.mmnz2);
    }
    // Either the first step's file is written or the store is sorted here, not both. With fmrhsc
    // set the sort is skipped as well.
    if ((a.svef || !fixed::is_blank(mgbas1::vars().homotypetocheck)) && first_step) {
        write_equations_file(a, errmes);
    } else if (!run.fmrhsc) {
        sort_store_by_columns();
    }
    kvcpu(xx2, errmes);
    if (pf.rcpu && !run.fmrhsc) {
        say("[CPU for organising equations is ", fortran_format::format_real("F12.2", xx2 - xx1), " seconds.]");
    }
    if (delnewtl::vars().calcnewterr || (a.usenwt && !run.pgdsim)) {
        const auto& s = pvinc5::sol();
        // The smaller of the two sizes keeps the view inside the array: totrow = 500 with
        // newterr_dim = 1 passes one value.
        mgrele(counters.kstep, a.newtcn, counters.ksint, a.newtan,
               std::span<const float>(s.newterr.store()).first(static_cast<std::size_t>(std::min(run.totrow, s.newterr_dim))),
               errmes);
    }
    // A false result makes mgeqb return at once, with neither road run and nothing taken back.
    return run.pgdsim && !newtrptlog::vars().rnwtpasend && !pf.abtsim;
}

// A step that organises no equations (the first of a redone subinterval takes its matrix and
// factors back from the work files) finds a shared store as the redo gave it back, one entry
// long: it takes the largest sizes of the run again, which that first step's factors fitted.
void shared_store_back(std::string& errmes) {
    const auto& st = mgmnz::vars();
    const auto& big = mgnzbg::vars();
    if (st.mmnz >= big.mmnzbig && st.mmnz1 >= big.mmnz1big && st.mmnz2 >= big.mmnz2big) return;
    // Each size is the larger of its two, so none shrinks: mmnz = 1 against mmnzbig = 5000 asks
    // for 5000, while an mmnz1 already above its maximum is kept.
    mgmnz::allmnz2('d', std::max(st.mmnz, big.mmnzbig), std::max(st.mmnz1, big.mmnz1big),
                   std::max(st.mmnz2, big.mmnz2big), errmes);
}

}  // namespace

void mgeqb(stepsolve::mgeqb_arguments& a) {
    static const kv_callinfo::routine_name name{"MGEQB"};
    kv_callinfo::call_frame frame(name);
    std::string& errmes = a.errmes;
    auto& st = mgmnz::vars();
    const auto& run = pvinc1::run();
    mgtzz1(a.caller, st.mmnz1, st.mmnz, false, errmes);
    std::string echo = fixed::blanks(5);
    // Fetched before the next line turns echo off, since this is the setting to go back to.
    kveha(echo, errmes);
    kvseha("off", errmes);
    // The destructor puts the setting back on each return, the early one included. echo is
    // declared before restore, so it is still alive when the destructor reads it.
    struct restore_echo {
        std::string& setting;
        std::string& errmes;
        ~restore_echo() { kvseha(fixed::trim(setting), errmes); }
    } restore{echo, errmes};
    check_condensed_counts(errmes);
    // Under method path, or without docbc, nothing is organised, but a shared store may need its
    // sizes back before the road uses it.
    if (fixed::trim(run.method) != "path" && run.docbc) {
        if (!organise(a, errmes)) return;
    } else if (mgmemwf::vars().nzshm) {
        shared_store_back(errmes);
    }
    // Needs fmrhsc because the sort by columns, skipped under it, would leave eqcol without the
    // column numbers tested here.
    if (mgdebg::is_on(259) && mgrun1::counters().fstpas && run.fmrhsc) check_columns_and_tear(errmes);
    mgsim_kv::step_arguments r = road_arguments(a);
    if (mgsim_kv::vars().usekvlu) {
        mgsim_kv::mgsim_opt(r);
    } else {
        mgsim(r);
    }
    take_back(r, a);
}
