/*
 * Turns the entries in the nonzero store into the square matrix that the default road factorises.
 * form_lhs drives the work: it refuses an empty system, gets the matrix from take_formed_lhs or
 * take_endogenous_columns, refuses duplicates, then transposes and scales if asked. Everything
 * happens in place in the store of mgmnz, with the column pointers in pvinc5, so each stage relies
 * on the order the one before it left. sort_by_columns restores that order whenever the column
 * numbers change.
 */
#include "stepsolve/step_lhs.h"

#include <algorithm>
#include <span>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "equations/lu_input.h"
#include "equations/mgsin1.h"
#include "manual/kvmanref.h"
#include "model/solution_storage.h"
#include "simfiles/equation_diagnostics.h"
#include "sparselu/column_sort.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/lhs_scaling.h"
#include "tables/condensation_tables.h"

namespace mgsim_kv {

namespace {

using kv_output::say;

constexpr std::string_view caller_name = "MGSIM_KVLU48";

std::size_t size(int32_t n) { return static_cast<std::size_t>(n); }

// The submatrix routines left only the LHS in the store: into column order, then the check
// that no row or column is empty or all zero.
bool take_formed_lhs(const step_arguments& a, int32_t& lhsnz, std::string& errmes) {
    auto& st = mgmnz::vars();
    const int32_t totrow = pvinc1::run().totrow;
    lhsnz = st.eqnz;
    const auto& c = mgrun1::counters();
    if (a.kstepa == 1 && c.kmstsl == 1 && c.ksint == 1) {
        say("\\\\n  (Total number of endogenous variables is ", m_str::str_from_int(totrow), ".)");
    }
    say("  (Total number of nonzero entries \\\\n   in the left hand side matrix is ", m_str::str_from_int(lhsnz), ".)");
    sort_by_columns(totrow, lhsnz);
    const matrix_faults found = eqrcz2(totrow, totrow, "lhs", lhsnz, st.eqcoef.view(), st.eqrow.view(),
                                       st.eqcol.view(), totrow + 1, totrow + 1, errmes);
    if (!(found.rowne || found.rowaez || found.colne || found.colaez)) return true;
    say("\\\\n  The LHS Matrix must be singular because\\\\n   at least one row or column contains no entries.");
    kvmanref::manreftt("kvd1.2.13.2", "[See section 2.13.2 of KVD-1.]", errmes);
    kvmanref::manreftt("kvd3.15.1", "[See section 15.1 of REZ-3.]", errmes);
    kvmanref::manreftt("kvd3.15.2", "[See section 15.2 of REZ-3.]", errmes);
    say("  See above for detailed information about the row(s)");
    say("  and/or column(s) which show these problems.");
    // The flag and errmes are set before the stop because the stop may return; the caller then
    // sees false and finds both already in place.
    mgsin1::vars().lhsing = true;
    fixed::assign(errmes, "E-One row or column of LHS Matrix has no entries");
    termination::error_stop_may_return(caller_name, errmes, termination::ordinary_error);
    return false;
}

}  // namespace

void refuse_empty_lhs(std::string_view caller, int32_t totrow) {
    if (totrow > 0) return;
    say("\\\\n %% The left hand side matrix is empty: the condensed system has no equations (each is\\\\n"
        "   over a set the data leave empty, or was condensed out), so no component is endogenous\\\\n"
        "   and there is nothing to solve. Give the sets of the model's equations elements.");
    termination::error_stop(caller, "E-LHS matrix is empty", termination::ordinary_error);
}

void refuse_duplicate_entries(std::string_view caller, int32_t n, int32_t lhsnz) {
    const auto& st = mgmnz::vars();
    const auto inside = [n](int32_t i) { return i >= 1 && i <= n; };
    // The rows of each column, by a count of the entries per column; out-of-range indices
    // are the analysis's to report.
    std::vector<int32_t> start(size(n) + 2, 0);
    // Each entry is counted one place beyond its column, so that the running sum turns counts into
    // starts. With n = 2 and entries in columns 1, 1, 2 the counts are start[2] = 2 and start[3] =
    // 1. The sum makes start[1] = 0, start[2] = 2 and start[3] = 3, so column 1 owns places 0 and
    // 1, and column 2 owns place 2.
    for (int32_t k = 1; k <= lhsnz; ++k) {
        if (inside(st.eqrow(k)) && inside(st.eqcol(k))) ++start[size(st.eqcol(k)) + 1];
    }
    for (int32_t j = 1; j <= n + 1; ++j) start[size(j)] += start[size(j - 1)];
    std::vector<int32_t> entries(size(start[size(n) + 1]));
    // A separate copy of the starts moves forward as the columns fill, because start itself is
    // needed again for the scan below.
    std::vector<int32_t> next(start.begin(), start.end() - 1);
    for (int32_t k = 1; k <= lhsnz; ++k) {
        if (inside(st.eqrow(k)) && inside(st.eqcol(k))) entries[size(next[size(st.eqcol(k))]++)] = k;
    }
    std::vector<int32_t> first_in_row(size(n) + 1, 0);  // the entry of the row in this column
    for (int32_t j = 1; j <= n; ++j) {
        for (int32_t p = start[size(j)]; p < start[size(j) + 1]; ++p) {
            const int32_t k = entries[size(p)];
            const int32_t row = st.eqrow(k);
            const int32_t earlier = first_in_row[size(row)];
            // first_in_row is not cleared between columns, so an entry left from an earlier column
            // is told apart by its column number. This keeps the check proportional to the number
            // of entries plus n.
            if (earlier != 0 && st.eqcol(earlier) == j) {
                std::string column(512, ' ');
                int32_t length = 0;
                std::string errmes(70, ' ');
                mglhscoldesc(j, column, length, errmes);
                say("\\\\n %% Entries ", m_str::str_from_int(earlier), " and ", m_str::str_from_int(k),
                    " of the LHS stand in the same row ", m_str::str_from_int(row), " and column ",
                    m_str::str_from_int(j), " (", std::string(fixed::trim(column.substr(0, size(length)))),
                    "): the model's description files give a variable more than one submatrix in an equation, "
                    "or the Equations file in use holds an entry twice. Mend the description or the Equations "
                    "file.");
                termination::error_stop(caller, "E-Duplicate entry", termination::reached_by_input);
            }
            first_in_row[size(row)] = k;
        }
    }
}

void sort_by_columns(int32_t n, int32_t lhsnz) {
    auto& st = mgmnz::vars();
    auto& s = pvinc5::sol();
    const std::span<int32_t> colptr = s.colptr.store();
    // The sort moves values and rows together and sets the start of each column; the closing
    // pointer is added here. For three entries and pointers 1, 3, 4 the loop below gives entries 1
    // and 2 column 1, and entry 3 column 2. An empty column has two equal pointers and is passed
    // over.
    ms20a(n, lhsnz, st.eqcoef.view(), st.eqrow.view(), colptr, st.eqcol.view(), 0);
    colptr[size(n)] = lhsnz + 1;
    for (int32_t j = 1; j <= n; ++j) {
        for (int32_t k = colptr[size(j - 1)]; k < colptr[size(j)]; ++k) st.eqcol(k) = j;
    }
}

// The store's own arrays are the only ones handed over for the entries, so the full set of columns
// is not available from the store afterwards. Code that still needs the other columns has to use
// them before this call.
bool take_endogenous_columns(int32_t& lhsnz, std::string& errmes) {
    auto& st = mgmnz::vars();
    auto& s = pvinc5::sol();
    const auto& c = pvinc1::vars();
    const auto n = size(c.numcvc);
    nvflhm_arguments g;
    g.caller = "mg";
    g.nvar = c.numcvc;
    g.vectle = std::span<const int32_t>(c.cvcncp.store()).first(n);
    g.nequat = pvinc1::run().totrow;
    g.orendc = std::span<const int32_t>(c.endcmp.store()).first(n);
    g.torndl = s.tndlst;
    g.orendl = s.endlst.store();
    g.a = st.eqcoef.view();
    g.icn = st.eqcol.view();
    g.irn = st.eqrow.view();
    g.colptr = s.colptr.store();
    g.drowp = s.mmnrow + 1;
    nvflhm(g, lhsnz, errmes);
    // nvflhm reports failure through errmes alone, so lhsnz means something only when this returns
    // true.
    return !error_text::is_error(errmes);
}

bool form_lhs(const step_arguments& a, int32_t& lhsnz, std::string& errmes) {
    refuse_empty_lhs(caller_name, pvinc1::run().totrow);
    if (!(a.lhrhdn ? take_formed_lhs(a, lhsnz, errmes) : take_endogenous_columns(lhsnz, errmes))) return false;
    auto& st = mgmnz::vars();
    const int32_t totrow = pvinc1::run().totrow;
    // This comes before the transpose because the message describes the column as a variable of
    // the model; after the swap a column would stand for an equation.
    refuse_duplicate_entries(caller_name, totrow, lhsnz);
    if (a.ludecomposetranspose) {
        // An entry at row 3, column 1 moves to row 1, column 3. The entries are then no longer in
        // column order and colptr is out of date, hence the second sort.
        for (int32_t k = 1; k <= lhsnz; ++k) std::swap(st.eqrow(k), st.eqcol(k));
        sort_by_columns(totrow, lhsnz);
        say(" [Have formed transpose of LHS matrix.]");
    }
    if (a.scaleq) {
        const stepsolve::square_lhs lhs{totrow, lhsnz, st.eqcoef.view(), st.eqrow.view(), st.eqcol.view()};
        mgsim2(lhs, a.kstepa, mgrun1::counters().kmstsl, a.ksinta, pvinc5::sol(), errmes);
        // The factors of the transpose's rows belong to the variables and those of its
        // columns to the equations: the solve scales each equation's right-hand side by
        // rscal and each solution component by cscal, so they change places.
        if (a.ludecomposetranspose) {
            auto& s = pvinc5::sol();
            std::swap_ranges(s.rscal.store().begin(), s.rscal.store().begin() + totrow, s.cscal.store().begin());
        }
    }
    // Each of the three store sizes must hold twice the LHS entries. The doubling is done in 64
    // bits, since 1500000000 entries would give 3000000000, beyond the 32-bit range.
    const int64_t twice = int64_t{2} * lhsnz;
    if (twice > st.mmnz || twice > st.mmnz1 || twice > st.mmnz2) {
        error_text::stop_with_errmes(caller_name, "E-MMNZ,1,2/LHSNZ problem", termination::internal_error, errmes);
    }
    return true;
}

}  // namespace mgsim_kv
