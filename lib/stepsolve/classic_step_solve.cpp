// The frame of the classic road: one call walks named stages from the set-up to the solve;
// the jumps of the road (a restart after the store was enlarged, a fresh analysis after a
// failed reuse of pivots) are moves between those stages.
#include "stepsolve/classic_step_solve.h"

#include <algorithm>
#include <span>

#include "base/clock.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/memory_checks.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "equations/lu_file.h"
#include "files/sequential_files.h"
#include "equations/lu_input.h"
#include "equations/mgsin1.h"
#include "equations/store_sizes.h"
#include "manual/kvmanref.h"
#include "model/solution_storage.h"
#include "model/solution_swap.h"
#include "multistep/mslave.h"
#include "runfiles/run_files.h"
#include "simfiles/equation_diagnostics.h"
#include "sparselu/column_sort.h"
#include "sparselu/dense_kernels.h"
#include "sparselu/lu28.h"
#include "sparselu/lu48_switches.h"
#include "sparselu/mgmnz.h"
#include "sparselu/scaling.h"
#include "stepsolve/classic_road.h"
#include "stepsolve/classic_structural_singular.h"
#include "stepsolve/lhs_scaling.h"
#include "stepsolve/memory_report.h"
#include "stepsolve/mgpf1.h"
#include "stepsolve/pivot_work_file.h"
#include "stepsolve/step_factor_sources.h"
#include "stepsolve/step_lhs.h"
#include "stepsolve/step_rhs.h"
#include "terminal/prompted_input.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace classic_road {

kept& vars() {
    static run_state::registered<kept> k;
    return k;
}

void call::clear_for_restart() {
    canupv = true;
    use28 = false;
    uselu = reuslu = lhs_formed = false;
    lhsnz = lhnzor = 0;
    lhscst = lhsrst = 1;
    cntl = {};
    icntl = {};
    info = {};
    rinfo = 0.0f;
    job = 1;
    nd48a = true;
    us48a = pvfail = realnz = modifypivotinfoallabove = false;
    nd28a = true;
    us28a = false;
    iflag = strank = 0;
}

void internal_stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller_name, text, termination::internal_error, errmes);
}

namespace {

using kv_output::say;
using m_str::str_from_int;

[[noreturn]] void ordinary_stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller_name, text, termination::ordinary_error, errmes);
}

bool is_word(std::string_view value, std::string_view word) { return fixed::trim(value) == word; }

// Phase 1, once per call: the strategy of the reuse of pivots.
void set_up(call& c) {
    tsgemmcpu::vars().totalsgemmcpu = 0.0f;
    const auto& pf = mgpf1::vars();
    c.keepaddingtorupivlhslu48 = false;
    if (pf.rupiv) {
        if (is_word(c.a.keepaddingrupivcmffile, "no")) c.keepaddingtorupivlhslu48 = false;
        else if (is_word(c.a.keepaddingrupivcmffile, "yes")) c.keepaddingtorupivlhslu48 = true;
        else c.keepaddingtorupivlhslu48 = !mgmemwf::vars().nzshm;
    }
    if (mgdebg::is_on(47)) {
        if (c.keepaddingtorupivlhslu48) {
            say(" [Release 10 reuse of pivots idea - always increase\\\\n    set of entries sent to LU48A - now in force.]");
        } else if (is_word(c.a.modifypivotinfocmffile, "no")) {
            say(" ** KeepAddingToRUPivLHSLU48 and MayModifyPivotInfo are false\\\\n  so get Rel 9 reuse of pivots strategy. **");
        } else {
            say(" ** KeepAddingToRUPivLHSLU48 is false. **");
        }
    }
    c.ikeep1read = c.modifypivotinfo = c.use48ajob2 = false;
    c.testlualternatives = false;
    if (mgdebg::is_on(177)) lu_alternatives_set_up(c);
}

// Phase 3: with shared memory the step's solve vectors take the place of the simulation's
// work arrays for the call. A restart finds those arrays already on their work file (cut to
// one entry): writing them again would lose them.
void share_memory(call& c, std::string& errmes) {
    if (!(pvinc1::run().pgdsim && mgmemwf::vars().nzshm)) return;
    const int32_t mmnrow = pvinc5::sol().mmnrow;
    pvinc5::all_sim1(mmnrow, errmes);
    pvinc5::allsrw(5 * mmnrow, errmes);
    if (c.a.scaleq) pvinc5::all_scal(mmnrow, errmes);
    if (c.simulation_arrays_out) return;
    pvinc5::mgwdsimwk(pvinc1::run().totcol, true, errmes);
    c.simulation_arrays_out = true;
}

