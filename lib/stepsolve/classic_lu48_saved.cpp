// The analysis with saved pivot information of the classic road, and the read of that
// information back from the pivot work file.
#include "stepsolve/classic_lu48_saved.h"

#include <algorithm>
#include <span>

#include "base/clock.h"
#include "base/kv_callinfo.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "equations/lu_flags.h"
#include "equations/store_sizes.h"
#include "model/solution_storage.h"
#include "sparselu/lu48_analyse.h"
#include "sparselu/lu48_switches.h"
#include "sparselu/mgmnz.h"
#include "statements/arithmetic_checks.h"
#include "stepsolve/memory_report.h"
#include "stepsolve/pivot_work_file.h"
#include "stepsolve/step_clock.h"
#include "terminal/prompted_input.h"

namespace {

using stepsolve::cpu_seconds;
using kv_output::say;
using m_str::str_from_int;

// Views the full allocated length, which callers cut with first(). The span owns nothing, so it
// must be taken afresh after the store is reallocated.
template <class T>
std::span<T> whole(mgmnz::nz_array<T>& a) {
    return a.view();
}

// Runs one of two analyses, chosen by use48orig. LU48A is handed the store's arrays, while LU48AG
// gets none of them as arguments. Either way the outcome is left in a.info, which mgsim5 tests
// straight afterwards.
void analyse(mgsim5_args& a) {
    auto& store = mgmnz::vars();
    auto& sol = pvinc5::sol();
    if (mg48or::vars().use48orig) {
        say(" [Calling LU48A.]");
        lu48a(a.totrow, a.totrow, a.lhsnz, a.job, store.mmnz48, store.eqcoef.data(), store.eqrow.data(),
              store.eqcol.data(), sol.ikeep1.store().data(), a.cntl, a.icntl, sol.iww.store().data(), a.info, a.rinfo);
        return;
    }
    if (mgdebg::is_on(135)) debug_pause("About to call LU48AG. C/R to continue", 4, a.errmes);
    say(" [Calling LU48AG with LHSNZ=", str_from_int(a.lhsnz), ".]");
    if (a.use48ajob2) {
        if (!a.ikeep1read) {
            // Only the keep array is read here (justikeep1 true), because eqrow and eqcol hold the
            // LHS about to be analysed and a full read would overwrite them.
            int32_t sizeeqrowread = 0;
            mgsim5a(a.pwkun, a.totrow, a.lhsnz, a.rcpu, pivot_work_file::vars().pivath, true, a.nkeep1,
                    a.numdiagblocks, sizeeqrowread, a.errmes);
            // A further call with the same argument block then skips the read.
            a.ikeep1read = true;
        }
        a.job = 2;
        say("Calling LU48AG with JOB=2");
    }
    // This switch comes after the JOB=2 choice and so overrides it. The three iww words must be
    // set before the call, since LU48AG receives that array.
    if (mgdebg::is_on(154)) {
        a.job = 3;
        sol.iww(1) = 1;
        sol.iww(2) = 1;
        sol.iww(3) = 0;
    }
    lu48ag(a.totrow, a.totrow, a.lhsnz, a.job, sol.ikeep1.store().data(), a.cntl, a.icntl, sol.iww.store().data(),
           a.info, a.rinfo, mgdebg::mmdeb, mgdebg::vars().debg.data(), a.errmes);
}

// Debug switch 53: the pivot information saved right after the analysis.
void save_pivots(mgsim5_args& a) {
    auto& store = mgmnz::vars();
    auto& keep = pvinc5::sol().ikeep1;
    const int32_t n = a.totrow;
    pivot_work_file::start_writing(a.pwkun, a.kstepa == 1 ? pivot_work_file::piv1 : pivot_work_file::piv2, false,
                                   a.errmes);
    // The keep array holds one more than the number of leading row indices: with n = 100,
    // keep(602) = 251 gives luno = 250. The range test must precede the write below, which uses
    // luno as a span length.
    a.luno = keep(6 * int64_t{n} + 2) - 1;
    if (a.luno > a.lhsnz || a.luno < 0) {
        error_text::stop_with_errmes("MGSIM5", "E-ROWKP problem", termination::internal_error, a.errmes);
    }
    a.numdiagblocks = keep(6 * int64_t{n} + 5);
    // A matrix of order n has between 1 and n diagonal blocks. A count outside that range would
    // give a wrong keep length in the next step.
    if (a.numdiagblocks > n || a.numdiagblocks < 1) {
        error_text::stop_with_errmes("MGSIM5", "E-NunDiagBlocks problem", termination::internal_error, a.errmes);
    }
    // Six words per row, three per diagonal block and two more: n = 100 with 4 blocks gives 614.
    // mgsim5a uses the same formula after reading, so the two must change together.
    a.nkeep1 = 6 * n + 3 * a.numdiagblocks + 2;
    const pivot_work_file::record_lengths lengths{a.mmi, a.mmi};
    // The lengths differ: luno row indices but lhsnz column entries, followed by the nkeep1 keep
    // words in use.
    pivot_work_file::write_lu48_pivots(
        a.pwkun, a.kstepa == 1 ? pivot_work_file::piv1 : pivot_work_file::piv2, n,
        whole(store.eqrow).first(static_cast<std::size_t>(a.luno)),
        whole(store.eqcol).first(static_cast<std::size_t>(a.lhsnz)),
        std::span<const int32_t>(keep.store()).first(static_cast<std::size_t>(a.nkeep1)), nullptr, lengths, a.errmes);
    // Remembered so that mgsim5a applies its row count check only to the area written here.
    pivot_work_file::vars().analysis_area = a.kstepa == 1 ? pivot_work_file::piv1 : pivot_work_file::piv2;
}

// Under shared memory the column array keeps only the entry map, and the row and value
// arrays are held at the largest size of the run.
void share_memory(const mgsim5_args& a, std::string& errmes) {
    auto& store = mgmnz::vars();
    auto& big = mgnzbg::vars();
    const auto& start = mgstmnz::vars();
    // The starting sizes raise the run's largest sizes only when both are positive.
    if (start.stmnz > 0 && start.stmnz1 > 0) {
        big.mmnzbig = std::max(big.mmnzbig, start.stmnz);
        big.mmnz1big = std::max(big.mmnz1big, start.stmnz1);
    }
    // An analysis always leads in here, even when the store is already at its largest size,
    // because the column array has to be reduced each time.
    if (store.mmnz < big.mmnzbig || store.mmnz1 < big.mmnz1big || a.nd48a) {
        mgmnz::mgsvraeqcol(a.lhsnz, errmes);
        // The sizes are compared again after the column step. Growth asks for a single size, the
        // larger of the two: 8000 and 6000 ask for 8000.
        if (big.mmnzbig > store.mmnz || big.mmnz1big > store.mmnz1) {
            bool reallocrequestedbutnotdone = false;
            mgmnz::mgsvramnz("MGSIM5", "fr", false, std::max(big.mmnzbig, big.mmnz1big), reallocrequestedbutnotdone,
                             errmes);
        }
    }
}

}  // namespace

