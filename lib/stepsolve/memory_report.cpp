/*
 * Works out and prints how much memory the arrays of the run take. compute turns the store sizes
 * and the byte estimates kept in mgmemwf into two totals, one with every array held separately and
 * one with memory shared between phases; shares_memory decides which of them mgtmem reports. An
 * error text that arrives in errmes is set aside while the report is made and put back at the end,
 * so the report can be called while a failure is being handled.
 */
#include "stepsolve/memory_report.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "equations/store_sizes.h"
#include "model/memory_estimates.h"
#include "model/solution_storage.h"
#include "model/string_store.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/real_text.h"
#include "tables/run_options.h"

namespace {

// One over 1,048,576: the estimates in mgmemwf::memory() are in bytes and are multiplied by this
// wherever they are used.
constexpr float per_megabyte = 9.536743E-07f;

// The figures in megabytes, in single precision, formed in the order of their definitions.
struct figures {
    // Figures that do not apply to the kind of program stay 0, as mgmem1_if_share does when it
    // neither simulates nor saves an Equations file.
    float mmnz_no_share = 0, lu48a_if_share = 0, lu48b_if_share = 0, mmnz_if_share = 0;
    float lu_solve_no_share = 0, lu_solve_if_share = 0, lu_solve_use = 0;
    float tmem_no_share = 0, mgmem1_if_share = 0, tmem_if_share = 0;
};

struct store_sizes {
    int32_t mmnz, mmnz1, mmnz2;
};

// Takes 64 bits so that callers can add two sizes without 32-bit overflow before the rounding to
// single precision.
float ints(int64_t n) { return static_cast<float>(n); }

figures compute(const mgtmem_args& a, const store_sizes& use, bool nzshm, std::string& errmes) {
    int32_t chprl = 0;
    int32_t chpi = 0;
    kvbnf1("chprl", chprl, errmes);
    kvbnf1("chpi", chpi, errmes);
    const float real_mb = static_cast<float>(chprl) * per_megabyte;
    const float int_mb = static_cast<float>(chpi) * per_megabyte;
    const auto& e = mgmemwf::memory();
    figures f;
    // MMNZ1 counts reals, MMNZ and MMNZ2 count integers. With 4 bytes for each kind and all three
    // sizes at 1,048,576 this gives 4 + 8 = 12 MB.
    f.mmnz_no_share = ints(use.mmnz1) * real_mb + ints(int64_t{use.mmnz2} + use.mmnz) * int_mb;
    f.mmnz_if_share = f.mmnz_no_share;
    if (a.use48) {
        f.lu48a_if_share = f.mmnz_no_share;
        f.lu48b_if_share = ints(int64_t{use.mmnz1} + a.lhsnzbig) * int_mb + ints(use.mmnz) * real_mb;
        // Sharing is charged for the larger of the two LU48 figures, not their sum. In units of
        // 1,048,576 with 4-byte numbers, MMNZ = MMNZ1 = 2, MMNZ2 = 3 and LHSNZBIG = 1 give 8 + 20
        // = 28 MB and 12 + 8 = 20 MB, so 28 is used.
        f.mmnz_if_share = std::max(f.lu48a_if_share, f.lu48b_if_share);
    }
    f.lu_solve_no_share = f.mmnz_no_share + e.lusolvememexcmmnz * per_megabyte;
    f.lu_solve_if_share = e.lusolvememexcmmnz * per_megabyte + f.mmnz_if_share;
    f.lu_solve_use = nzshm ? f.lu_solve_if_share : f.lu_solve_no_share;
    // The phases of a simulation take turns in the shared memory, so the largest one counts;
    // without a simulation only the formulas do.
    const float peak = a.pgdsim ? std::max({e.formulasmem, e.backsolvemem, e.updatemem, e.extrapmem}) * per_megabyte
                                : e.formulasmem * per_megabyte;
    if (a.pgdsim) {
        f.tmem_no_share = (e.tmem2 + e.unshareabletgmem1 + e.coeffmem + e.updatedcoeffmem + e.variablesmem +
                           e.dimmvmem + e.vnfgamem + e.sol1mem + e.mstsolmem) *
                              per_megabyte +
                          f.lu_solve_no_share;
    } else if (a.svef) {
        f.tmem_no_share = (e.tmem2 + e.unshareabletgmem1 + e.coeffmem + e.dimmvmem + e.vnfgamem + e.sol1mem +
                           e.mstsolmem) *
                              per_megabyte +
                          f.lu_solve_no_share;
    } else {
        // No LU part enters here, which is why mgtmem prints its note on MMNZ, MMNZ1 and MMNZ2
        // only for the other two cases.
        f.tmem_no_share = (e.unshareabletgmem1 + e.tmem2 + e.coeffmem) * per_megabyte;
    }
    if (a.pgdsim || a.svef) {
        // The LU solve and the other phases use the same space in turn, so the larger sets the
        // need. With 40 MB for the LU solve, a peak of 25, 5 unshareable and 10 in tmem2, this is
        // 45 and the total below 55.
        f.mgmem1_if_share = std::max(f.lu_solve_if_share, peak) + e.unshareabletgmem1 * per_megabyte;
    }
    f.tmem_if_share = e.tmem2 * per_megabyte + f.mgmem1_if_share;
    return f;
}

// True only when every array group that this run needs to share does so; one group held in memory
// makes mgtmem report the unshared total. The solution work files matter only for a simulation,
// and the usemvwk and usefgawk pair only with automatic accuracy or several subintervals.
bool shares_memory(const mgtmem_args& a) {
    const auto& s = mgmemwf::vars();
    if (!s.nzshm || !s.csshm) return false;
    if (a.pgdsim && !(s.usesol1wk && s.usemstsolwk)) return false;
    if ((a.autacc || a.nsint > 1) && !(s.usemvwk && s.usefgawk)) return false;
    return true;
}

m_str::str re(float v) { return m_str::str_from_re(v); }

std::string f10_1(float v) {
    const std::string s = fortran_format::format_real("F10.1", v);
    // Drops the leading blanks of the fixed-width field, "      12.3" becoming "12.3". The min
    // covers an all-blank field, where the search finds nothing and the result is empty.
    return s.substr(std::min(s.find_first_not_of(' '), s.size()));
}

void detailed_lines(const mgtmem_args& a, const figures& f, bool doshare) {
    const auto& e = mgmemwf::memory();
    kv_output::kv_to_out('t', 0, " [FormulasMem=", re(e.formulasmem * per_megabyte), " MB, LUSolveMemExcMMNZ=",
                         re(e.lusolvememexcmmnz * per_megabyte), " MB.]");
    kv_output::kv_to_out('t', 0, " [BacksolveMem=", re(e.backsolvemem * per_megabyte), " MB, UpdateMem=",
                         re(e.updatemem * per_megabyte), " MB.]");
    kv_output::kv_to_out('t', 0, " [ExtrapMem=", re(e.extrapmem * per_megabyte), " MB.]");
    if (a.use48) kv_output::kv_to_out('t', 0, " [LHSNZBIG=", m_str::str_from_int(a.lhsnzbig), ".]");
    kv_output::kv_to_out('t', 0, " In megabytes, LUSolveMemUse_RMB = ", re(f.lu_solve_use));
    kv_output::kv_to_out('t', 0, " In megabytes, TmemUseIfShare_RMB = ", re(f.tmem_if_share));
    kv_output::kv_to_out('t', 0, " In megabytes, MGMem1UseIfShare_RMB= ", re(f.mgmem1_if_share));
    if (a.use48) {
        kv_output::kv_to_out('t', 0, " In megabytes, LUSolveMemUseIfShare_RMB = ", re(f.lu_solve_if_share),
                             ",\\\\n               LUSolveMemUseNoShare_RMB = ", re(f.lu_solve_no_share));
        kv_output::kv_to_out('t', 0, " In megabytes, LU48AMMNZMemUseIfShare_RMB= ", re(f.lu48a_if_share),
                             "\\\\n               LU48BMMNZMemUseIfShare_RMB= ", re(f.lu48b_if_share));
        kv_output::kv_to_out('t', 0, " In megabytes, MMNZMemUseIfShare_RMB = ", re(f.mmnz_if_share),
                             ",\\\\n               MMNZMemUseNoShare_RMB = ", re(f.mmnz_no_share), "\\\\n");
    }
    if (!doshare) return;
    // Estimates the disk space that sharing costs, with a tenth added: 100 MB of arrays is shown
    // as 110.0. Totals of 0.1 MB or less are not printed.
    const float work_files =
        (f.mmnz_if_share + (e.vnfgamem + e.dimmvmem + e.sol1mem + e.mstsolmem + e.coeffmem) * per_megabyte) * 1.1f;
    if (work_files > 0.1f) {
        kv_output::kv_to_out('t', 0, " [Total size of work files used to share memory is about ", f10_1(work_files),
                             " MB.]");
    }
}

}  // namespace

