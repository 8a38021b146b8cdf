// The LU48 factorisation of the classic road: a fresh analysis, or the pivots in force reused
// in full (JOB 2) or in part (JOB 1 or 81); a failed reuse restores the LHS of those pivots
// and analyses afresh, a store too small goes to the frame's enlargement.
#include <algorithm>
#include <span>

#include "base/clock.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "closure/component_numbers.h"
#include "equations/lu_flags.h"
#include "equations/lu_input.h"
#include "equations/mgsin1.h"
#include "equations/store_sizes.h"
#include "files/positioning.h"
#include "model/solution_storage.h"
#include "multistep/mslave.h"
#include "runfiles/run_files.h"
#include "sparselu/column_sort.h"
#include "sparselu/lu48_analyse.h"
#include "sparselu/lu48_factorise.h"
#include "sparselu/lu48_keep.h"
#include "sparselu/lu48_switches.h"
#include "sparselu/mgmnz.h"
#include "statements/arithmetic_checks.h"
#include "stepsolve/classic_entry_names.h"
#include "stepsolve/classic_old_lhs.h"
#include "stepsolve/classic_road.h"
#include "stepsolve/memory_report.h"
#include "stepsolve/mgpf1.h"
#include "stepsolve/pivot_work_file.h"
#include "stepsolve/singularity_reports.h"
#include "stepsolve/step_clock.h"
#include "tables/condensation_tables.h"
#include "tables/run_options.h"
#include "textdata/array_output.h"

