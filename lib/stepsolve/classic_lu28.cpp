// The LU28 factorisation of the classic road: the pivots of an earlier step reused with
// LU28B where the pivot work file holds them and they fit, else (or after a failed LU28B) a
// fresh LU28A; a store too small goes to the frame's enlargement.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "equations/lu_flags.h"
#include "equations/mgsin1.h"
#include "equations/store_sizes.h"
#include "model/solution_storage.h"
#include "runfiles/run_files.h"
#include "sparselu/lu28.h"
#include "sparselu/mgmnz.h"
#include "statements/arithmetic_checks.h"
#include "stepsolve/classic_road.h"
#include "stepsolve/mgpf1.h"
#include "stepsolve/pivot_work_file.h"
#include "stepsolve/step_clock.h"
#include "tables/condensation_tables.h"

namespace classic_road {

void mgsim4(int32_t kstepa, int32_t kmstsl, bool rupiv, bool canupv, int32_t pwkun, int32_t lhscst, bool& nd28a,
            int32_t idisp[2], int32_t& n2, std::string_view pivath, std::string& errmes) {
    if ((kstepa == 1 && kmstsl == 1) || !rupiv || !canupv) {
        nd28a = true;
        return;
    }
    pivot_work_file::peek_lu28_pivots(pwkun, pivath, idisp[0], idisp[1], errmes);
    n2 = idisp[1];
    nd28a = idisp[1] >= lhscst;
}

namespace {

using stepsolve::cpu_line;
using stepsolve::cpu_seconds;
using kv_output::say;
using m_str::str_from_int;
using sparselu::one_based;

void cpu_report(const call& c, std::string_view routine, std::string& errmes) {
    if (!mgpf1::vars().rcpu) return;
    cpu_line(" [CPU time for " + std::string(routine) + " is ", cpu_seconds(errmes) - c.cpu_start);
    kvrelaps("Elapsed time for " + std::string(routine) + " is:", " ", " ", " ", c.year, c.day, c.seconds, errmes);
}

void growth_line(std::string_view routine) {
    if (mgdebg::debg(8) <= 0) return;
    // The real form of a whole value ends in its point, which then ends the sentence too.
    std::string value = m_str::str_from_re(pvinc5::sol().simrw(1)).chars();
    if (value.ends_with('.')) value.pop_back();
    say(" (\"Growth\" estimate from ", routine, " is ", value, ".)");
}

// The length of the LHS copy at the top of the arrays; both arrays must hold the same. The
// value and column arrays end at the shorter of MMNZ1 and MMNZ2: on the LU28 road the two are
// equal, but the LU alternatives test (debug option 177) keeps the LU48 road's store, whose
// MMNZ2 may be the shorter.
int32_t copy_length(const call& c, std::string_view problem, std::string& errmes) {
    const auto& st = mgmnz::vars();
    const int32_t n1 = std::min(st.mmnz1, st.mmnz2) + 1 - c.lhscst;
    if (n1 != st.mmnz - c.lhsrst + 1) internal_stop(problem, errmes);
    return n1;
}

// The LHS entries LU28B reads its rows and columns from, and the values to restore after a
// failed LU28B. They come from the copy at the top of the arrays when one is kept; without
// it they are taken aside here first, since LU28B writes its factors over them.
struct lhs_entries {
    std::vector<float> coef;
    std::vector<int32_t> row, col;
    bool aside = false;
    const int32_t* rows(const call& c) const { return aside ? row.data() : mgmnz::vars().eqrow.data() + c.lhsrst - 1; }
    const int32_t* cols(const call& c) const { return aside ? col.data() : mgmnz::vars().eqcol.data() + c.lhscst - 1; }
};

lhs_entries entries_for_reuse(const call& c) {
    lhs_entries e;
    const auto& st = mgmnz::vars();
    if (c.lhscst <= st.mmnz1) return e;
    e.aside = true;
    e.coef.assign(st.eqcoef.data(), st.eqcoef.data() + c.lhsnz);
    e.row.assign(st.eqrow.data(), st.eqrow.data() + c.lhsnz);
    e.col.assign(st.eqcol.data(), st.eqcol.data() + c.lhsnz);
    return e;
}

void restore(const call& c, const lhs_entries& e) {
    auto& st = mgmnz::vars();
    for (int32_t i = 1; i <= c.lhsnz; ++i) {
        if (e.aside) {
            st.eqcoef(i) = e.coef[size(i - 1)];
            st.eqcol(i) = e.col[size(i - 1)];
            st.eqrow(i) = e.row[size(i - 1)];
        } else {
            st.eqcoef(i) = st.eqcoef(c.lhscst + i - 1);
            st.eqcol(i) = st.eqcol(c.lhscst + i - 1);
            st.eqrow(i) = st.eqrow(c.lhsrst + i - 1);
        }
    }
}

// Step 2: LU28B with the pivots in the pivot work file; false when it failed and the LHS was
// restored for LU28A.
bool refactorise(call& c, std::string& errmes) {
    auto& st = mgmnz::vars();
    auto& s = pvinc5::sol();
    auto& blocks = sparselu::lu28_blocks();
    const int32_t totrow = pvinc1::run().totrow;
    const std::string pivath = pivot_work_file::vars().pivath;
    const lhs_entries e = entries_for_reuse(c);
    int32_t idisp[2] = {0, 0};
    const auto below_copy = size(c.lhscst - 1);
    pivot_work_file::read_lu28_pivots(run_files::vars().mgun1.pwkun, pivath, pivot_work_file::lu28_reader::reuse, totrow,
                                      idisp, st.eqcol.view().first(below_copy),
                                      std::span<int32_t>(s.ikeep1.store()).first(size(5 * totrow)), errmes);
    blocks.idisp = {idisp[0], idisp[1]};
    if (mgdebg::is_on(3)) say("\\\\n (Pivot info read from '", fixed::trim(pivath), "', ready for LU28B.)");
    say(" (Calculating the LU decomposition reusing pivots.)");
    kvaprw("before call to LU28B", " ", errmes);
    sparselu::lu28bx(totrow, c.lhsnz, one_based<float>(st.eqcoef.data()), c.lhscst - 1,
                     one_based<const int32_t>(e.rows(c)), one_based<const int32_t>(e.cols(c)),
                     one_based<int32_t>(st.eqcol.data()), one_based<int32_t>(s.ikeep1.store().data()),
                     one_based<int32_t>(s.iww.store().data()), one_based<float>(s.simrw.store().data()), c.iflag,
                     errmes);
    kvaprw("during call to LU28B", " ", errmes);
    if (c.iflag == 0) copy_length(c, "E-MINIRN,MINICN problem 0", errmes);
    growth_line("LU28B");
    cpu_report(c, "LU28B", errmes);
    if (c.iflag == 0) {
        vars().reuses += 1;
        return true;
    }
    say(" (For information only - reusing pivots unsuccessful. IFLAG = ", str_from_int(c.iflag), ".)");
    say(" (Although reusing pivots was unsuccessful, we can continue the\\\\n  simulation by recomputing the LU "
        "decomposition from scratch.)");
    vars().failed_reuses += 1;
    c.nd28a = true;
    restore(c, e);
    return false;
}

// Steps 3 to 5: LU28A. Returns the next stage.
stage analyse(call& c, std::string& errmes) {
    auto& st = mgmnz::vars();
    auto& s = pvinc5::sol();
    auto& blocks = sparselu::lu28_blocks();
    const int32_t totrow = pvinc1::run().totrow;
    kvaprw("before call to LU28A", " ", errmes);
    sparselu::lu28ax(totrow, c.lhsnz, one_based<float>(st.eqcoef.data()), c.lhscst - 1,
                     one_based<int32_t>(st.eqrow.data()), c.lhsrst - 1, one_based<int32_t>(st.eqcol.data()),
                     mgpf1::vars().ulu28, one_based<int32_t>(s.ikeep1.store().data()),
                     one_based<int32_t>(s.iww.store().data()), one_based<float>(s.simrw.store().data()), c.iflag,
                     errmes);
    kvaprw("during call to LU28A", " ", errmes);
    vars().analyses += 1;
    if (c.iflag == -1) c.strank = blocks.ms23b.numnz;
    auto& f = blocks.lu28f;
    int32_t n1 = copy_length(c, "E-MINIRN,MINICN problem 1", errmes);
    auto& least = nvnz2::vars();
    least.minnz = std::max(least.minnz, f.minirn + n1);
    least.minnz1 = std::max(least.minnz1, f.minicn + n1);
    least.minnz2 = least.minnz1;
    if (c.testlualternatives) {
        c.alt_minmmnz = f.minirn + n1;
        c.alt_minmmnz1 = c.alt_minmmnz2 = f.minicn + n1;
        say("  [Min value of MMNZ1=MMNZ2 is ", str_from_int(f.minicn + n1), " and min value of MMNZ is ",
            str_from_int(f.minirn + n1), ".]");
    }
    growth_line("LU28A");
    cpu_report(c, "LU28A", errmes);
    if (c.iflag == 0) return stage::after_factorisation;

    n1 = copy_length(c, "E-MINIRN,MINICN problem 2", errmes);
    f.minirn += n1;
    f.minicn += n1;
    if (c.iflag >= -7 && c.iflag <= -3) {
        auto& wanted = nwnz::vars();
        if (c.iflag == -7) {
            wanted.nwmnz = st.mmnz + totrow;
            wanted.nwmnz1 = st.mmnz1 + totrow;
        } else if (c.iflag == -5) {
            wanted.nwmnz = wanted.nwmnz1 = f.minicn;
        } else {
            wanted.nwmnz = f.minirn;
            wanted.nwmnz1 = f.minicn;
        }
        // LU28A had the column arrays up to the shorter of MMNZ1 and MMNZ2 (see copy_length).
        if (!(wanted.nwmnz1 > std::min(st.mmnz1, st.mmnz2)) && !(wanted.nwmnz > st.mmnz)) {
            internal_stop("E-NWMNZ,NWMNZ1 problem LU28", errmes);
        }
        least.minnz = std::max(least.minnz, wanted.nwmnz);
        least.minnz1 = std::max(least.minnz1, wanted.nwmnz1);
        least.minnz2 = least.minnz1;
        if (mgdebg::is_on(107)) say(" [MGSIM. About to reallocate MMNZ etc after LU28A.]");
        if (c.testlualternatives) {
            error_text::stop_with_errmes(caller_name, "E-Need to redo testing since MMNZ not large enough",
                                         termination::ordinary_error, errmes);
        }
        return stage::store_too_small;
    }
    const std::string_view family = fixed::trim(c.a.caller);
    if (family == "mg" || family == "pv") {
        const bool mg = family == "mg";
        nviflg(family, "lu28a", c.iflag, c.info, "m", st.mmnz1,
               mg ? "MMNZ1 declared in main program" : "MMNZ1 declared in PRAVOL Include file PVINC", st.mmnz,
               mg ? "MMNZ declared in the main program" : "MMNZ declared in PRAVOL Include file PVINC", f.minicn,
               f.minirn, errmes);
    }
    if (error_text::is_error(errmes)) return stage::done;
    if (c.iflag == -1) {
        // The report and modification of a structurally singular LHS read the LU48
        // analysis's matching, which LU28A does not leave: the step ends with the error.
        mgsin1::vars().lhsing = true;
        fixed::assign(errmes, "E-LHS structurally singular");
        termination::error_stop_may_return(caller_name, errmes, termination::ordinary_error);
        return stage::done;
    }
    return stage::after_factorisation;
}

}  // namespace

stage factorise_lu28(call& c) {
    std::string& errmes = c.a.errmes;
    const auto& pf = mgpf1::vars();
    int32_t idisp[2] = {0, 0}, n2 = 0;
    if (c.lu28_forced_fresh) {
        c.nd28a = true;
    } else {
        mgsim4(c.a.kstepa, mgrun1::counters().kmstsl, pf.rupiv, c.canupv, run_files::vars().mgun1.pwkun, c.lhscst,
               c.nd28a, idisp, n2, pivot_work_file::vars().pivath, errmes);
    }
    c.us28a = true;
    stage next = stage::after_factorisation;
    if (c.nd28a || !refactorise(c, errmes)) next = analyse(c, errmes);
    if (next == stage::after_factorisation && mgdebg::is_on(113)) {
        const auto& f = sparselu::lu28_blocks().lu28f;
        say(" Compressions in LU28: IRNCP = ", str_from_int(f.irncp), ", ICNCP = ", str_from_int(f.icncp), ".");
    }
    return next;
}

}  // namespace classic_road