// Phase 4: an LU file of an earlier run must come from the chosen routines, and settles the
// scaling.
void check_lu_file(call& c, std::string& errmes) {
    bool lu48 = false, scaled = false;
    lu_file_contents(run_files::vars().mgun1.envun, lu48, scaled, errmes);
    if (lu48 && !c.a.use48) {
        say(" %% Old LU file comes from LU48. So please remove\\\\n \"M28 = yes ;\" from your Command file and rerun this.");
        ordinary_stop("E-LU from LU48 but asked to use LU28", errmes);
    }
    if (!lu48 && c.a.use48) {
        say(" %% Old LU file comes from LU28. So please add\\\\n \"M28 = yes ;\" to your Command file and rerun this.");
        ordinary_stop("E-LU from LU28 but asked to use LU48", errmes);
    }
    if (scaled && !c.a.scaleq) {
        say("\\\\n (Will scale the equations since this was done when producing the LU file.)\\\\n");
    } else if (!scaled && c.a.scaleq) {
        say("\\\\n (Will not scale the equations since this happened when producing the LU file.)\\\\n");
    }
    if (scaled && !c.a.scaleq) stepsolve::make_room_for_scale_factors(errmes);
    c.a.scaleq = scaled;
}

// Phase 5: the controls of the chosen routines.
void factorisation_set_up(call& c, std::string& errmes) {
    auto& rf = run_files::vars();
    if (c.a.use48) c.lhscst = c.lhsrst = 1;
    if (c.a.autacc && mgrun1::counters().ksint > 1 && rf.mglg1.luop) {
        clseq(rf.mgun1.envun, "keep", errmes);
        rf.mglg1.luop = false;
    }
    c.use28 = !c.a.use48;
    if (c.a.use48) {
        lu48i(c.cntl, c.icntl);
        if (mgmkow::vars().markowitzpivots) c.icntl[3] = 0;
        if (mgdebg::is_on(140)) c.cntl[0] = 1.0f;
    } else {
        sparselu::bdlu28();
        sparselu::bdlu30();
        bdms19();
        sparselu::bdms23();
    }
}

// Phase 7: which pivot records a step starts from.
void pivot_records(call& c) {
    const auto& k = mgrun1::counters();
    const auto& pf = mgpf1::vars();
    auto& areas = pivot_work_file::vars();
    if ((pf.rupiv || c.a.autacc) && c.a.kstepa == 1 && k.kmstsl == 1 && c.a.ksinta == 1) {
        areas.pivath = areas.lhsath = "????";
        areas.piv2lh2valid = false;
    }
    if (!(c.a.kstepa == 2 && (k.kmstsl > 1 || c.a.rustp1))) return;
    bool set = false;
    if (!c.a.use48 || !c.keepaddingtorupivlhslu48 || mslave::vars().isslave || mgdebg::is_on(160)) {
        set = true;
    } else if (c.a.likeserv1) {
        set = k.kmstsl == pvinc5::sol().nmstsl;
        if (set) say(" LikeServ1 set so starting this KMSTSL at PIV1, LH1");
    } else if (c.a.likeserv2) {
        set = true;
        say(" LikeServ2 set so starting this KMSTSL at PIV1, LH1");
    } else {
        set = c.a.rustp1 && !areas.piv2lh2valid;
    }
    if (!set) return;
    areas.pivath = "PIV1";
    areas.lhsath = "LH1 ";
    if (c.a.use48) vars().lhsnzpivot = c.a.lhsnz1 > 0 ? c.a.lhsnz1 : vars().lhsnz_first;
}

// Phase 8: a later calculation's first step was solved with that of calculation 1.
void copy_first_step(int32_t totrow) {
    auto& s = pvinc5::sol();
    const int32_t kmstsl = mgrun1::counters().kmstsl;
    for (int32_t j = 1; j <= s.nsubto + 1; ++j) {
        for (int32_t i = 1; i <= totrow; ++i) s.cumcol(i + (int64_t{j} - 1) * s.mmnrow) = s.mstsol_at(i, j, kmstsl);
    }
}

