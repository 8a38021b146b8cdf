// The analysis leaves INFO(4) to the factorisation, which grows the store as it needs, so
// the factorisation's INFO(4) is the size the run reports as the least that suffices.
#include "stepsolve/kv_factorisation.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/clock.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "equations/lu_flags.h"
#include "equations/store_sizes.h"
#include "model/solution_storage.h"
#include "sparselu/lu48_clean.h"
#include "sparselu/lu48_factorise.h"
#include "sparselu/mgmnz.h"
#include "statements/arithmetic_checks.h"
#include "stepsolve/memory_report.h"
#include "stepsolve/singularity_reports.h"
#include "stepsolve/step_clock.h"

namespace {

using stepsolve::cpu_seconds;
using stepsolve::cpu_line;
using kv_output::say;
using m_str::str_from_int;

// Reads the clock when constructed, so the place of its declaration fixes the moment from which
// elapsed time is counted.
struct stamp {
    int32_t year = 0, day = 0, seconds = 0;
    explicit stamp(std::string& errmes) { kvielaps(year, day, seconds, errmes); }
};

void elapsed_line(std::string_view what, const stamp& since, std::string& errmes) {
    kvrelaps(what, " ", " ", " ", since.year, since.day, since.seconds, errmes);
}

// The diagnosis of an analysis ("lu48a") or factorisation ("lu48b") flag, worded for the
// calling family; other callers are not diagnosed.
void diagnose(std::string_view caller, std::string_view whichr, const lu48::info_array& info, std::string& errmes) {
    // The family decides only how the text names the limit that was met. For a family other than
    // "mg" or "pv" errmes stays as it was, so the caller must judge by the flag itself.
    const auto& store = mgmnz::vars();
    const std::string_view family = fixed::trim(caller);
    std::string_view namec;
    if (family == "mg") namec = "MMNZ1 declared in the main program";
    else if (family == "pv") namec = "MMNZ1 declared in PRAVOL Include file PVINC";
    else return;
    nviflg(family, whichr, 0, info, "m", store.mmnz1, namec, store.mmnz, "MMNZ", 0, 0, errmes);
}

// The package's analysis of the LHS in the store (JOB 1), in place.
void analyse(int32_t lhsnz, const lu48::cntl_array& cntl, const lu48::icntl_array& icntl, lu48::info_array& info,
             float& rinfo, std::optional<std::vector<int32_t>>& lindepj) {
    auto& store = mgmnz::vars();
    const int32_t totrow = pvinc1::run().totrow;
    lu48mod::lu48a_clean(totrow, totrow, lhsnz, 1, store.mmnz48, store.eqcoef.data(), store.eqrow.data(),
                         store.eqcol.data(), pvinc5::sol().ikeep1.store().data(), cntl, icntl, info, rinfo, lindepj);
}

}  // namespace