void mgsim5(mgsim5_args& a) {
    auto& store = mgmnz::vars();
    // Cleared on entry, so a caller that repeats the call after enlarging the store does not see
    // the earlier request again.
    a.realnz = false;
    if (a.nd48a) {
        // Taken before the analysis, which may enlarge the store; the comparison further down
        // prints the memory report only if one of the sizes has grown.
        const int32_t mmnzorig = store.mmnz, mmnz1orig = store.mmnz1, mmnz2orig = store.mmnz2;
        auto& big = mgnzbg::vars();
        big.lhsnzbig = std::max(big.lhsnzbig, a.lhsnz);
        kvaprw("before call to LU48A", " ", a.errmes);
        analyse(a);
        kvaprw("during call to LU48A", " ", a.errmes);

        // Set before INFO is examined, so it is true on the early returns below as well.
        a.us48a = true;
        a.info3 = a.info[2];
        // These are running maxima of INFO(3), the array size the analysis needs. They are raised
        // before the test for a shortage, so a failed attempt counts too.
        auto& least = nvnz2::vars();
        least.minnz = std::max(least.minnz, a.info3);
        least.minnz1 = std::max(least.minnz1, a.info3);
        least.minnz2 = std::max(least.minnz2, a.info3);
        if (a.nzshm) {
            big.mmnzbig = std::max(big.mmnzbig, store.mmnz);
            big.mmnz1big = std::max(big.mmnz1big, store.mmnz1);
            big.mmnz2big = std::max(big.mmnz2big, store.mmnz2);
        }
        if (store.mmnz > mmnzorig || store.mmnz1 > mmnz1orig || store.mmnz2 > mmnz2orig) {
            const mgtmem_args m{a.autacc, a.nsint, true, false, store.mmnz, store.mmnz1, store.mmnz2,
                                big.mmnzbig, big.mmnz1big, big.mmnz2big, true, big.lhsnzbig};
            mgtmem(m, a.errmes);
        }

        if (mgdebg::is_on(113)) {
            // LU48A compacts at every shortage it counts in INFO(2); the analysis on the store
            // counts its shortages there too but compacts only as its policy says.
            const auto c = str_from_int(a.info[1]);
            if (mg48or::vars().use48orig) {
                say(" [There were ", c, " compressions in LU48A.]");
            } else if (mgdebg::is_on(115)) {
                say(" [", c, " compressions in LU48AG were suppressed by DEBG(115).]");
            } else {
                say(" [There were ", str_from_int(kvbas1_variables::vars().compactionslu48ag),
                    " compressions in LU48AG.]");
            }
        }

        // Flag -3 is a shortage: INFO(3) becomes the size asked for both arrays, and the return
        // skips the timing, saving and sharing steps. With sizes 5000, 5000 and 4000, a need of
        // 4500 is a real shortage, but 3900 would fit all three and stops as an internal error.
        if (a.info[0] == -3) {
            a.nwmnz1 = a.nwmnz = a.info[2];
            // The analysis had the shortest of the three arrays (MMNZ2 too, the column array).
            if (a.info[2] <= store.mmnz1 && a.info[2] <= store.mmnz && a.info[2] <= store.mmnz2) {
                error_text::stop_with_errmes("MGSIM5", "E-NWMNZ,NWMNZ1 problem", termination::internal_error,
                                             a.errmes);
            }
            if (mgdebg::is_on(107)) say(" [MGSIM5. Need to increase MMNZ etc found in LU48A.]");
            a.realnz = true;
            return;
        }
        // A nonzero flag ends the call only if errmes carries an error after the diagnosis;
        // otherwise the analysis goes on to be timed and saved like any other.
        if (a.info[0] != 0) {
            const std::string_view family = fixed::trim(a.caller);
            if (family == "mg" || family == "pv") {
                nviflg(family, "lu48a", a.iflag, a.info, "m", store.mmnz1,
                       family == "mg" ? "MMNZ1 declared in the main program"
                                      : "MMNZ1 declared in PRAVOL Include file PVINC",
                       store.mmnz, "MMNZ", a.minicn, a.minirn, a.errmes);
            }
            // The singular-matrix hook gives a structurally singular LHS back: the classic road
            // reports it and nothing of this analysis is kept.
            if (error_text::is_error(a.errmes)) return;
        }

        a.xxx2 = cpu_seconds(a.errmes);
        if (a.rcpu) {
            say("  [CPU time for LU48A is ", fortran_format::format_real("F12.2", a.xxx2 - a.xxx1), " seconds.]");
            kvrelaps("  Elapsed time for LU48A is:", " ", " ", " ", a.startyearno1, a.startdayno1, a.startsecondsno1,
                     a.errmes);
        }
        if (a.rupiv && mgdebg::is_on(53)) save_pivots(a);
    }

    // Runs after save_pivots, which needs the full column array, and before the read below, so
    // that the pivot information goes into arrays already resized.
    if (a.nzshm) share_memory(a, a.errmes);
    if (a.nd48a) return;
    // Pivot information modified in memory is newer than the file, and reading here would
    // overwrite it.
    if (!a.modifypivotinfo) {
        int32_t sizeeqrowread = 0;
        mgsim5a(a.pwkun, a.totrow, a.lhsnz, a.rcpu, pivot_work_file::vars().pivath, false, a.nkeep1, a.numdiagblocks,
                sizeeqrowread, a.errmes);
    }
}