// Phase 11: the begin messages.
void begin_messages(const call& c, std::string& errmes) {
    const auto& k = mgrun1::counters();
    if (c.a.kstepa > 1) {
        say(" (There are now ", str_from_int(mgmnz::vars().eqnz), " nonzeros in those parts of\\\\n ",
            "  the equations calculated for this step.)\\\\n");
    }
    if (k.nsint == 1) {
        if (c.a.kstepa == 1 && c.a.npassa == 1) {
            say("\\\\n (Beginning a simulation.)");
        } else {
            say("\\\\n (Beginning simulation for pass number ", str_from_int(c.a.kstepa), " of a ",
                str_from_int(c.a.npassa), "-pass simulation.)");
        }
    } else {
        say("\\\\n (Beginning simulation for pass number ", str_from_int(c.a.kstepa), " of a ", str_from_int(c.a.npassa),
            "-pass simulation,\\\\n   subinterval ", str_from_int(k.ksint), ".)");
    }
    if (mgdebg::is_on(240)) {
        std::string now(40, ' ');  // the stamp's routine refuses less than 40
        kvtdc(now, errmes);
        say(fixed::trim(now), " -- starting SIMULATION [mgsim]");
    }
}

// Phase 13: the right-hand sides (the debug pause of switch 135 waits only at a terminal).
void right_hand_sides(const call& c, std::string& errmes) {
    if (mgdebg::is_on(135)) debug_pause("About to call MGSIM1. C/R to continue", 80, errmes);
    const auto& units = run_files::vars().mgun1;
    auto& st = mgmnz::vars();
    stepsolve::mgsim1_args g;
    g.lhrhdn = c.a.lhrhdn;
    g.rustp1 = c.a.rustp1;
    g.pass = multistep::current_pass(c.a.kstepa, c.a.autacc, c.a.sidone, c.a.silen, mgsim_kv::facts().cpdoac);
    g.newtan = c.a.newtan.empty() ? ' ' : c.a.newtan[0];
    g.swkun = units.swkun;
    g.axtun = units.axtun;
    g.totcol = pvinc1::run().totcol;
    g.totrow = pvinc1::run().totrow;
    const stepsolve::shocked_columns lhs{std::span<const float>(st.eqcoef.view()),
                                         std::span<const int32_t>(st.eqrow.view())};
    mgsim1(g, pvinc1::vars(), pvinc5::sol(), lhs, errmes);
}

// Phase 15: the LHS in compressed columns. False when a singular structure stopped the step
// and the singular-matrix hook gave the run back.
bool form_lhs(call& c, bool again, std::string& errmes) {
    mgsim_kv::refuse_empty_lhs(caller_name, pvinc1::run().totrow);
    auto& st = mgmnz::vars();
    const auto& k = mgrun1::counters();
    const auto& pf = mgpf1::vars();
    const int32_t totrow = pvinc1::run().totrow;
    if (c.a.lhrhdn) {
        c.lhsnz = st.eqnz;
        if (again) {
            mgsim_kv::sort_by_columns(totrow, c.lhsnz);
        } else if (c.a.kstepa == 1 && k.kmstsl == 1 && k.ksint == 1) {
            say("\\\\n  (Total number of endogenous variables is ", str_from_int(totrow), ".)");
        }
        if (!again) {
            say("  (Total number of nonzero entries \\\\n   in the left hand side matrix is ", str_from_int(c.lhsnz),
                ".)");
            if (c.a.use48 && (pf.rupiv || c.a.autacc)) mgsim_kv::sort_by_columns(totrow, c.lhsnz);
        }
        const matrix_faults found = eqrcz2(totrow, totrow, "lhs", c.lhsnz, st.eqcoef.view(), st.eqrow.view(),
                                           st.eqcol.view(), totrow + 1, totrow + 1, errmes);
        if (found.rowne || found.rowaez || found.colne || found.colaez) {
            say("\\\\n  The LHS Matrix must be structurally singular because\\\\n   at least one row or column contains no "
                "entries.");
            kvmanref::manreftt("kvd1.2.13.2", "[See section 2.13.2 of KVD-1.]", errmes);
            kvmanref::manreftt("kvd3.15.1", "[See section 15.1 of REZ-3.]", errmes);
            kvmanref::manreftt("kvd3.15.2", "[See section 15.2 of REZ-3.]", errmes);
            say("  See above for detailed information about the row(s)   and/or column(s) which show these problems.");
            mgsin1::vars().lhsing = true;
            fixed::assign(errmes, "E-One row or column of LHS Matrix has no entries");
            termination::error_stop_may_return(caller_name, errmes, termination::ordinary_error);
            return false;
        }
    } else if (!mgsim_kv::take_endogenous_columns(c.lhsnz, errmes)) {
        return false;
    }
    mgsim_kv::refuse_duplicate_entries(caller_name, totrow, c.lhsnz);
    c.lhnzor = c.lhsnz;
    if (c.a.ludecomposetranspose) {
        for (int32_t e = 1; e <= c.lhsnz; ++e) std::swap(st.eqrow(e), st.eqcol(e));
        mgsim_kv::sort_by_columns(totrow, c.lhsnz);
        if (!again) say(" [Have formed transpose of LHS matrix.]");
    }
    if (c.a.scaleq) {
        const stepsolve::square_lhs lhs{totrow, c.lhsnz, st.eqcoef.view(), st.eqrow.view(), st.eqcol.view()};
        mgsim2(lhs, c.a.kstepa, k.kmstsl, c.a.ksinta, pvinc5::sol(), errmes);
        // For the transpose the factors of its rows belong to the variables: the solve scales
        // the equations by rscal and the solution by cscal, so they change places.
        if (c.a.ludecomposetranspose) {
            auto& s = pvinc5::sol();
            std::swap_ranges(s.rscal.store().begin(), s.rscal.store().begin() + totrow, s.cscal.store().begin());
        }
    }
    c.lhs_formed = true;
    return true;
}

