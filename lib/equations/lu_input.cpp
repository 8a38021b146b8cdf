/*
 * Cuts the left-hand matrix down to its endogenous columns inside the caller's own arrays and then
 * decides whether it can go on to factorisation. nvflhm drives the work: keep_endogenous_columns
 * moves the values, row numbers and column pointers down, and the column numbers are then rebuilt
 * from the new pointers. Only after that can eqrcz2 look for empty rows and columns, since it
 * needs all the arrays to agree. The totals, and on request the arrays, are printed before the two
 * tests that may stop the run.
 */
#include "equations/lu_input.h"

#include <algorithm>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "equations/mgsin1.h"
#include "har/component_lists.h"
#include "simfiles/equation_diagnostics.h"
#include "textdata/array_output.h"

namespace {

// Keeps the endogenous columns, in order, moving their entries down over the dropped ones.
// colptr(g) and colptr(g+1) are read before colptr(NENDOG) is written, and NENDOG <= g, so
// nothing is overwritten before it is read. Returns NENDOG; lhsnz gets the entries kept.
int32_t keep_endogenous_columns(const nvflhm_arguments& g, int32_t& lhsnz, std::string& errmes) {
    const auto colptr = [&](int64_t j) -> int32_t& { return g.colptr[static_cast<std::size_t>(j - 1)]; };
    int32_t largest = 0;
    for (int32_t k = 0; k < g.nvar; ++k) largest = std::max(largest, g.vectle[static_cast<std::size_t>(k)]);
    // One buffer, as long as the largest variable's component count, serves every variable; each
    // call uses only its first part.
    std::vector<int32_t> nendco(static_cast<std::size_t>(largest));
    int32_t nendog = 0;
    // The cursor is declared outside the loop and handed on from one cntpos call to the next, so
    // the variables must be taken in order.
    int32_t cursor = 0;
    int32_t offset = 0;
    lhsnz = 0;
    for (int32_t k = 1; k <= g.nvar; ++k) {
        const int32_t components = g.vectle[static_cast<std::size_t>(k - 1)];
        const int32_t endogenous = g.orendc[static_cast<std::size_t>(k - 1)];
        if (endogenous != 0) {
            cntpos(components, endogenous, g.torndl, g.orendl, cursor,
                   std::span(nendco).first(static_cast<std::size_t>(components)), errmes);
            for (int32_t i = 1; i <= components; ++i) {
                // A zero marks a component that is not endogenous, and its column is dropped.
                if (nendco[static_cast<std::size_t>(i - 1)] == 0) continue;
                const int32_t column = offset + i;
                const int32_t first = colptr(column);
                const int32_t next = colptr(column + 1);
                ++nendog;
                // With pointers 1, 3, 4, 6 and the second column dropped, column 1 keeps its
                // pointer 1 and its two entries. Column 3 then becomes column 2 with pointer 3,
                // its entries move from positions 4 and 5 to 3 and 4, and the closing pointer is
                // 5.
                colptr(nendog) = lhsnz + 1;
                std::copy(g.a.begin() + (first - 1), g.a.begin() + (next - 1), g.a.begin() + lhsnz);
                std::copy(g.irn.begin() + (first - 1), g.irn.begin() + (next - 1), g.irn.begin() + lhsnz);
                lhsnz += next - first;
            }
        }
        // The offset grows for variables without endogenous components too, because the incoming
        // pointers cover every column.
        offset += components;
    }
    // The closing pointer lets the last column's end be read like any other. With no column kept
    // it sets the first pointer to 1.
    colptr(nendog + 1) = lhsnz + 1;
    return nendog;
}

void say(const m_str::str& line) { kv_output::kv_to_out_1('t', 0, line); }

void print_arrays(const nvflhm_arguments& g, int32_t nendog, int32_t nz, std::string& errmes) {
    say("\\\\n  Array A");
    kvtoar('t', 0, g.a, 1, nz, 1, errmes);
    say("\\\\n  Array IRN");
    kvtoai('t', 0, g.irn, 1, nz, 1, errmes);
    say("\\\\n  Array ICN");
    kvtoai('t', 0, g.icn, 1, nz, 1, errmes);
    say("\\\\n  Array COLPTR");
    kvtoai('t', 0, g.colptr, 1, nendog + 1, 1, errmes);
}

}  // namespace

void nvflhm(const nvflhm_arguments& g, int32_t& nz, std::string& errmes) {
    static const kv_callinfo::routine_name name{"NVFLHM"};
    kv_callinfo::call_frame frame(name);
    if (g.caller != "nv" && g.caller != "mg") {
        error_text::stop_with_errmes("NVFLHM", "E-Unexpected CALLER", termination::internal_error, errmes);
    }
    int32_t lhsnz = 0;
    const int32_t nendog = keep_endogenous_columns(g, lhsnz, errmes);
    tstlei(nendog, g.drowp - 1, "E 3 250", errmes);
    nz = lhsnz;
    // The compaction leaves icn alone, so its old numbers no longer match the moved entries and
    // are written afresh. A column without entries has equal pointers and fills nothing.
    for (int32_t j = 1; j <= nendog; ++j) {
        const int32_t first = g.colptr[static_cast<std::size_t>(j - 1)];
        const int32_t next = g.colptr[static_cast<std::size_t>(j)];
        std::fill(g.icn.begin() + (first - 1), g.icn.begin() + (next - 1), j);
    }
    const matrix_faults found = eqrcz2(g.nequat, nendog, "lhs", nz, g.a, g.irn, g.icn, g.nequat + 1, nendog + 1, errmes);
    kv_output::kv_to_out('t', 0, "\\\\n  (Total number of endogenous variables is ", m_str::str_from_int(nendog), ".)");
    kv_output::kv_to_out('t', 0, "  (Total number of nonzero entries \\\\n   in the left hand side matrix is ",
                         m_str::str_from_int(nz), ".)");
    if (g.isup17 != 0 && nz < g.mmnzpr) print_arrays(g, nendog, nz, errmes);
    if (found.rowne || found.colne) {
        say("\\\\n  LHS matrix must be structurally singular, because ");
        say("   at least one row or column contains no entries.");
        say("  See above for detailed information about which row(s) and/or column(s).");
        mgsin1::vars().lhsing = true;
        fixed::assign(errmes, "E-One row or column of LHS matrix has no entries");
        termination::error_stop_may_return("NVFLHM", errmes, termination::ordinary_error);
    }
    // A nonzero isup26 lets a system that is not square through. Unlike the stop above, this one
    // does not mark the matrix as singular.
    if (nendog != g.nequat && g.isup26 == 0) {
        say(" **STOP since NENDOG is not equal to the number of equations.");
        say(" DO NOT do LU decomposition.");
        fixed::assign(errmes, "E-NENDOG does not equal NEQUAT");
        termination::error_stop_may_return("NVFLHM", errmes, termination::ordinary_error);
    }
}