namespace classic_road {

namespace {

using stepsolve::cpu_seconds;
using stepsolve::cpu_line;
using kv_output::say;
using m_str::str_from_int;

// The diagnosis of an LU48 flag, worded for the calling family; other callers are not
// diagnosed.
void diagnose(const call& c, std::string_view whichr, std::string& errmes) {
    const auto& st = mgmnz::vars();
    const std::string_view family = fixed::trim(c.a.caller);
    std::string_view namec;
    if (family == "mg") namec = "MMNZ1 declared in the main program";
    else if (family == "pv") namec = "MMNZ1 declared in PRAVOL Include file PVINC";
    else return;
    nviflg(family, whichr, c.iflag, c.info, "m", st.mmnz1, namec, st.mmnz, "MMNZ", 0, 0, errmes);
}

// Step 2: the controls of the step; LU48's own output to the log under switches 49 and 50.
void step_controls(call& c, std::string& errmes) {
    // The analysis receives this job number; factorise_lu48 sets the job again before the
    // factorisation, once it is known whether the pivots are fresh, modified or reused.
    c.job = 1;
    c.cntl[1] = mgpf1::vars().ulu28;
    if (!(mgdebg::is_on(49) || mgdebg::is_on(50))) return;
    char state = 'n';
    int32_t logun = 0;
    kvlog(state, logun, errmes);
    // Any state other than 'b' or 'l' leaves the three output controls as they were, since logun
    // is then not taken as a usable unit.
    if (state != 'b' && state != 'l') return;
    c.icntl[0] = c.icntl[1] = logun;
    // With both switches on, 50 wins and the level is 4; 49 alone gives 3.
    c.icntl[2] = mgdebg::is_on(50) ? 4 : 3;
}

// Step 5.1, under switch 102: where the diagonal blocks end.
void block_ends(const call& c, std::string& errmes) {
    if (!(c.us48a && mgdebg::is_on(102))) return;
    auto& s = pvinc5::sol();
    const int32_t totrow = pvinc1::run().totrow;
    const std::span<const int32_t> keep = s.ikeep1.store();
    // Offset of the block triples in KEEP. With totrow = 10 it is 62: block 1 has its order in
    // KEEP(63) and its packed rows in KEEP(64), block 2 in KEEP(66) and KEEP(67). The number of
    // blocks sits in KEEP(65), the third word of the first triple.
    const int32_t kblock = 6 * totrow + 2;
    const int32_t nd = keep[size(kblock + 3 - 1)];
    say(" \\\\n There are ", str_from_int(nd), " diagonal blocks.");
    // A block has at least one row, so there can be no more blocks than rows. The count is tested
    // before it sizes the vector and steers the reads of KEEP.
    if (nd < 1 || nd > totrow) internal_stop("E-NumDiagBlocks problem", errmes);
    std::vector<int32_t> ends(size(nd));
    int32_t end = 0;
    for (int32_t k = 1; k <= nd; ++k) {
        // A running sum turns orders into end rows: orders 3, 1 and 6 give ends 3, 4 and 10. The
        // last end must equal totrow, as the blocks cover the whole diagonal without gaps.
        end += keep[size(kblock + 3 * k - 2 - 1)];
        ends[size(k - 1)] = end;
    }
    if (end != totrow) internal_stop("E-CUREND,TOTROW problem", errmes);
    say(" Diagonal blocks end at rows: ");
    prcmp(0, ends, nd, 0, 78, errmes);
}

// The order of block k and its rows in packed storage (negative: a triangular block).
struct diagonal_block {
    int32_t order = 0, packed = 0;
};

// k counts from 1 and is not checked, so callers keep it within the block count read from KEEP.
// The final "- 1" in each index turns a Fortran position into a zero-based one.
diagonal_block block_of(std::span<const int32_t> keep, int32_t totrow, int32_t k) {
    const int32_t kblock = 6 * totrow + 2;
    return {keep[size(kblock + 3 * k - 2 - 1)], keep[size(kblock + 3 * k - 1 - 1)]};
}

// Step 5.2, under switch 150: every diagonal position of the permuted diagonal blocks must
// hold an entry.
void check_diagonal(const call& c) {
    if (!(c.us48a && mgdebg::is_on(150))) return;
    const auto& st = mgmnz::vars();
    const int32_t totrow = pvinc1::run().totrow;
    const std::span<const int32_t> keep = pvinc5::sol().ikeep1.store();
    // The column starts of the permuted blocks follow this offset, each column ending where the
    // next begins. With totrow = 10, column 3 runs from the value in KEEP(43) up to but not
    // including that in KEEP(44); the last column takes its end from KEEP(51).
    const int32_t iptrd = 4 * totrow;
    const int32_t nd = keep[size(6 * totrow + 5 - 1)];
    say("Beginning check on diag entries");
    // The row number runs on through all blocks and is not reset, because the column starts and
    // eqrow are numbered over the whole permuted matrix. In a block of order 6 after blocks of
    // order 3 and 1, the first row is 5.
    int32_t thisrow = 0;
    for (int32_t k = 1; k <= nd; ++k) {
        const diagonal_block b = block_of(keep, totrow, k);
        say("Block number ", str_from_int(k), ", size ", str_from_int(b.order), ".");
        say("Block begin/end at rows ", str_from_int(thisrow + 1), " and ", str_from_int(thisrow + b.order), ".");
        if (b.packed < 0) say("Block number ", str_from_int(k), ". Block is triangular.");
        else say("Block number ", str_from_int(k), ". Has ", str_from_int(b.packed), " rows in packed storage");
        for (int32_t i = 1; i <= b.order; ++i) {
            ++thisrow;
            bool found = false;
            for (int32_t e = keep[size(iptrd + thisrow - 1)]; e < keep[size(iptrd + thisrow)]; ++e) {
                if (st.eqrow(e) == thisrow) found = true;
            }
            if (!found) say("Diagonal entry not found in row/col ", str_from_int(thisrow));
        }
    }
    say("Ended check on diag entries");
}

// Step 5.3, under switch 110: the block statistics and the pivot of every position, named by
// its equation and variable (exchanged for the transpose).
void list_pivots(const call& c, std::string& errmes) {
    if (!(c.us48a && mgdebg::is_on(110))) return;
    auto& s = pvinc5::sol();
    const int32_t n = pvinc1::run().totrow;
    const std::span<const int32_t> keep = s.ikeep1.store();
    // KEEP(1..n) gives the position of each row, but the listing needs the row at each position,
    // so the permutation is inverted here. KEEP = 2, 3, 1 gives row 3 at position 1, row 1 at
    // position 2 and row 2 at position 3. Values outside 1..n are skipped, as they would index
    // outside the vector.
    std::vector<int32_t> row_at(size(n) + 1, 0);
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t p = keep[size(i - 1)];
        if (p >= 1 && p <= n) row_at[size(p)] = i;
    }
    const int32_t nd = keep[size(6 * n + 5 - 1)];
    // The totals need a pass of their own because they are printed ahead of the list. Blocks of
    // order 3, 1 and 6, of which the first two are triangular, give 4 triangular rows, and one
    // non-triangular block with total and largest size 6.
    int32_t totsizetriang = 0, numnontriang = 0, totsizenontriang = 0, largestnontriang = 0;
    for (int32_t k = 1; k <= nd; ++k) {
        const diagonal_block b = block_of(keep, n, k);
        if (b.packed < 0) {
            totsizetriang += b.order;
        } else {
            ++numnontriang;
            totsizenontriang += b.order;
            if (b.order > largestnontriang) largestnontriang = b.order;
        }
    }
    say(" Are ", str_from_int(nd), " diagonal blocks of which ", str_from_int(numnontriang), " are non-triangular.");
    say(" Total size of non-triangular is ", str_from_int(totsizenontriang), ". Largest is of size ",
        str_from_int(largestnontriang), ".");
    say(" Total size of triangular blocks is ", str_from_int(totsizetriang), ".");
    int32_t thisrow = 0;
    for (int32_t k = 1; k <= nd; ++k) {
        const diagonal_block b = block_of(keep, n, k);
        say("Block number ", str_from_int(k), ", size ", str_from_int(b.order), ".");
        say("Block begin/end at rows ", str_from_int(thisrow + 1), " and ", str_from_int(thisrow + b.order), ".");
        if (b.packed < 0) say("Block number ", str_from_int(k), ". Block is triangular.");
        else say("Block number ", str_from_int(k), ". Non-triangular and has ", str_from_int(b.packed),
                 " rows in packed storage.");
        for (int32_t i = 1; i <= b.order; ++i) {
            ++thisrow;
            // The columns are stored by position already, in KEEP(n+1..2n), so unlike the rows
            // they need no inversion.
            int32_t column = keep[size(n + thisrow - 1)];
            int32_t row = row_at[size(thisrow)];
            // When the transpose was factorised, its columns are the equations and its rows the
            // variables; without the exchange each number would be looked up under the wrong kind
            // of name.
            if (c.a.ludecomposetranspose) std::swap(column, row);
            const std::string variable = classic_reuse::column_text(column);
            const std::string equation = classic_reuse::row_text(row);
            classic_reuse::condensed_variable_of(caller_name, variable, errmes);
            classic_reuse::model_variable_of(caller_name, variable, errmes);
            classic_reuse::equation_block_of(caller_name, equation, errmes);
            say("Block ", str_from_int(k), ", pivot number ", str_from_int(thisrow), ". Eq: ", fixed::trim(equation),
                ", Var: ", fixed::trim(variable));
        }
    }
}

// Step 11.2: the pivot information of a successful factorisation into the pivot work file.
void save_pivots(call& c, std::string& errmes) {
    auto& st = mgmnz::vars();
    auto& s = pvinc5::sol();
    const auto& pf = mgpf1::vars();
    const auto& k = mgrun1::counters();
    const bool first = c.a.kstepa == 1 && k.kmstsl == 1;
    // Saving has two grounds: pivots are to be reused, or automatic accuracy is on in the first
    // step. The next test then drops steps whose pivots are neither fresh nor modified, as they
    // bring no new pivot information.
    if (!(pf.rupiv || (c.a.autacc && first))) return;
    if (!(c.nd48a || c.modifypivotinfo)) return;
    // Under debug switch 53 a fresh analysis that reuses pivots has saved them itself; the
    // step still writes what that save lacks: pivots modified in memory since, and the first
    // step's factors that a redone subinterval reads back.
    const bool with_values = c.a.kstepa == 1 && c.a.autacc && k.kmstsl == 1 && !c.a.rustp1;
    if (mgdebg::is_on(53) && pf.rupiv && c.nd48a && !c.modifypivotinfo && !with_values) return;
    if (c.modifypivotinfo) say(" [ModifyPivotInfo is true. Writing pivot info in MGSIM.]");
    const int32_t pwkun = run_files::vars().mgun1.pwkun;
    const int32_t totrow = pvinc1::run().totrow;
    const std::string_view area = c.a.kstepa == 1 ? pivot_work_file::piv1 : pivot_work_file::piv2;
    if (pf.rupiv) {
        pivot_work_file::start_writing(pwkun, area, false, errmes);
    } else {
        // Without pivot reuse, only the first-step ground leads here, so kstepa is 1 and the area
        // is piv1 both here and in the write below.
        pivot_work_file::start_writing(pwkun, pivot_work_file::piv1, true, errmes);
    }
    // INFO(4) is the length of the factors: that many coefficients and row indices are written,
    // while eqcol is written only to lhsnz. The stores must be at least this long, since first()
    // requires its count to lie within the span.
    const int32_t luno = c.info[3];
    // Kept for the comparison after the write, which must leave the factors untouched; a changed
    // first entry stops the run. The comparison covers this one entry only.
    const int32_t row1 = st.eqrow(1);
    const int32_t numdiagblocks = s.ikeep1(6 * totrow + 5);
    if (numdiagblocks > totrow) internal_stop("E-NumDiagBlocks problem", errmes);
    // These are views into the stores, not copies, so the stores must stay in place until the
    // write is over. Without scaling, the two scale spans remain empty.
    pivot_work_file::lu_values values{std::span<const float>(st.eqcoef.view()).first(size(luno)), {}, {}};
    if (c.a.scaleq) {
        values.rscal = std::span<const float>(s.rscal.store()).first(size(totrow));
        values.cscal = std::span<const float>(s.cscal.store()).first(size(totrow));
    }
    pivot_work_file::write_lu48_pivots(pwkun, c.a.kstepa == 1 || !pf.rupiv ? pivot_work_file::piv1 : area, totrow,
                                       std::span<const int32_t>(st.eqrow.view()).first(size(luno)),
                                       std::span<const int32_t>(st.eqcol.view()).first(size(c.lhsnz)),
                                       s.ikeep1.store(), with_values ? &values : nullptr, {pf.mmi, pf.mmr}, errmes);
    if (st.eqrow(1) != row1) {
        say("\\\\n %% An internal error has occurred. This seems to\\\\n  be caused by a compiler bug.\\\\n  We suggest "
            "that you rerun this again, not reusing\\\\n  pivots. [That is, put \"NRP = YES ;\" in your Command file.]");
        say("\\\\n If the rerun crashes again, please notify the KORVINE developers.\\\\n");
        error_text::stop_with_errmes(caller_name, "E-Try \"NRP = YES ;\"", termination::ordinary_error, errmes);
    }
}

// Step 12: the reuse failed: the LHS of the pivots in force comes back in compressed columns
// for a fresh analysis.
void restore_after_failed_reuse(call& c, float cpu_before, const int32_t (&stamp)[3], std::string& errmes) {
    auto& st = mgmnz::vars();
    auto& s = pvinc5::sol();
    const auto& pf = mgpf1::vars();
    const int32_t totrow = pvinc1::run().totrow;
    say(" (For information only - reusing pivots unsuccessful. INFO(1) = ", str_from_int(c.info[0]), ".)");
    say(" (Although reusing pivots was unsuccessful, we can continue the\\\\n  simulation by recomputing the LU "
        "decomposition from scratch.)");
    vars().failed_reuses += 1;
    // Under nzshm the third store may be smaller than the largest size it has needed. It is
    // brought back to that size before the views below are taken, so that they describe the
    // enlarged store.
    if (mgmemwf::vars().nzshm && st.mmnz2 < mgnzbg::vars().mmnz2big) {
        say("  [Restoring MMNZ2 to value needed for LU48A.]");
        bool notdone = false;
        mgmnz::mgsvramnz("MGSIM ", "3", false, mgnzbg::vars().mmnz2big, notdone, errmes);
    }
    if (pf.rcpu) {
        cpu_line("  [CPU time for (unsuccessful) LU48B is ", cpu_seconds(errmes) - cpu_before);
        kvrelaps("  Elapsed time for (unsuccessful) LU48B is:", " ", " ", " ", stamp[0], stamp[1], stamp[2], errmes);
    }
    // The count belongs to the LHS whose pivots are in force, which may differ from the current
    // step's c.lhsnz. That field takes this count at the end, so that it matches the restored
    // arrays.
    const int32_t n = vars().lhsnzpivot;
    mgolhs(st.mmnz48, n, totrow, st.eqrow.view(), st.eqcol.view(), s.dkeep1, s.ikeep1.store(), errmes);
    const std::span<int32_t> colptr = s.colptr.store();
    ms20a(totrow, n, st.eqcoef.view(), st.eqrow.view(), colptr, st.eqcol.view(), 0);
    // The closing pointer gives the last column an end for the loop below. With n = 5 and starts
    // 1, 3, 4 it is 6: entries 1 and 2 belong to column 1, entry 3 to column 2, entries 4 and 5 to
    // column 3. An empty column has equal pointers and writes nothing.
    colptr[size(totrow)] = n + 1;
    for (int32_t j = 1; j <= totrow; ++j) {
        for (int32_t e = colptr[size(j - 1)]; e < colptr[size(j)]; ++e) st.eqcol(e) = j;
    }
    // choose_reuse hands this flag to mgsim3, which thereby learns that the reuse has failed.
    c.pvfail = true;
    if (mgdebg::is_on(54)) classic_reuse::check_restored_lhs(totrow, n, errmes);
    c.lhsnz = n;
}

}  // namespace