// Phase 16: on the LU28 road with iterative refinement or the accuracy warning a copy of the
// LHS stays at the top of the arrays while LU28 works below it.
void room_for_lu28(call& c, std::string& errmes) {
    if (!c.use28) return;
    auto& st = mgmnz::vars();
    const auto& pf = mgpf1::vars();
    if (!(pf.itref || pf.wrnens)) {
        c.lhscst = st.mmnz1 + 1;
        c.lhsrst = st.mmnz + 1;
        return;
    }
    if (st.mmnz > st.mmnz1) internal_stop("E-MMNZ,MMNZ1 problem", errmes);
    incpar(int64_t{2} * c.lhnzor, st.mmnz, "MMNZ", errmes);
    if (st.mmnz1 > st.mmnz2) {
        say("MMNZ1=", str_from_int(st.mmnz1), ", MMNZ2=", str_from_int(st.mmnz2), ". Expect MMNZ2 >= MMNZ1.");
        internal_stop("E-MMNZ1,MMNZ2 problem (LU28) case", errmes);
    }
    c.lhscst = st.mmnz1 - c.lhnzor + 1;
    c.lhsrst = st.mmnz - c.lhnzor + 1;
    // From the top down: the copy may overlap the entries it is taken from.
    for (int32_t e = c.lhnzor; e >= 1; --e) {
        st.eqcoef(c.lhscst + e - 1) = st.eqcoef(e);
        st.eqcol(c.lhscst + e - 1) = st.eqcol(e);
        st.eqrow(c.lhsrst + e - 1) = st.eqrow(e);
    }
}

// Phase 20: the start marks and messages of a factorisation.
void start_factorisation(call& c, std::string& errmes) {
    c.us48a = false;
    c.uselu = false;
    kvcpu(c.cpu_start, errmes);
    kvielaps(c.year, c.day, c.seconds, errmes);
    say("\\\\n (Calculating the LU decomposition.)");
    say(" [KSTEPA=", str_from_int(c.a.kstepa), ", NPASSA=", str_from_int(c.a.npassa), "]");
    mgsim_kv::say_store_reallocations(errmes);
    if (mgsim_kv::facts().autac0) {
        say(" [Completed ", m_str::str_from_re(static_cast<float>(100.0 * c.a.sidone)),
            " percent of the whole sim. Subint ", str_from_int(mgrun1::counters().ksint), " will do ",
            m_str::str_from_re(static_cast<float>(100.0 * c.a.silen)), ".]");
    }
}

// The store's entries as keep_raw_store found them.
void put_back_raw_store(const call& c) {
    auto& st = mgmnz::vars();
    for (int32_t e = 1; e <= c.raw_eqnz; ++e) {
        st.eqcoef(e) = c.raw_coef[size(e - 1)];
        st.eqrow(e) = c.raw_row[size(e - 1)];
        st.eqcol(e) = c.raw_col[size(e - 1)];
    }
    st.eqnz = c.raw_eqnz;
    if (!c.raw_colptr.empty()) std::ranges::copy(c.raw_colptr, pvinc5::sol().colptr.store().begin());
}