namespace mgsim_kv {

// Works on its own copy of cntl, so the caller's CNTL(2) is unchanged. The flag and the list of
// dependent rows are dropped here: what remains is the analysed store and the keep array in
// ikeep1.
void analyse_matrix(int32_t lhsnz, float ulu28, lu48::cntl_array cntl, const lu48::icntl_array& icntl) {
    cntl[1] = ulu28;
    lu48::info_array info{};
    float rinfo = 0.0f;
    std::optional<std::vector<int32_t>> lindepj;
    analyse(lhsnz, cntl, icntl, info, rinfo, lindepj);
}

// Analyses and then factorises the LHS in the store, with ok false when the matrix is structurally
// singular, is rank deficient, or the factorisation leaves an error text. On the first two the
// routine returns before the factorisation, so CNTL(2) still holds ulu28 in the caller's array;
// after that point it holds 0.
void factorize_matrix(int32_t lhsnz, std::string_view caller, bool autacc, float ulu28, lu48::info_array& info,
                      lu48::icntl_array& icntl, lu48::cntl_array& cntl, bool rcpu, bool& ok, bool decomposetr,
                      std::string& errmes) {
    auto& store = mgmnz::vars();
    auto& sol = pvinc5::sol();
    const int32_t totrow = pvinc1::run().totrow;
    ok = true;

    std::optional<std::vector<int32_t>> lindepj;
    int32_t job = 1;  // as the analysis took it
    float rinfo = 0.0f;
    cntl[1] = ulu28;
    // These two starting points cover both phases and are used again for the closing lines; the
    // factorisation has a pair of its own.
    const float cpu_start = cpu_seconds(errmes);
    const stamp start(errmes);
    say("\\\\n (Calculating the LU decomposition.)");

    kvaprw("before call to KVLU analysis", " ", errmes);
    analyse(lhsnz, cntl, icntl, info, rinfo, lindepj);
    kvaprw("during call to KVLU analysis", " ", errmes);
    if (rcpu) {
        cpu_line("  [CPU time for KVLU analysis is ", cpu_seconds(errmes) - cpu_start);
        elapsed_line("  Elapsed time for  KVLU analysis is:", start, errmes);
    }

    // Only the two singular cases return from here. With another non-zero flag the factorisation
    // is still tried once diagnose() has come back.
    if (info[0] != 0) {
        if (lindepj) print_identified_lindep(*lindepj, decomposetr);
        diagnose(caller, "lu48a", info, errmes);
        if (info[0] == lu48::info1::structurally_singular) {
            // The array counts from 0, so info[9] is INFO(10), just as info[3] further down is
            // INFO(4).
            print_singularity_report(info[9], decomposetr);
            ok = false;
            return;
        }
        if (info[0] == lu48::info1::rank_deficient) {
            ok = false;
            return;
        }
    }

    const float cpu_factorise = cpu_seconds(errmes);
    const stamp factorise_start(errmes);
    // Kept to tell afterwards whether lu48bg enlarged the store, as it updates the sizes
    // themselves.
    const int32_t mmnzorig = store.mmnz, mmnz1orig = store.mmnz1;
    auto& big = mgnzbg::vars();
    // A running maximum: a smaller LHS in a later step does not lower it.
    big.lhsnzbig = std::max(big.lhsnzbig, lhsnz);
    // Must follow the analysis, which needs ulu28 in the same place.
    cntl[1] = 0.0f;
    kvaprw("before call to LU48B", " ", errmes);
    say(" [Calling LU48BG.]");
    // The store may grow during the call (eqcoef and eqrow only), so no pointer into those two
    // is held across it.
    lu48bg(totrow, totrow, lhsnz, job, store.eqcol.data(), sol.ikeep1.store().data(), cntl, icntl,
           sol.simrw.store().data(), sol.iww.store().data(), info, rinfo, mgdebg::mmdeb, mgdebg::vars().debg.data(),
           errmes);
    kvaprw("during call to LU48B", " ", errmes);

    auto& least = nvnz2::vars();
    // These too are maxima over the calls, so the size kept suffices for the largest factorisation
    // so far: 500 followed by 300 stays 500.
    least.minnz = std::max(least.minnz, info[3]);
    least.minnz1 = std::max(least.minnz1, info[3]);
    least.minnz2 = least.minnz1;
    // Memory is reported again only if either size grew, since otherwise nothing about the store
    // has changed.
    if (mmnzorig < store.mmnz || mmnz1orig < store.mmnz1) {
        mgtmem_of_store(autacc, mgrun1::counters().nsint, pvinc1::run().pgdsim, false, true, errmes);
    }

    if (info[0] != 0) {
        diagnose(caller, "lu48b", info, errmes);
        // A non-zero flag alone does not fail the call. If the diagnosis leaves no error in
        // errmes, the routine goes on to its closing lines and ok stays true.
        if (error_text::is_error(errmes)) {
            ok = false;
            return;
        }
    }

    if (rcpu) {
        cpu_line("  [CPU time for LU48B is ", cpu_seconds(errmes) - cpu_factorise);
        elapsed_line("  Elapsed time for LU48B is:", factorise_start, errmes);
    }
    say(" (Minimum size of MMNZ and MMNZ1 to allow LU decomposition by LU48 is ", str_from_int(info[3]), ".)");
    if (rcpu) {
        cpu_line(" [CPU time for LU decomposition is ", cpu_seconds(errmes) - cpu_start);
        elapsed_line(" Elapsed time for LU decomposition is:", start, errmes);
    }
}

}  // namespace mgsim_kv