void mgtmem(const mgtmem_args& a, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGTMEM"};
    kv_callinfo::call_frame frame(name);
    const bool reporting_error = error_text::is_error(errmes);
    const std::string kept = errmes.substr(0, std::min<std::size_t>(errmes.size(), 70));
    // Blanked at its old length, so that the routines called below do not start with an error
    // already in errmes.
    if (reporting_error) errmes.assign(errmes.size(), ' ');
    const bool nzshm = mgmemwf::vars().nzshm;
    // With nzshm the report is an estimate from the largest sizes reached; otherwise it states
    // what the present sizes use. The heading below changes its wording to match.
    const store_sizes use = nzshm ? store_sizes{a.mmnzbig, a.mmnz1big, a.mmnz2big} : store_sizes{a.mmnz, a.mmnz1, a.mmnz2};
    const figures f = compute(a, use, nzshm, errmes);
    const bool doshare = shares_memory(a);
    const float memorymb = doshare ? f.tmem_if_share : f.tmem_no_share;
    kv_output::kv_to_out('t', 0,
                         nzshm ? "\\\\n Total memory estimate for all arrays is approximately "
                               : "\\\\n Total memory currently used for all arrays is approximately ",
                         megabytes_text(memorymb, errmes), " megabytes.");
    if (a.pgdsim || a.svef) {
        // A store given back keeps one entry per array; one not yet allocated has none.
        if (use.mmnz <= 1 && use.mmnz1 <= 1 && use.mmnz2 <= 1) {
            kv_output::kv_to_out_1('t', 0,
                                   " [This does NOT include memory related to MMNZ, MMNZ1 and MMNZ2. The\\\\n  "
                                   "associated arrays are not allocated.]");
        } else {
            kv_output::kv_to_out('t', 0, " [This includes memory relating to current values: \\\\b   MMNZ=",
                                 m_str::str_from_int(use.mmnz), ", MMNZ1=", m_str::str_from_int(use.mmnz1),
                                 " and MMNZ2=", m_str::str_from_int(use.mmnz2), ".]");
        }
    }
    kv_output::kv_to_out_1('t', 0, " [Add about 5-10 megabytes for the memory used by the code.]");
    if (doshare) {
        kv_output::kv_to_out('t', 0, " [If memory sharing was not being used, this would be approx ",
                             megabytes_text(f.tmem_no_share, errmes), " megabytes.]");
    }
    if (mgdebg::is_on(96) || reporting_error) detailed_lines(a, f, doshare);
    // Must stay ahead of the line that prints the allocated coefficient figures, which are
    // separate from the estimates used in compute.
    psimmod2::csucmemalloc(errmes);
    const auto& e = mgmemwf::memory();
    kv_output::kv_to_out('t', 0,
                         " [Total memory currently allocated for Coefficients and Updated\\\\n  Coefficients is about ",
                         f10_1(e.coeffmemalloc * per_megabyte), " and ", f10_1(e.updatedcoeffmemalloc * per_megabyte),
                         " MB respectively.]");
    // Done last, because the calls above are handed errmes and may write to it. Without an
    // incoming error, whatever they left there goes back to the caller.
    if (reporting_error) fixed::assign(errmes, kept);
}

void mgtmem_of_store(bool autacc, int32_t nsint, bool pgdsim, bool svef, bool use48, std::string& errmes) {
    const auto& store = mgmnz::vars();
    const auto& big = mgnzbg::vars();
    mgtmem_args a;
    a.autacc = autacc;
    a.nsint = nsint;
    a.pgdsim = pgdsim;
    a.svef = svef;
    a.mmnz = store.mmnz;
    a.mmnz1 = store.mmnz1;
    a.mmnz2 = store.mmnz2;
    a.mmnzbig = big.mmnzbig;
    a.mmnz1big = big.mmnz1big;
    a.mmnz2big = big.mmnz2big;
    a.use48 = use48;
    a.lhsnzbig = big.lhsnzbig;
    mgtmem(a, errmes);
}