// Phase 22: the store is enlarged to the sizes the failing phase asked for and the call runs
// again. The store's entries as the step's equations left them are put back, so the restarted
// call forms, transposes and scales its LHS exactly as the first attempt did. They are kept
// on every road, LU28's without the copy for the refinement too, so no road has to stop and
// ask for a larger first store (LU28A asks for a little more each time: a size it names is
// no size that is sure to do).
void enlarge_store(call& c, std::string& errmes) {
    auto& st = mgmnz::vars();
    auto& wanted = nwnz::vars();
    if (c.testlualternatives) ordinary_stop("E-Need to redo testing since MMNZ not large enough", errmes);
    float megabytes = 0.0f;
    if (mgdebg::is_on(95)) kvhmem("before reallocation of MMNZ,MMNZ1", megabytes, errmes);
    mgmnz::allmnz('e', std::max(wanted.nwmnz, st.mmnz), std::max(wanted.nwmnz1, st.mmnz1), errmes);
    wanted.nmnzal += 1;
    if (mgdebg::is_on(119)) {
        std::fill(st.eqcoef.view().begin(), st.eqcoef.view().end(), 66.66f);
        std::fill(st.eqrow.view().begin(), st.eqrow.view().end(), -1);
        std::fill(st.eqcol.view().begin(), st.eqcol.view().end(), -1);
    }
    st.numnwalnz += 1;
    st.redone_steps += 1;
    if (mgmemwf::vars().nzshm) {
        auto& big = mgnzbg::vars();
        big.mmnzbig = std::max(big.mmnzbig, st.mmnz);
        big.mmnz1big = std::max(big.mmnz1big, st.mmnz1);
        big.mmnz2big = std::max(big.mmnz2big, st.mmnz2);
    }
    mgtmem_of_store(c.a.autacc, mgrun1::counters().nsint, pvinc1::run().pgdsim, false, c.a.use48, errmes);
    if (mgdebg::is_on(95)) kvhmem("after reallocation of MMNZ,MMNZ1", megabytes, errmes);
    if (c.raw_kept) put_back_raw_store(c);
    // The entries put back are those before a structurally singular LHS was modified: the
    // restarted step finds it singular again and modifies it as a step with this store would.
    orsng::vars().orsing = false;
    say("\\\\n (Redoing simulation with MMNZ allocation number ", str_from_int(st.numnwalnz), ".)\\\\n");
    wanted.nwalnz = true;
    vars().restarts += 1;
}

// The store's entries before the LHS is formed from them.
void keep_raw_store(call& c) {
    const auto& st = mgmnz::vars();
    c.raw_eqnz = st.eqnz;
    c.raw_coef.assign(st.eqcoef.data(), st.eqcoef.data() + st.eqnz);
    c.raw_row.assign(st.eqrow.data(), st.eqrow.data() + st.eqnz);
    c.raw_col.assign(st.eqcol.data(), st.eqcol.data() + st.eqnz);
    if (!c.a.lhrhdn) {
        const std::span<const int32_t> colptr = pvinc5::sol().colptr.store();
        c.raw_colptr.assign(colptr.begin(), colptr.begin() + (int64_t{pvinc1::run().totcol} + 1));
    }
    c.raw_kept = true;
}

