/*
 * Moves LU48 factors and equation entries between files and the run's shared storage, the nonzero
 * store of mgmnz and the solution arrays of pvinc5. keep_computed_factors writes a fresh
 * factorisation to the pivot work file or a new LU file, and read_factors_from_pivot_work_file
 * brings the former back. For an old LU file, settle_scaling_from_lu_file has to fix the scaling
 * flag before read_factors_from_lu_file, which stops if the two disagree. The readers overwrite
 * the store in place, so whatever it held is lost unless it was copied first.
 */
#include "stepsolve/step_factor_sources.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "base/units.h"
#include "equations/kept_copy_check.h"
#include "equations/lu_file.h"
#include "equations/store_sizes.h"
#include "files/io_failures.h"
#include "files/positioning.h"
#include "files/sequential_files.h"
#include "model/solution_storage.h"
#include "simfiles/equations_file_read.h"
#include "runfiles/run_files.h"
#include "tables/condensation_tables.h"
#include "sparselu/column_sort.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/lhs_scaling.h"
#include "stepsolve/memory_report.h"
#include "stepsolve/mgpf1.h"
#include "stepsolve/pivot_work_file.h"

namespace mgsim_kv {

namespace {

using kv_output::say;

constexpr std::string_view caller_name = "MGSIM_KVLU48";

[[noreturn]] void internal_stop(std::string_view text, std::string& errmes, std::string_view caller = caller_name) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

std::span<float> first(std::span<float> v, int32_t n) { return v.first(static_cast<std::size_t>(n)); }
std::span<const int32_t> first(std::span<const int32_t> v, int32_t n) { return v.first(static_cast<std::size_t>(n)); }

// The most factor values that a matrix of order n with lhsnz entries can need beside its
// kept copy; a larger count on a file is damage, not a size to allocate.
int64_t factor_bound(int32_t n, int32_t lhsnz) {
    // The product is taken in 64 bits because n squared leaves the 32-bit range early: n = 50000
    // gives 2500000000. For n = 3 and lhsnz = 5 the bound is 9 + 10 + 1 = 20. The larger of lhsnz
    // and n is used, so a caller without an entry count can pass n.
    return int64_t{n} * n + int64_t{2} * std::max(lhsnz, n) + 1;
}

[[noreturn]] void refuse_lu_file(int32_t unit, std::string_view why, std::string& errmes) {
    say(" ");
    kviefn(0, unit, "%% Cannot use the LU decomposition on the LU file", errmes);
    say(" (", std::string(why), ".)");
    error_text::stop_with_errmes(caller_name, "E-Damaged LU file", termination::ordinary_error, errmes);
}

}  // namespace

void check_lu_file_factor_count(int32_t unit, int32_t lunzf, int32_t totrow, int32_t lhsnz, std::string& errmes) {
    // A count of zero or below is refused along with one that is too large, before the caller uses
    // it as an allocation size.
    if (lunzf < 1 || lunzf > factor_bound(totrow, lhsnz)) {
        refuse_lu_file(unit, "It holds " + std::to_string(lunzf) + " factor values for " + std::to_string(totrow) +
                                 " equations", errmes);
    }
}

// The file overrides the requested setting, because its factors are those of either the scaled or
// the unscaled matrix and must meet equations treated the same way. The result goes back through
// scaleq, and the caller has to carry it into the step's arguments.
void settle_scaling_from_lu_file(bool& scaleq, std::string& errmes) {
    bool lu48 = false, scaled = false;
    lu_file_contents(run_files::vars().mgun1.envun, lu48, scaled, errmes);
    if (!lu48) {
        say(" %% Old LU file is not from LU48. So please adjust");
        say("    \"M28\" flag in from your Command file and rerun this.");
        error_text::stop_with_errmes(caller_name, "E-LU not from LU48", termination::ordinary_error, errmes);
    }
    if (scaled && !scaleq) {
        say("\\\\n Scaling the equations since this was done when producing the LU file.)\\\\n");
        scaleq = true;
        // A run that did not ask for scaling may have no room for rscal and cscal, so the room is
        // made at the moment the flag is turned on.
        stepsolve::make_room_for_scale_factors(errmes);
    } else if (!scaled && scaleq) {
        say("\\\\n Not scaling the equations since this happened when producing the LU file.\\\\n");
        scaleq = false;
    }
}

void read_stored_shocked_columns(std::string_view caller, int32_t strhnz, std::string& errmes) {
    auto& st = mgmnz::vars();
    auto& s = pvinc5::sol();
    const int32_t ewkun = run_files::vars().mgun1.ewkun;
    kvrew(ewkun, errmes);
    if (strhnz > st.mmnz) internal_stop("E-STRHNZ exceeds MMNZ", errmes, caller);
    // The layout must match the file record: a 4-byte value, then the row, then the column, 12
    // bytes in all. A longer record is accepted and a shorter one is refused below.
    struct record {
        float value;
        int32_t row, column;
    };
    for (int32_t k = 1; k <= strhnz; ++k) {
        record r{};
        std::size_t length = 0;
        const int32_t ios = units::read_record(ewkun, std::as_writable_bytes(std::span(&r, 1)), length);
        if (ios != 0) stop_on_read_failure(caller, "E-Reading the Equations work file", ios, ewkun, errmes);
        // The column has to lie in 1..totcol because the sort below files each entry under its
        // column, with totcol columns in colptr.
        if (length < sizeof(record) || r.column < 1 || r.column > pvinc1::run().totcol) {
            internal_stop("E-Bad record on the Equations work file", errmes, caller);
        }
        st.eqcoef(k) = r.value;
        st.eqrow(k) = r.row;
        st.eqcol(k) = r.column;
    }
    const int32_t totcol = pvinc1::run().totcol;
    ms20a(totcol, strhnz, st.eqcoef.view(), st.eqrow.view(), s.colptr.store(), st.eqcol.view(), 0);
    // The closing pointer stands one past the last entry, so that a loop from colptr(j) to below
    // colptr(j + 1) also works for the last column. With strhnz = 7 it is 8, and that column ends
    // at entry 7.
    s.colptr(totcol + 1) = strhnz + 1;
}

// Call this while the store still holds the factors: info[3] gives the number of factor values,
// and both files are written straight from eqcoef, eqrow and eqcol. Under automatic accuracy the
// pivot work file is rewritten at the first calculation of each subinterval, whereas the LU file
// is saved just once.
void keep_computed_factors(const step_arguments& a, bool firstcalcinsint, int32_t lhsnz,
                           const lu48::info_array& info, std::string& errmes) {
    auto& st = mgmnz::vars();
    auto& s = pvinc5::sol();
    auto& rf = run_files::vars();
    const int32_t totrow = pvinc1::run().totrow;
    const int32_t lunz = info[3];
    // Written whatever debug switch 53 says: on this road no analysis saves the pivots in its
    // place, and a redone or next subinterval reads them back from here.
    if (a.autacc && firstcalcinsint) {
        const int32_t pwkun = rf.mgun1.pwkun;
        pivot_work_file::start_writing(pwkun, pivot_work_file::piv1, true, errmes);
        // The scale factor spans stay empty without scaling. With rustp1 the whole set of values
        // is withheld and the pivots alone are passed on, so read_factors_from_pivot_work_file can
        // serve only where rustp1 was false.
        pivot_work_file::lu_values values{first(st.eqcoef.view(), lunz), {}, {}};
        if (a.scaleq) {
            values.rscal = first(s.rscal.store(), totrow);
            values.cscal = first(s.cscal.store(), totrow);
        }
        pivot_work_file::write_lu48_pivots(pwkun, pivot_work_file::piv1, totrow, first(st.eqrow.view(), lunz),
                                           first(st.eqcol.view(), lhsnz), s.ikeep1.store(),
                                           a.rustp1 ? nullptr : &values, {mgpf1::vars().mmi, mgpf1::vars().mmr},
                                           errmes);
        pivot_work_file::vars().piv2lh2valid = false;
    }
    if (mgrun1::counters().ksint == 1 && firstcalcinsint && rf.mglg1.savelu) {
        const int32_t saveun = rf.mgun1.saveun;
        nvwlu(saveun, true, mgpf1::vars().ulu28, totrow, lu_idisp{0, lunz}, st.eqcoef.view(), st.eqcol.view(),
              st.eqrow.view(), s.ikeep1.store(), a.scaleq, first(s.rscal.store(), totrow),
              first(s.cscal.store(), totrow), errmes);
        kviefn(0, saveun, " New LU file is", errmes);
        clseq(saveun, "keep", errmes);
        // Clearing the flag after the file is closed keeps a repeat of the first subinterval from
        // writing to it again.
        rf.mglg1.savelu = false;
    }
}

// Reads in two stages: first the pivot structure with its counts, then the values, whose number
// got.l is known only from the first stage. scaleq must be what it was when the factors were
// written, since it decides whether scale factors are read as well.
void read_factors_from_pivot_work_file(bool scaleq, int32_t& lhsnz, std::string& errmes) {
    auto& st = mgmnz::vars();
    auto& s = pvinc5::sol();
    const int32_t totrow = pvinc1::run().totrow;
    const int32_t pwkun = run_files::vars().mgun1.pwkun;
    pivot_work_file::lu48_counts got;
    pivot_work_file::read_lu48_pivots(pwkun, pivot_work_file::piv1, pivot_work_file::lu48_reader::factors, totrow,
                                      0, st.eqrow.view(), st.eqcol.view(), s.ikeep1.store(), got, errmes);
    lhsnz = got.ncol;
    pivot_work_file::read_lu48_values(pwkun, totrow, got.l, scaleq, st.eqcoef.view(), s.rscal.store(),
                                      s.cscal.store(), errmes);
    say(" (Read LU decomposition from PWK file.)");
}

// The result holds views of the run's own arrays, not copies, so reading through it replaces the
// LHS in the store. Fetch it after any enlargement of the store, as views taken earlier could
// point to released memory.
lu_file_arrays lu_file_targets() {
    auto& st = mgmnz::vars();
    auto& s = pvinc5::sol();
    lu_file_arrays to;
    to.llicn = st.mmnz1;
    to.name1 = "MMNZ1";
    to.a = st.eqcoef.view();
    to.icn = st.eqcol.view();
    to.ikeep1 = s.ikeep1.store();
    to.dnamkp = "DKEEP1";
    to.mmnz48 = st.mmnz48;
    to.dnam48 = "MMNZ48";
    to.irn = st.eqrow.view();
    to.mmtend = s.dscal;
    to.name2 = "DSCAL";
    to.rscal = s.rscal.store();
    to.cscal = s.cscal.store();
    return to;
}

bool read_factors_from_lu_file(const step_arguments& a, bool lhs_formed, int32_t& lhsnz, std::string& errmes,
                               const std::function<void()>& on_formed_lhs) {
    const auto& c = mgrun1::counters();
    auto& st = mgmnz::vars();
    auto& s = pvinc5::sol();
    auto& rf = run_files::vars();
    const int32_t totrow = pvinc1::run().totrow;
    const int32_t envun = rf.mgun1.envun;
    // Old factors belong to the first calculation of the first subinterval; a call at any later
    // point is an internal error.
    if (c.ksint != 1 || c.kmstsl != 1) internal_stop("E-USELU should not be true", errmes);
    if (!facts().usoebc) internal_stop("E-Expect USOEBC true for NVRNLU", errmes);
    bool luse48 = false;
    int32_t lunzf = 0;
    nvrnlu(envun, luse48, lunzf, errmes);
    if (!luse48) {
        error_text::stop_with_errmes(caller_name, "E-LU must be done with lu48 to use new korvine routines",
                                     termination::ordinary_error, errmes);
    }
    // Without a formed LHS its entry count is still unknown, so totrow stands in and gives the
    // bound its smallest second term.
    check_lu_file_factor_count(envun, lunzf, totrow, lhs_formed ? lhsnz : totrow, errmes);
    auto& minimum = nvnz2::vars();
    minimum.minnz = std::max(minimum.minnz, lunzf);
    minimum.minnz1 = std::max(minimum.minnz1, lunzf);
    // The factors need lunzf places in both store sizes. With mmnz = 1000, mmnz1 = 800 and lunzf =
    // 900 the second test fails, both sizes are asked for as 900, and the step is redone. This
    // comes before any factor is read, and the caller must form the LHS again after a false
    // return.
    if (st.mmnz < lunzf || lunzf > st.mmnz1) {
        auto& wanted = nwnz::vars();
        wanted.nwmnz = wanted.nwmnz1 = lunzf;
        mgmnz::allmnz('e', wanted.nwmnz, wanted.nwmnz1, errmes);
        wanted.nmnzal += 1;
        st.numnwalnz += 1;
        st.redone_steps += 1;
        mgtmem_of_store(a.autacc, c.nsint, pvinc1::run().pgdsim, false, true, errmes);
        say("\\\\n (Redoing simulation with MMNZ allocation number ", m_str::str_from_int(st.numnwalnz), ".)\\\\n");
        wanted.nwalnz = true;
        return false;
    }
    // The LHS this step formed, for the comparison with the file's kept copy.
    std::vector<float> formed_a;
    std::vector<int32_t> formed_row, formed_colptr;
    if (lhs_formed) {
        // Reading the factors overwrites the store, so the entries, their rows and the totrow + 1
        // column pointers are set aside first.
        formed_a.assign(st.eqcoef.data(), st.eqcoef.data() + lhsnz);
        formed_row.assign(st.eqrow.data(), st.eqrow.data() + lhsnz);
        formed_colptr.assign(s.colptr.store().begin(), s.colptr.store().begin() + totrow + 1);
        if (on_formed_lhs) on_formed_lhs();
    }
    lu_file_arrays to = lu_file_targets();
    lu_idisp idisp{0, 0};
    bool use48 = true, lscleq = false;
    // An entry count of -1 is passed when this step formed no LHS to compare with.
    nvrlu(envun, "all", totrow, idisp, to, use48, lscleq, 1, lhs_formed ? lhsnz : -1, errmes);
    if (lscleq != a.scaleq) internal_stop("E-Expect LSCLEQ=SCALEQ", errmes);
    if (lhs_formed) {
        equations::step_factors f;
        f.a = st.eqcoef.view();
        f.irn = st.eqrow.view();
        f.keep = s.ikeep1.store();
        // Factors of another matrix would give a wrong solution without any sign of it, so a
        // mismatch with the file's kept copy ends the run.
        if (!equations::kept_copy_matches(totrow, f, formed_a, formed_row, formed_colptr)) {
            say("\\\\n %% Cannot use this LU file since the LHS matrix when LU decomp\\\\n   was calculated is "
                "different from the current LHS matrix.\\\\n");
            error_text::stop_with_errmes(caller_name, "E-LHS differs from the LU file", termination::ordinary_error,
                                         errmes);
        }
    } else {
        // This element of the pivot information is one more than the number of LHS entries: a
        // stored 11 means 10 entries.
        lhsnz = s.ikeep1(6 * totrow + 2) - 1;
    }
    // Under automatic accuracy the file stays open and luop is left as it was; otherwise the file
    // is finished with here.
    if (!a.autacc) {
        clseq(envun, "keep", errmes);
        rf.mglg1.luop = false;
    }
    return true;
}

void read_old_equations(std::string_view caller, std::string& errmes) {
    auto& st = mgmnz::vars();
    auto& s = pvinc5::sol();
    auto& run = pvinc1::run();
    const auto& c = pvinc1::vars();
    const int32_t eqsun = run_files::vars().mgun1.eqsun;
    kvrew(eqsun, errmes);
    // At least one element is allocated, so the arrays given to the reader are not empty even when
    // numcvc is 0. The names and component counts are needed only for the read and are dropped on
    // return.
    std::vector<std::string> names(static_cast<std::size_t>(std::max(c.numcvc, 1)), fixed::blanks(15));
    std::vector<int32_t> ncomp(names.size());
    eq4_matrix_arrays to;
    to.mmvnme_name = "NUMCVC";
    to.var = names;
    to.ncomp = ncomp;
    to.mmtote = s.mmnrow;
    to.mmtote_name = "MMNROW";
    to.llicn_name = "MMNZ1";
    // Values and rows run in parallel, entry by entry, so both views are cut to the smaller of the
    // two store sizes.
    to.a = st.eqcoef.view().first(static_cast<std::size_t>(std::min(st.mmnz1, st.mmnz)));
    to.llirn_name = "MMNZ";
    to.irn = st.eqrow.view().first(static_cast<std::size_t>(std::min(st.mmnz1, st.mmnz)));
    to.mmtcol_name = "MMNCOL";
    to.colptr = s.colptr.store();
    std::string model = fixed::blanks(8), modeli = fixed::blanks(60);
    int32_t versio = 0, nvar = 0, nequat = 0, totnz = 0, totnum = 0;
    rdeq4(eqsun, to, 1, 1, model, versio, modeli, nvar, nequat, totnz, totnum, errmes);
    // The first calculation takes its dimensions from the file. Later calculations read the same
    // file again and must find the same numbers of equations and columns, since storage and
    // results already depend on them.
    if (mgrun1::counters().kmstsl == 1) {
        run.totrow = nequat;
        run.totcol = totnum;
        st.eqnz = totnz;
    } else {
        if (nequat != run.totrow) internal_stop("TOTROW is not equal TROW1", errmes, caller);
        if (totnum != run.totcol) internal_stop("TOTCOL is not equal TCOL1", errmes, caller);
    }
    if (nvar != c.numcvc) internal_stop("NUMCVC is not equal NCVC1", errmes, caller);
}

}  // namespace mgsim_kv