void mgsim5a(int32_t pwkun, int32_t totrow, int32_t lhsnz, bool rcpu, const std::string& pivath, bool justikeep1,
             int32_t& nkeep1, int32_t& numdiagblocks, int32_t& sizeeqrowread, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSIM5A"};
    const kv_callinfo::call_frame frame(name);
    const float start = cpu_seconds(errmes);
    auto& store = mgmnz::vars();
    auto& keep = pvinc5::sol().ikeep1.store();
    // The usable keep length is the smaller of the allocated size and dkeep1: 700 and 650 give
    // 650. A dkeep1 of zero or less means the whole array.
    const auto dkeep1 = std::min<std::size_t>(keep.size(), static_cast<std::size_t>(std::max(pvinc5::sol().dkeep1, 0)));
    const std::span<int32_t> keep_span(keep.data(), dkeep1 == 0 ? keep.size() : dkeep1);
    // Stays -1 after a keep-only read, telling the caller that no row indices were brought in.
    sizeeqrowread = -1;
    if (justikeep1) {
        pivot_work_file::read_lu48_keep(pwkun, pivath, totrow, keep_span, nkeep1, errmes);
    } else {
        pivot_work_file::lu48_counts got;
        pivot_work_file::read_lu48_pivots(pwkun, pivath, pivot_work_file::lu48_reader::analysis, totrow, lhsnz,
                                          whole(store.eqrow).first(static_cast<std::size_t>(store.mmnz48)),
                                          whole(store.eqcol), keep_span, got, errmes);
        sizeeqrowread = got.l;
        nkeep1 = got.nkeep;
    }
    // This is the raw store, counted from 0, so the index 6n + 4 is the word save_pivots reads as
    // keep(6n + 5). The keep length is then worked out again from the block count, replacing the
    // one the read returned.
    numdiagblocks = keep[static_cast<std::size_t>(6 * totrow + 4)];
    nkeep1 = 6 * totrow + 3 * numdiagblocks + 2;
    // The check holds for the analysis's own form of the group; the step's form after a
    // factorisation holds the factors' row indices.
    const bool analysis_form = pivath == pivot_work_file::vars().analysis_area;
    // Compares the saved leading row count with the number read: with totrow = 100, keep[601] =
    // 251 requires 250. A keep-only read has no count to compare.
    if (mgdebg::is_on(53) && analysis_form && !justikeep1 && keep[static_cast<std::size_t>(6 * totrow + 1)] - 1 != sizeeqrowread) {
        error_text::stop_with_errmes("MGSIM5A", "ikeep1(6*totrow+2)-1 /= n2", termination::ordinary_error, errmes);
    }
    if (mgdebg::is_on(3)) {
        say("\\\\n (Pivot info read from '", std::string(fixed::trim(pivath)), "', ready for LU48B.)");
    }
    const float end = cpu_seconds(errmes);
    if (rcpu && mgdebg::is_on(3)) {
        say("\\\\n  [CPU time for reading pivot info for LU48B is ", fortran_format::format_real("F12.2", end - start),
            " seconds.]");
    }
}