// Phases 2 to 14: from the restart point to the decision whether an LHS is formed.
stage prepare(call& c, std::string& errmes) {
    const auto& k = mgrun1::counters();
    auto& rf = run_files::vars();
    const auto& pf = mgpf1::vars();
    c.clear_for_restart();
    c.shrdhd = mgsim_kv::facts().cpdoac ? "SHCI" : "SHOC";
    c.canupv = !nwnz::vars().nwalnz;
    nwnz::vars().nwalnz = false;
    bool iscmdf = false;
    kvcmdf(iscmdf, errmes);
    share_memory(c, errmes);
    const bool first_of_run = c.a.kstepa == 1 && k.kmstsl == 1 && k.ksint == 1;
    if (first_of_run && rf.mglg1.luop) check_lu_file(c, errmes);
    factorisation_set_up(c, errmes);
    if (c.a.newtan == "n") c.a.newtcn += 1;
    else c.a.newtcn = 0;
    pivot_records(c);
    const int32_t totrow = pvinc1::run().totrow;
    if (c.a.kstepa == 1 && k.kmstsl > 1) {
        copy_first_step(totrow);
        return stage::first_step_copied;
    }
    if (first_of_run) incpar(totrow, pvinc5::sol().mbncol, "MBNCOL", errmes);
    mgsim_kv::fill_condensed_arguments(caller_name, errmes);
    const bool old_equations = k.ksint == 1 && c.a.kstepa == 1 &&
                               (mgsim_kv::facts().usoebc || (k.kmstsl == 1 && c.a.rustp1 && !c.a.rhonew));
    if (old_equations) mgsim_kv::read_old_equations(caller_name, errmes);
    begin_messages(c, errmes);
    // The Equations file gave the whole matrix of the step, its LHS included.
    if (c.a.rhonew && c.a.rustp1 && c.a.kstepa == 1 && k.kmstsl == 1 && !old_equations) {
        mgsim_kv::read_stored_shocked_columns(caller_name, c.a.strhnz, errmes);
    }
    right_hand_sides(c, errmes);

    bool form = true;
    if (first_of_run && rf.mglg1.luop) {
        c.uselu = true;
        vars().usedlu = true;
        form = pf.itref || pf.wrnens;
    } else {
        // The factors of the run's first step came from the old LU file or not: the pivot work
        // file holds no pivots of such factors, so the second steps of the first subinterval
        // do not try to reuse any.
        if (first_of_run) vars().usedlu = false;
        // Only the first step of a redone subinterval takes its factors back: a later step of
        // it has an LHS of its own.
        c.reuslu = c.a.rustp1 && c.a.kstepa == 1 && k.kmstsl == 1;
        if (c.reuslu) form = false;
    }
    if (form) {
        if (!c.raw_kept) keep_raw_store(c);
        if (!form_lhs(c, false, errmes)) return stage::done;
        room_for_lu28(c, errmes);
    } else if (c.uselu) {
        room_for_lu28(c, errmes);  // no copy: the old LU28 factors may fill the arrays
    }
    return stage::lhs_formed;
}

// Phases 17 and 18.
void last_checks(call& c, std::string& errmes) {
    formed_lhs_diagnostics(c);
    c.pvfail = false;
    if (!c.lhs_formed) return;
    const auto& st = mgmnz::vars();
    const int64_t twice = int64_t{2} * c.lhsnz;
    if (twice > st.mmnz || twice > st.mmnz1 || twice > st.mmnz2) internal_stop("E-MMNZ,1,2/LHSNZ problem", errmes);
}

}  // namespace

void reform_lhs(call& c) {
    put_back_raw_store(c);
    // The analysis's error is in errmes: the LHS is formed, transposed and scaled as the
    // first time, which a held error would cut short.
    fixed::assign(c.a.errmes, " ");
    form_lhs(c, true, c.a.errmes);
}

}  // namespace classic_road

void mgsim(mgsim_kv::step_arguments& a) {
    using namespace classic_road;
    static const kv_callinfo::routine_name name{"MGSIM"};
    kv_callinfo::call_frame frame(name);
    std::string& errmes = a.errmes;
    fixed::assign(errmes, " ");
    call c(a);
    set_up(c);
    stage s = stage::restart_point;
    while (s != stage::done) {
        switch (s) {
            case stage::restart_point:
                s = prepare(c, errmes);
                break;
            case stage::lhs_formed:
                last_checks(c, errmes);
                s = stage::path_chosen;
                break;
            case stage::path_chosen:
                if (c.uselu || c.reuslu) {
                    s = factors_from_files(c);
                } else {
                    if (!c.lhs_formed) {
                        error_text::stop_with_errmes(caller_name, "E-LHS not formed", termination::internal_error,
                                                     errmes);
                    }
                    if (c.a.use48) {
                        omitted_entries(c);
                        choose_reuse(c);
                    }
                    s = stage::factorise;
                }
                break;
            case stage::factorise:
                if (c.testlualternatives) lu_alternatives_test(c);
                start_factorisation(c, errmes);
                s = c.a.use48 ? factorise_lu48(c) : factorise_lu28(c);
                break;
            case stage::store_too_small:
                enlarge_store(c, errmes);
                s = stage::restart_point;
                break;
            case stage::after_factorisation:
                after_factorisation(c);
                s = stage::done;
                break;
            case stage::first_step_copied:
                measure_and_finish(c);
                s = stage::done;
                break;
            case stage::done:
                break;
        }
    }
}
