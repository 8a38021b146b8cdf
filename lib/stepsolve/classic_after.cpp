// The classic road after the factorisation: sizes and times, the block statistics, the new
// LU file, factors taken from the pivot work file or an earlier run's LU file, the LU28 pivot
// information kept for later steps, the solve, the measure of the solution with its
// pass-variation warning, and the end of the call.
#include <algorithm>
#include <cmath>
#include <span>

#include "base/clock.h"
#include "base/cplog9.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "closure/component_numbers.h"
#include "equations/cumulative_solutions.h"
#include "equations/lu_file.h"
#include "equations/step_shocks.h"
#include "equations/store_sizes.h"
#include "files/positioning.h"
#include "files/sequential_files.h"
#include "manual/kvmanref.h"
#include "model/solution_storage.h"
#include "model/solution_swap.h"
#include "multistep/shock_shares.h"
#include "runfiles/run_files.h"
#include "simfiles/column_names.h"
#include "sparselu/lu28.h"
#include "sparselu/lu48_solve.h"
#include "sparselu/lu48_statistics.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/classic_road.h"
#include "stepsolve/mgpf1.h"
#include "stepsolve/pivot_work_file.h"
#include "stepsolve/pivot_work_records.h"
#include "stepsolve/step_clock.h"
#include "stepsolve/step_factor_sources.h"
#include "tables/condensation_tables.h"
#include "tables/run_options.h"
#include "textdata/array_output.h"