// The returned stage tells the caller how to go on: done after an error, store_too_small for an
// enlargement, path_chosen after a failed reuse has been restored, after_factorisation when the
// factors are ready, or whatever structurally_singular decides. Analysis, block reports,
// factorisation and the sorting of INFO(1) must run in this order, each reading what the one
// before left in KEEP, the stores or c.info.
stage factorise_lu48(call& c) {
    std::string& errmes = c.a.errmes;
    auto& st = mgmnz::vars();
    auto& s = pvinc5::sol();
    const auto& pf = mgpf1::vars();
    const auto& k = mgrun1::counters();
    const int32_t totrow = pvinc1::run().totrow;

    step_controls(c, errmes);
    analyse_or_restore(c);
    // A structurally singular LHS passes in spite of its error message, because the branch below
    // may modify the system and clear the message. Any other error ends the step.
    if (error_text::is_error(errmes) && !(c.nd48a && c.info[0] == lu48::info1::structurally_singular)) {
        return stage::done;
    }
    if (c.nd48a) {
        if (c.realnz) {
            // The doubling is done in 64 bits: an lhnzor of 1200000000 gives 2400000000, beyond
            // the range of int32_t.
            if (st.mmnz < 2 * int64_t{c.lhnzor}) internal_stop("E-MMNZ,LHNZOR problem", errmes);
            return stage::store_too_small;
        }
        if (c.info[0] == lu48::info1::structurally_singular) {
            c.strank = c.info[9];
            return structurally_singular(c);
        }
        const bool chosen_step = mslave::vars().isslave ? k.kstep == 3 && mslave::vars().thisslaveksinta == 1
                                                        : k.kstep == 2 && c.a.ksinta == 1;
        if (mgdebg::is_on(46) && chosen_step) {
            // A singular LHS as the factorisation would find it: the singular-matrix hook may give
            // the run back, to redo the subinterval under automatic accuracy.
            mgsin1::vars().lhsing = true;
            fixed::assign(errmes, "E-LHS numerically singular - DEBG(46)");
            termination::error_stop_may_return(caller_name, errmes, termination::ordinary_error);
            return stage::done;
        }
    }
    // The three reports come before the factorisation because it replaces the row indices in
    // eqrow, which check_diagonal reads, with those of the factors.
    block_ends(c, errmes);
    check_diagonal(c);
    list_pivots(c, errmes);

    const float cpu_before = cpu_seconds(errmes);
    int32_t stamp[3] = {0, 0, 0};
    kvielaps(stamp[0], stamp[1], stamp[2], errmes);
    const bool orig = mg48or::vars().use48orig;
    // Fresh pivots need job 1, and switch 53 forces it. Modified pivots with
    // modifypivotinfoallabove false give 81, or 1 under use48orig; with it true, or with
    // unmodified pivots, the choice falls to job 2.
    if (c.nd48a || mgdebg::is_on(53)) {
        c.job = 1;
    } else if (c.modifypivotinfo && !c.modifypivotinfoallabove) {
        c.job = orig ? 1 : 81;
        say(" [Calling LU48B with JOB=1 - partial reuse of pivots]");
    } else {
        c.job = 2;
        say(" (Calculating the LU decomposition reusing pivots.)");
    }

    auto& big = mgnzbg::vars();
    big.lhsnzbig = std::max(big.lhsnzbig, c.lhsnz);
    // lu48b is handed the size and addresses of the store, whereas lu48bg gets neither for the
    // coefficients and rows. The sizes kept here show afterwards whether the store grew during the
    // call, in which case the memory report is repeated.
    const int32_t mmnzorig = st.mmnz, mmnz1orig = st.mmnz1;
    kvaprw("before call to LU48B", " ", errmes);
    if (orig) {
        say(" [Calling LU48B.]");
        lu48b(totrow, totrow, c.lhsnz, c.job, st.mmnz48, st.eqcoef.data(), st.eqrow.data(), st.eqcol.data(),
              s.ikeep1.store().data(), c.cntl, c.icntl, s.simrw.store().data(), s.iww.store().data(), c.info, c.rinfo);
    } else {
        say(" [Calling LU48BG.]");
        lu48bg(totrow, totrow, c.lhsnz, c.job, st.eqcol.data(), s.ikeep1.store().data(), c.cntl, c.icntl,
               s.simrw.store().data(), s.iww.store().data(), c.info, c.rinfo, mgdebg::mmdeb, mgdebg::vars().debg.data(),
               errmes);
    }
    kvaprw("during call to LU48B", " ", errmes);
    auto& least = nvnz2::vars();
    least.minnz = std::max(least.minnz, c.info[3]);
    least.minnz1 = std::max(least.minnz1, c.info[3]);
    if (mgmemwf::vars().nzshm) {
        big.mmnzbig = std::max(big.mmnzbig, st.mmnz);
        big.mmnz1big = std::max(big.mmnz1big, st.mmnz1);
    }
    if (st.mmnz > mmnzorig || st.mmnz1 > mmnz1orig) {
        mgtmem_of_store(c.a.autacc, k.nsint, pvinc1::run().pgdsim, false, true, errmes);
    }
    // The pretence must come before INFO(1) is tested, so that a reuse that in fact succeeded
    // takes the failure path. Fresh analyses are left out, as they have no reuse to fail.
    if (mgdebg::is_on(38) && c.info[0] == 0 && !c.nd48a) {
        c.info[0] = -7;
        say("\\\\n DEBG(38). Pretending reuse in LU48B failed. Setting INFO(1)=-7.\\\\n");
    }

    if (c.info[0] == 0) {
        if (!c.nd48a) {
            vars().reuses += 1;
            if (mgdebg::is_on(3)) say("(Reusing pivots successful in LU48B.)");
            if (mgdebg::is_on(54)) classic_reuse::drop_old_lhs(errmes);
        }
        save_pivots(c, errmes);
    } else if (pf.rupiv && !c.nd48a) {
        // Any non-zero INFO(1) of a reuse comes here, even la_too_small, because this branch
        // precedes the one for the store: the answer to a failed reuse is a fresh analysis, not an
        // enlargement.
        restore_after_failed_reuse(c, cpu_before, stamp, errmes);
        return stage::path_chosen;
    } else if (c.info[0] == lu48::info1::la_too_small) {
        auto& wanted = nwnz::vars();
        wanted.nwmnz = wanted.nwmnz1 = c.info[3];
        // If all three sizes already reach INFO(4), an enlargement would change nothing and the
        // step could repeat without end. With INFO(4) = 50000 and sizes 40000, 60000 and 60000 the
        // first is short, so the enlargement goes ahead.
        if (st.mmnz1 >= c.info[3] && st.mmnz >= c.info[3] && st.mmnz2 >= c.info[3]) {
            internal_stop("E-NWMNZ,NWMNZ1,MMNZ2 problem LU48", errmes);
        }
        least.minnz = std::max(least.minnz, wanted.nwmnz);
        least.minnz1 = std::max(least.minnz1, wanted.nwmnz1);
        if (mgdebg::is_on(107)) say(" [MGSIM. Need to increase MMNZ etc found in LU48B.]");
        return stage::store_too_small;
    } else {
        diagnose(c, "lu48b", errmes);
        if (error_text::is_error(errmes)) return stage::done;
    }
    if (pf.rcpu) {
        cpu_line("  [CPU time for LU48B is ", cpu_seconds(errmes) - cpu_before);
        kvrelaps("  Elapsed time for LU48B is:", " ", " ", " ", stamp[0], stamp[1], stamp[2], errmes);
    }
    return stage::after_factorisation;
}

}  // namespace classic_road