namespace classic_road {

namespace {

using stepsolve::cpu_line;
using stepsolve::cpu_seconds;
using kv_output::say;
using m_str::str_from_int;

// True on the first pass of the first step within a subinterval; the subinterval number ksint is
// not looked at, so new_lu_file tests that separately.
bool first_of_calculation(const call& c) { return c.a.kstepa == 1 && mgrun1::counters().kmstsl == 1; }

// Steps 1 and 2: the least sizes and the time of the factorisation.
void sizes_and_time(call& c, std::string& errmes) {
    if (c.a.use48) {
        // info[3] is used as a size only when this call ran the analysis or modified the pivot
        // information.
        if (c.nd48a || c.modifypivotinfo) {
            say(" (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by LU48 is ", str_from_int(c.info[3]),
                ".)");
            // These minimums are only ever raised, so they end up as the largest need met so far.
            auto& least = nvnz2::vars();
            least.minnz = std::max(least.minnz, c.info[3]);
            least.minnz1 = std::max(least.minnz1, c.info[3]);
        }
    } else if (c.nd28a) {
        say("\\\\n (After LU decomposition by LU28A, the total number of\\\\n   nonzero entries in the left hand side "
            "matrix is ",
            str_from_int(sparselu::lu28_blocks().idisp[1]), ".)");
    }
    if (mgpf1::vars().rcpu) {
        // Measured from cpu_start, which must have been taken before the factorisation began.
        cpu_line(" [CPU time for LU decomposition is ", cpu_seconds(errmes) - c.cpu_start);
        kvrelaps(" Elapsed time for LU decomposition is:", " ", " ", " ", c.year, c.day, c.seconds, errmes);
    }
}

// Step 3 on the LU28 road: where the diagonal blocks end and how full they are.
void lu28_block_statistics(std::string& errmes) {
    // Reads the block structure out of ikeep1. The first n entries hold the number of factor
    // entries in each row; in the next n a mark shows where a diagonal block ends.
    const auto& s = pvinc5::sol();
    const auto& b = sparselu::lu28_blocks();
    const int32_t n = pvinc1::run().totrow;
    const std::span<const int32_t> keep = s.ikeep1.store();
    // Lets the code below use positions counted from 1 on a span counted from 0.
    auto at = [&](int32_t i) { return keep[size(i - 1)]; };
    std::vector<int32_t> ends;
    // With n = 5 and a mark only at entry 7, the ends are rows 2 and 5. The last row is left out
    // of the loop and added afterwards, since the final block ends there with or without a mark.
    for (int32_t i = n + 1; i <= 2 * n - 1; ++i) {
        if (at(i) <= 0) ends.push_back(i - n);
    }
    ends.push_back(n);
    // The ends found must match the block count kept by the factorisation; otherwise the figures
    // below would describe the wrong blocks.
    if (static_cast<int32_t>(ends.size()) != b.ms23b.num) internal_stop("numd is not equal nd", errmes);
    if (mgdebg::is_on(102)) {
        say(" Diagonal blocks end at rows: ");
        prcmp(0, ends, static_cast<int32_t>(ends.size()), 0, 78, errmes);
    }
    const auto& m = b.mglu28a;
    say("[Information about diagonal and off-diagonal blocks.] ----");
    say(" (Largest diagonal block is of order ", str_from_int(m.maxdiagnumrows), ". It has ",
        str_from_int(m.maxdiagnumnz), " nonzeros before LU decomp.)");
    say("   [This is diagonal block number ", str_from_int(m.maxdiagblocknumber), ".]");
    say(" (Total number of entries before LU in all diagonal blocks is ", str_from_int(m.totdiagnumnz), ".)");
    // The off-diagonal entries are stored ahead of the factors, so the place where the factors
    // start, less one, is their number.
    say(" (Total number of entries in all off-diagonal blocks is ", str_from_int(b.idisp[0] - 1), ".)");
    // Summed in 64 bits and compared with the length of the factor area: with idisp 11 and 40
    // there are 10 off-diagonal entries, and the row lengths must add up to 30.
    int64_t total = 0;
    for (int32_t i = 1; i <= n; ++i) total += at(i);
    if (b.idisp[1] - b.idisp[0] + 1 != total) internal_stop("E-TOTNZDIAG,IDISP problem", errmes);
    say(" (Total number of nonzeros in diag blocks after LU decomp is ", str_from_int(static_cast<int32_t>(total)), ".)");
    auto& lu = mglu48b1::vars();
    // Reset because the values are shared and may be left from an earlier factorisation; -1
    // remains when no block has any entries.
    lu.maxnzludiag = 0;
    lu.maxnzludiagblocknumber = -1;
    int32_t first = 1;
    for (int32_t block = 1; block <= b.ms23b.num; ++block) {
        // Protects the row lookups below once the blocks found have used up all rows.
        if (first > n) continue;
        int32_t last = first;
        while (last < n && at(n + last) >= 0) ++last;
        int32_t count = 0;
        for (int32_t r = first; r <= last; ++r) count += at(r);
        // The strict comparison keeps the earliest block when several are equally large.
        if (count > lu.maxnzludiag) {
            lu.maxnzludiag = count;
            lu.maxnzludiagblocknumber = block;
        }
        first = last + 1;
    }
    say(" (Largest number of nonzeros in diagonal block after LU is ", str_from_int(lu.maxnzludiag),
        ".)\\\\n   [This is diagonal block number ", str_from_int(lu.maxnzludiagblocknumber), ".]");
}

// Step 3 on the LU48 road.
void lu48_block_statistics(const call& c) {
    const auto& a1 = mglu48a1::vars();
    const auto& a2 = mglu48a2::vars();
    const auto& b1 = mglu48b1::vars();
    say("[Information about diagonal and off-diagonal blocks.] ----");
    // The lines drawn from info are printed only after a full analysis in this call; the other
    // figures come from the shared LU48 counters.
    if (c.nd48a) {
        say(" (Largest non-triangular diag block is of order ", str_from_int(c.info[6]),
            ".)\\\\n (Sum of orders of all non-triangular diag blocks is ", str_from_int(c.info[7]), ".)");
    }
    say(" (Largest number of nonzeros in non-triang block before LU is ", str_from_int(a1.maxnzbeforediag), ".)");
    say("   [This is diagonal block number ", str_from_int(a1.maxnzbeforediagblocknumber), ". It has ",
        str_from_int(a1.maxnzbeforediagblocksize), " rows.]");
    if (c.nd48a) {
        say(" (Total number of entries before LU in all non-triang diag blocks is ", str_from_int(c.info[8]), ".)");
    }
    say(" (Largest number of nonzeros in non-triang block after LU is ", str_from_int(b1.maxnzludiag),
        ".)\\\\n   [This is diagonal block number ", str_from_int(b1.maxnzludiagblocknumber), ".]");
    say("    [This block had ", str_from_int(b1.nzbeforelargestnzlu),
        " nonzeros before LU decomp.]\\\\n (Total number of nonzeros in LU decomp of all non-triang diag blocks is ",
        str_from_int(b1.totnzludiag), ".)");
    say(" (Are ", str_from_int(a2.totnztriangblocks), " nonzeros in triangular digaonal blocks and\\\\n   ",
        str_from_int(a2.totnzoffdiagonal), " nonzeros in the off-diagonal blocks.)");
}

// Step 4: the new LU file, once in the run, from factors computed at its first step.
void new_lu_file(const call& c, std::string& errmes) {
    auto& rf = run_files::vars();
    // Three conditions make this the very first step of the run, and savelu is cleared at the end
    // so that the file is written once.
    if (!(mgrun1::counters().ksint == 1 && first_of_calculation(c) && rf.mglg1.savelu)) return;
    auto& st = mgmnz::vars();
    auto& s = pvinc5::sol();
    const int32_t totrow = pvinc1::run().totrow;
    lu_idisp idisp{sparselu::lu28_blocks().idisp[0], sparselu::lu28_blocks().idisp[1]};
    // LU48 has no block bounds like those of LU28, so the pair carries 0 and the size in info[3]
    // instead.
    if (c.a.use48) idisp = {0, c.info[3]};
    nvwlu(rf.mgun1.saveun, c.a.use48, mgpf1::vars().ulu28, totrow, idisp, st.eqcoef.view(), st.eqcol.view(),
          st.eqrow.view(), s.ikeep1.store(), c.a.scaleq, std::span<const float>(s.rscal.store()).first(size(totrow)),
          std::span<const float>(s.cscal.store()).first(size(totrow)), errmes);
    kviefn(0, rf.mgun1.saveun, " New LU file is", errmes);
    // The unit is closed at once and the file kept, as nothing more is added to it.
    clseq(rf.mgun1.saveun, "keep", errmes);
    rf.mglg1.savelu = false;
}

// Step 7: the LU28 pivot information (and under automatic accuracy the first step's factors)
// for later steps and a redone subinterval.
void save_lu28_pivots(const call& c, std::string& errmes) {
    const auto& pf = mgpf1::vars();
    // Apart from the request to reuse pivots, automatic accuracy alone also needs this save, but
    // only for the first step.
    if (!(pf.rupiv || (c.a.autacc && first_of_calculation(c)))) return;
    // Only LU28 pivots just computed by the analysis or taken from an LU file are written; factors
    // that were themselves read back from the work file do not cause a save on their own.
    if (c.a.use48 || !(c.us28a || c.uselu)) return;
    auto& st = mgmnz::vars();
    auto& s = pvinc5::sol();
    const auto& b = sparselu::lu28_blocks();
    const int32_t totrow = pvinc1::run().totrow;
    const int32_t pwkun = run_files::vars().mgun1.pwkun;
    // The first pass has its own area, so what later passes write goes to the other one and a
    // redone subinterval can still find the first step's pivots.
    const std::string_view area = c.a.kstepa == 1 ? pivot_work_file::piv1 : pivot_work_file::piv2;
    pivot_work_file::start_writing(pwkun, area, c.a.kstepa == 1, errmes);
    // The values are added only for the first step under automatic accuracy, and not when rustp1
    // is set. Otherwise pivots alone are kept and a later step has to compute its values anew.
    const bool with_values = c.a.autacc && first_of_calculation(c) && !c.a.rustp1;
    // idisp[1] is the last place the factors use, so this span and the column span below stop
    // there and leave out the LHS copy above.
    pivot_work_file::lu_values values{std::span<const float>(st.eqcoef.view()).first(size(b.idisp[1])), {}, {}};
    if (c.a.scaleq) {
        values.rscal = std::span<const float>(s.rscal.store()).first(size(totrow));
        values.cscal = std::span<const float>(s.cscal.store()).first(size(totrow));
    }
    pivot_work_file::lu28_lhs_copy copy;
    // These two switches make the solve use the LHS itself, so it must be saved along with the
    // factors.
    const bool with_copy = pf.itref || pf.wrnens;
    if (with_copy) {
        // The copy fills the top of the arrays: with mmnz1 = 1000 and lhscst = 901 it has 100
        // entries from offset 900. The rows have their own start because their array can have
        // another length.
        const auto count = size(st.mmnz1 - c.lhscst + 1);
        copy.coef = std::span<const float>(st.eqcoef.view()).subspan(size(c.lhscst - 1), count);
        copy.col = std::span<const int32_t>(st.eqcol.view()).subspan(size(c.lhscst - 1), count);
        copy.row = std::span<const int32_t>(st.eqrow.view()).subspan(size(c.lhsrst - 1), count);
    }
    // A null pointer means that the part is left out. The same two switches decide in
    // factors_from_files whether the LHS copy is read back, so both tests have to stay alike.
    pivot_work_file::write_lu28_pivots(pwkun, area, totrow, b.idisp[0],
                                       std::span<const int32_t>(st.eqcol.view()).first(size(b.idisp[1])),
                                       s.ikeep1.store(), with_values ? &values : nullptr, with_copy ? &copy : nullptr,
                                       {pf.mmi, pf.mmr}, errmes);
}

// Step 8, debug switch 24: the column of one named variable component, and its position in
// the permuted LHS for the trace of the LU48 solve (0 when no column has that name).
void trace_named_column(std::string& errmes) {
    if (!mgdebg::is_on(24)) return;
    const int32_t n = pvinc1::run().totrow;
    int32_t x0impdwellcolno = 0;
    // Every column name is built and compared, which is why this runs only under the debug switch.
    for (int32_t colno = 1; colno <= n; ++colno) {
        // The buffer is made blank again for each column, so no characters of a longer earlier
        // name remain.
        std::string text = fixed::blanks(160);
        int32_t length = 0;
        eqdvlh(colno, text, length, errmes);
        if (fixed::trim(text) == "x0imp(\"Dwellings\")") {
            x0impdwellcolno = colno;
            say("X0ImpDwellColNo=", str_from_int(colno));
        }
    }
    const std::span<const int32_t> keep = pvinc5::sol().ikeep1.store();
    auto& traced = x0impd::vars();
    traced.x0impdwellpermcolno = 0;
    for (int32_t colno = 1; colno <= n; ++colno) {
        // Entry n + colno of ikeep1 gives the original column that stands at permuted place colno,
        // so the search runs backwards from the original number.
        if (keep[size(n + colno - 1)] == x0impdwellcolno) {
            traced.x0impdwellpermcolno = colno;
            say("X0ImpDwellPermColNo=", str_from_int(colno));
        }
    }
}

// Step 9.
void solve(const call& c, std::string& errmes) {
    // Collects the factors, wherever they came from, into one description for mgs3c. By this point
    // the computed, reread and LU-file cases differ only in the positions stored in the call.
    auto& s = pvinc5::sol();
    auto& st = mgmnz::vars();
    const auto& pf = mgpf1::vars();
    if (mgdebg::is_on(206)) {
        say("DEBG(206). CUMCOL (RHS entries) going to MGS3C follow");
        kvtoar('t', 0, std::span<const float>(s.cumcol.store()), 1, pvinc1::run().totrow, 1, errmes);
    }
    equations::step_factors f;
    f.use48 = c.a.use48;
    f.ludecomposetranspose = c.a.ludecomposetranspose;
    f.a = st.eqcoef.view();
    f.icn = st.eqcol.view();
    f.keep = s.ikeep1.store();
    // This is the count of the LHS itself, not of the factors; it is 0 when factors were read back
    // without an LHS copy.
    f.lhsnz = c.lhnzor;
    f.mmnz48 = st.mmnz48;
    f.cntl = c.cntl;
    f.icntl = c.icntl;
    if (c.a.use48) {
        // On this road the row indices are used from their beginning, while LU28 needs only the
        // part where the LHS copy starts.
        f.irn = st.eqrow.view();
        f.lhsst = 1;
    } else {
        const std::span<const int32_t> rows = st.eqrow.view();
        // Without a copy lhsrst is one past the array, for example 1001 for 1000 rows; the offset
        // 1000 is still allowed and gives an empty span. A start further out would be undefined
        // for subspan, hence the second branch.
        f.irn = c.lhsrst - 1 <= static_cast<int32_t>(rows.size()) ? rows.subspan(size(c.lhsrst - 1)) : rows.last(0);
        f.lhsst = c.lhscst;
    }
    equations::lu48_solve_arrays lu;
    lu.iww = s.iww.store();
    const equations::solve_switches switches{pf.itref, pf.wrnens, pf.rcpu};
    mgs3c(pvinc1::run().totrow, s, f, lu, switches, c.a.scaleq, c.a.kstepa, mgrun1::counters().kmstsl, errmes);
    // Read after mgs3c has returned, so the stored flag reflects the switch as the solve left it
    // on the first pass of the first step.
    if (first_of_calculation(c)) vars().uwfrf1 = pf.itref;
}

multistep::pass_position pass_of(const call& c) {
    return multistep::current_pass(c.a.kstepa, c.a.autacc, c.a.sidone, c.a.silen, mgsim_kv::facts().cpdoac);
}

// Steps 10 to 12.
void measure(call& c, std::string& errmes) {
    const auto& s = pvinc5::sol();
    const int32_t totrow = pvinc1::run().totrow;
    // Added up in double, because a long sum of float values would lose the small ones.
    double curasd = 0.0, curnmd = 0.0;
    // Column 1 holds the cumulative solution; the subtotals follow it.
    for (int32_t i = 1; i <= totrow; ++i) {
        const float x = s.cumcol(i);
        curasd += std::fabs(x);
        curnmd += x * x;
    }
    // Brought back to float to match prevas, against which the next pass compares it.
    const auto curas = static_cast<float>(curasd);
    const auto curnm = static_cast<float>(std::sqrt(curnmd));
    // The first pass has no previous sum, so neither the Newton report nor the comparison applies
    // to it.
    if (c.a.kstepa > 1) {
        if (c.a.newtan == "n") {
            say("\\\\n [After Newton correction number ", str_from_int(c.a.newtcn), " after ",
                str_from_int(mgrun1::counters().kstep), " Euler steps.]");
            say(" Sum of absolute values of endogenous variables for Newton correction is ", m_str::str_from_re(curas),
                ".\\\\n The norm of this Newton correction vector is ", m_str::str_from_re(curnm), ".\\\\n");
        } else if (0.5f * c.a.prevas > curas || curas > 2.0f * c.a.prevas) {
            // Here the sum has fallen below half or risen above twice the previous one: after 10,
            // anything under 5 or over 20.
            const auto& f = mgsim_kv::facts();
            // The two step lengths count as the same when they agree to about one part in ten
            // thousand; for a present length of 1 that is 0.9999 to 1.0001.
            const bool same_length = !(f.cpslenpreviousstep > 1.0001 * f.cpslen) &&
                                     !(0.9999 * f.cpslen > f.cpslenpreviousstep);
            // With cpdoap set, a changed step length or a state change in the previous step can
            // explain the jump by itself, so the warning is given only when neither is present.
            if (!f.cpdoap || (same_length && !cplog9::vars().cpstatechprevstep)) {
                say("\\\\n %%WARNING. Variation in endogenous values between this\\\\n",
                    "   and the previous pass may indicate nonconvergence of the solutions.");
                say(" Sum of absolute values of the endogenous variables on pass ", str_from_int(c.a.kstepa), " is ",
                    m_str::str_from_re(curas), "\\\\n  while this sum was ", m_str::str_from_re(c.a.prevas),
                    " on the previous pass.");
                kvmanref::manreftt("kvd3.12.6.2", "[See section 12.6.2 of REZ-3 for more information.]", errmes);
                fixed::assign(errmes, "W-Variation in solutions between passes");
                termination::kvwrn("in", 1, "convergence");
            }
        }
    }
    // Must follow the comparison, which still needs the old sum; it is also set on the first pass,
    // to give the second something to compare with.
    c.a.prevas = curas;
    if (c.a.kstepa != 1) return;
    const auto& units = run_files::vars().mgun1;
    // The rewind is done on every first pass, before the test below, and read_total_shocks then
    // starts at the beginning of the file.
    kvrew(units.swkun, errmes);
    if (c.a.newtan != "u" && c.a.newtan != "c") return;
    equations::read_total_shocks(units.swkun, mgsim_kv::facts().cpdoac, pvinc5::sol(), errmes);
    equations::take_step_shares(units.axtun, pass_of(c), c.a.newtan[0], pvinc1::vars(), pvinc5::sol(), errmes);
}

// Steps 13 and 14.
void end_of_call(const call& c, std::string& errmes) {
    const auto& k = mgrun1::counters();
    auto& rf = run_files::vars();
    // True only at the very last solve: last step, last pass, last subinterval, with the pivot
    // file in use and still open.
    if (k.kmstsl == pvinc5::sol().nmstsl && c.a.kstepa == c.a.npassa && k.ksint == k.nsint && mgpf1::vars().rupiv &&
        rf.mglg1.pwkop) {
        // With cpdoap the file is rewound and stays open. Under automatic accuracy alone nothing
        // is done to it here. Otherwise it is closed and deleted, unless debug switch 124 keeps
        // it.
        if (mgsim_kv::facts().cpdoap) {
            kvrew(rf.mgun1.pwkun, errmes);
        } else if (!c.a.autacc) {
            clseq(rf.mgun1.pwkun, mgdebg::is_on(124) ? "keep" : "delete", errmes);
            // Cleared together with the close, so that the flag keeps telling whether the unit is
            // open.
            rf.mglg1.pwkop = false;
        }
    }
    if (pvinc1::run().pgdsim && mgmemwf::vars().nzshm) {
        pvinc5::all_sim1(1, errmes);
        pvinc5::allsrw(1, errmes);
        // The scaling arrays are handled only when scaling is on.
        if (c.a.scaleq) pvinc5::all_scal(1, errmes);
        pvinc5::mgarsimwk(pvinc1::run().totcol, errmes);
    }
}

// The LHS copy behind the first step's LU28 factors: its count first, checked against the
// room beside the factors, then the values, columns and rows at the top of the arrays.
void read_lu28_copy(call& c, int32_t idisp2, std::string& errmes) {
    namespace records = pivot_work_file::records;
    // The file is read in sequence, so it must already stand just behind the factors, and behind
    // the scale factors when there are any.
    auto& st = mgmnz::vars();
    const int32_t unit = run_files::vars().mgun1.pwkun;
    const int32_t n = records::read_count(unit, errmes);
    // Values and columns share their arrays with the factors, so both must fit together: with 700
    // factor places in arrays of 1000, n may be at most 300. The sum is taken in 64 bits so that
    // it cannot overflow. The rows are tested against mmnz alone.
    if (n < 0 || int64_t{idisp2} + n > st.mmnz1 || n > st.mmnz) internal_stop("E-Problem reading in LHS", errmes);
    c.lhsnz = c.lhnzor = n;
    // Continuing that example, 300 entries start at 701, directly above the factors.
    c.lhscst = st.mmnz1 - n + 1;
    c.lhsrst = st.mmnz - n + 1;
    const auto from = [](auto view, int32_t first) { return view.subspan(size(first - 1)); };
    // The order matters: || evaluates from left to right, so the reads follow the file as values,
    // columns, rows. A short count stops the rest.
    if (records::read_reals(unit, from(st.eqcoef.view(), c.lhscst), "MMNZ1", errmes) != n ||
        records::read_ints(unit, from(st.eqcol.view(), c.lhscst), errmes) != n ||
        records::read_ints(unit, from(st.eqrow.view(), c.lhsrst), errmes) != n) {
        internal_stop("lhsnz is not equal n3", errmes);
    }
    say(" (Read LHS from PWK file.)");
}

// The scale factors the first step's LU28 factors were computed with, behind their values.
void read_lu28_scaling(std::string& errmes) {
    namespace records = pivot_work_file::records;
    auto& s = pvinc5::sol();
    const int32_t unit = run_files::vars().mgun1.pwkun;
    const int32_t n = pvinc1::run().totrow;
    // Row factors come before column factors in the file, and || keeps the reads in that order.
    if (records::read_reals(unit, s.rscal.store(), "DSCAL", errmes) != n ||
        records::read_reals(unit, s.cscal.store(), "DSCAL", errmes) != n) {
        internal_stop("totrow is not equal n3", errmes);
    }
}

// Step 6 on the LU28 road: the factors of an earlier run's LU file go below this step's LHS
// copy (kept at the top of the arrays when the solve needs the LHS itself); a store too small
// for both is enlarged first, and the file is read after the call has run again.
stage lu28_factors_from_lu_file(call& c, std::string& errmes) {
    const auto& k = mgrun1::counters();
    auto& st = mgmnz::vars();
    auto& rf = run_files::vars();
    const int32_t envun = rf.mgun1.envun;
    // An LU file from another run can serve only the first step of the first subinterval.
    if (k.ksint != 1 || k.kmstsl != 1) internal_stop("E-USELU should not be true", errmes);
    if (!mgsim_kv::facts().usoebc) internal_stop("E-Expect USOEBC true for NVRNLU", errmes);
    const int32_t totrow = pvinc1::run().totrow;
    bool luse48 = false;
    int32_t lunzf = 0;
    // Only the road flag and the factor count are fetched here; they are enough to judge the room
    // before any array is filled.
    nvrnlu(envun, luse48, lunzf, errmes);
    // When no LHS has been formed there is no entry count to compare with, so the number of rows
    // takes its place.
    mgsim_kv::check_lu_file_factor_count(envun, lunzf, totrow, c.lhs_formed ? c.lhnzor : totrow, errmes);
    auto& least = nvnz2::vars();
    auto& wanted = nwnz::vars();
    bool ok = true;
    // Both starts lie past the ends of their arrays, which means that no LHS copy is held and the
    // factors may use the whole length.
    if (c.lhscst > st.mmnz1 && c.lhsrst > st.mmnz) {
        if (st.mmnz1 <= lunzf) {
            wanted.nwmnz1 = lunzf;
            wanted.nwmnz = st.mmnz;
            ok = false;
        }
        least.minnz = std::max(least.minnz, lunzf);
        least.minnz1 = std::max(least.minnz1, lunzf);
    } else {
        // Values, columns and rows belong to the same entries, so the copy must have the same
        // length in both array sizes.
        if (st.mmnz1 - c.lhscst != st.mmnz - c.lhsrst) internal_stop("E-LHSRST,LHSCST,MMNZ/1 problem", errmes);
        const int32_t copy = st.mmnz1 - c.lhscst + 1;
        // With mmnz1 = 1000 and lhscst = 801 the copy takes 200 places; 850 factor entries would
        // need 1050, so that size is requested. Reading without this test would overwrite the
        // copy.
        if (int64_t{copy} + lunzf > st.mmnz1) {
            wanted.nwmnz1 = copy + lunzf;
            wanted.nwmnz = st.mmnz;
            ok = false;
        }
        least.minnz1 = std::max(least.minnz1, copy + lunzf);
    }
    least.minnz2 = least.minnz1;
    // Nothing has been read into the arrays yet, so the LHS copy is untouched when the caller
    // enlarges the store.
    if (!ok) return stage::store_too_small;
    lu_file_arrays to = mgsim_kv::lu_file_targets();
    lu_idisp idisp{0, 0};
    bool lscleq = false;
    nvrlu(envun, "all", totrow, idisp, to, luse48, lscleq, c.lhscst, c.lhsnz, errmes);
    // The file must come from the same solver and the same scaling choice, since the solve
    // interprets the factors by this run's settings.
    if (luse48 != c.a.use48) internal_stop("E-Expect LUSE48=USE48", errmes);
    if (lscleq != c.a.scaleq) internal_stop("E-Expect LSCLEQ=SCALEQ", errmes);
    // Published here because save_lu28_pivots later takes the length of the factors from these
    // shared bounds.
    sparselu::lu28_blocks().idisp = {idisp[0], idisp[1]};
    // From now on after_factorisation treats the factors as not computed here: it skips the
    // statistics and the new LU file, while the pivots may still be saved.
    c.uselu = true;
    // Under automatic accuracy the file stays open and luop stays set.
    if (!c.a.autacc) {
        clseq(envun, "keep", errmes);
        rf.mglg1.luop = false;
    }
    return stage::after_factorisation;
}

}  // namespace

// Gets the factors without computing them and tells the caller where to go on: to the solve, to a
// larger store, or back to the restart point. reuslu selects the run's own pivot work file;
// otherwise an earlier run's LU file is read.
stage factors_from_files(call& c) {
    std::string& errmes = c.a.errmes;
    auto& st = mgmnz::vars();
    auto& s = pvinc5::sol();
    const auto& pf = mgpf1::vars();
    const int32_t totrow = pvinc1::run().totrow;
    const int32_t pwkun = run_files::vars().mgun1.pwkun;
    if (c.reuslu) {
        if (c.a.use48) {
            mgsim_kv::read_factors_from_pivot_work_file(c.a.scaleq, c.lhsnz, errmes);
            // Both counts must agree, because solve passes on lhnzor and not lhsnz.
            c.lhnzor = c.lhsnz;
        } else {
            auto& b = sparselu::lu28_blocks();
            int32_t idisp[2] = {0, 0};
            // The parts are read in a fixed sequence: pivots, values, scale factors if scaling is
            // on, then the LHS copy if the solve needs it. Leaving out one that was written would
            // shift all later reads.
            pivot_work_file::read_lu28_pivots(pwkun, pivot_work_file::piv1, pivot_work_file::lu28_reader::factors,
                                              totrow, idisp, st.eqcol.view(), s.ikeep1.store(), errmes);
            b.idisp = {idisp[0], idisp[1]};
            pivot_work_file::read_lu28_values(pwkun, idisp[1], st.eqcoef.view(), false, 0, st.mmnz1, st.mmnz, {}, {},
                                              {}, errmes);
            if (c.a.scaleq) read_lu28_scaling(errmes);
            // One past the end stands for an empty copy; read_lu28_copy replaces these starts and
            // counts when there is a copy to read.
            c.lhscst = st.mmnz1 + 1;
            c.lhsrst = st.mmnz + 1;
            c.lhsnz = c.lhnzor = 0;
            say(" (Read LU decomposition from PWK file.)");
            if (pf.itref || pf.wrnens) read_lu28_copy(c, idisp[1], errmes);
        }
        return stage::after_factorisation;
    }
    // Debug switch 129: the first two readings each force a reallocation to the present sizes.
    if (mgdebg::is_on(129) && st.numnwalnz <= 1) {
        say("MGSIM. Reading LU. Forcing new allocation. NUMNWALNZ=", str_from_int(st.numnwalnz), ".");
        auto& wanted = nwnz::vars();
        // The sizes asked for are the present ones, so this only exercises the path that allocates
        // again and restarts the call.
        wanted.nwmnz1 = st.mmnz1;
        wanted.nwmnz = st.mmnz;
        return stage::store_too_small;
    }
    if (!c.a.use48) return lu28_factors_from_lu_file(c, errmes);
    // A local count is used so that the call's own count stays as it was when the reading fails or
    // the LHS has been formed.
    int32_t lhsnz = c.lhsnz;
    if (!mgsim_kv::read_factors_from_lu_file(c.a, c.lhs_formed, lhsnz, errmes)) return stage::restart_point;
    // The file's count is taken over only if this step has no LHS of its own to count.
    if (!c.lhs_formed) c.lhsnz = c.lhnzor = lhsnz;
    // Prepares the pivot work file for the later steps even though nothing was factorised: it is
    // started at lh1, then labelled piv1 and lh2, and the second area is marked as not valid.
    if (mgrun1::counters().kmstsl == 1 && pf.rupiv) {
        const int32_t unit = pwkun;
        pivot_work_file::start_writing(unit, pivot_work_file::lh1, true, errmes);
        pivot_work_file::write_label(unit, pivot_work_file::piv1, errmes);
        pivot_work_file::write_label(unit, pivot_work_file::lh2, errmes);
        pivot_work_file::vars().piv2lh2valid = false;
    }
    return stage::after_factorisation;
}

void report_factorisation(call& c) {
    sizes_and_time(c, c.a.errmes);
    // The block figures need debug level 2 above zero. The closing line is printed even when
    // neither branch had figures to give.
    if (mgdebg::debg(2) > 0) {
        if (c.a.use48) lu48_block_statistics(c);
        else if (c.us28a) lu28_block_statistics(c.a.errmes);
        say("[End of info about diagonal and off-diagonal blocks.] ----");
    }
}

void after_factorisation(call& c) {
    std::string& errmes = c.a.errmes;
    // Statistics and a new LU file make sense only for factors worked out in this call, not for
    // ones read from a file.
    const bool computed = !(c.uselu || c.reuslu);
    if (computed) {
        report_factorisation(c);
        new_lu_file(c, errmes);
    }
    // The pivots are saved and the traced column is found before the solve, which uses that
    // position.
    save_lu28_pivots(c, errmes);
    trace_named_column(errmes);
    solve(c, errmes);
    // Kept as a function of its own, so the end of the call can also be run without the solve
    // above.
    measure_and_finish(c);
}

void measure_and_finish(call& c) {
    std::string& errmes = c.a.errmes;
    measure(c, errmes);
    end_of_call(c, errmes);
}

}  // namespace classic_road
