/*
 * Writes the values of an array to a unit as a series of two-dimensional matrices, by column, by
 * row or as spreadsheet lines. write_text_array_body builds a body_walk, has element_tables fill
 * its label tables, then hands it to one writer. The writers share the walk: skpwk is the flat
 * offset they have reached, and values lie with the first laid-out dimension running fastest. The
 * tables must be filled before a writer runs, since labels and matrix comments read them.
 */
#include "textdata/text_array_body.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "tables/element_names.h"
#include "textdata/text_array_body_walk.h"

namespace {

// Does not return; callers rely on that and go on as if their check had passed.
[[noreturn]] void stop(const text_body_layout& layout, std::string_view message, std::string& errmes) {
    error_text::stop_with_errmes(layout.single_form ? "RWR7TX" : "RWRICTX", message, termination::internal_error,
                                 errmes);
}

// "! (This array is shown as 4 matrices - each of size 2x3.)" for more than two laid-out
// dimensions; a blank line follows it for numbers.
void shape_comment(const body_walk& walk, std::string& errmes) {
    int64_t nmat = 1;
    // Dimensions from the third on multiply: a 2x3x4x5 layout is shown as 20 matrices of size 2x3.
    for (int32_t k = 3; k <= walk.layout.rqdim; ++k) nmat *= walk.rqsz(k);
    std::string size(128, ' ');
    int32_t lsize = 0;
    kvcxsz(2, {walk.rqsz(1), walk.rqsz(2), 1, 1, 1, 1, 1}, size, lsize, errmes);
    std::string line = std::string(walk.layout.single_form ? " " : "") + "! (This array is shown as " + std::to_string(nmat) + " matrices - each of size " +
                       size.substr(0, static_cast<std::size_t>(lsize)) + ".)";
    line = std::string(fixed::trim(line.substr(0, 128)));
    // Added after the cut to 128 characters, so that a long line cannot lose it.
    if (!walk.strings()) line += "\\\\n";
    kv_output::kv_to_out_1('u', walk.layout.actun, m_str::str(line));
}

// orst, stn and meln of every dimension.
void element_tables(body_walk& walk, std::string& errmes) {
    const text_body_layout& l = walk.layout;
    // Slot 0 stands for "no dimension". rqmap gives 0 for a laid-out dimension that has none, and
    // row_labels uses that as an index, getting set 0 and element 0.
    walk.orst[0] = 1;
    walk.stn[0] = 0;
    walk.meln[0] = 0;
    for (int32_t i = 1; i <= 15; ++i) {
        const auto d = static_cast<std::size_t>(i - 1);
        const auto at = static_cast<std::size_t>(i);
        walk.orst[at] = l.stposarray[d];
        walk.stn[at] = l.usesei ? l.setnoarray[d] : (i <= l.csdim ? 1 : 0);
        if (i > l.csdim) {
            walk.meln[at] = 0;
        } else if (l.usesei && l.eltnoarray[d] >= 1) {
            // A dimension fixed to one element can hold just one value, so any other size
            // contradicts the set information.
            if (l.orsz[d] != 1) {
                stop(l, "E-Expect ORSZ=1", errmes);
            }
            walk.meln[at] = static_cast<int32_t>(l.eltnoarray[d]);
        } else if (l.usesei) {
            // The writers number the elements of a running dimension from 1, so a part starting
            // elsewhere would be labelled with the wrong names.
            if (l.stposarray[d] != 1) {
                stop(l, "E-Expect ORST=1", errmes);
            }
            walk.meln[at] = 0;
        } else {
            // Without set information, a dimension of size 1 counts as fixed at its start: start 4
            // and size 1 give 4, while size 3 gives 0, meaning not fixed.
            walk.meln[at] = l.orsz[d] == 1 ? static_cast<int32_t>(l.stposarray[d]) : 0;
        }
    }
    for (int32_t i = 1; i <= 15; ++i) {
        const auto d = static_cast<std::size_t>(i - 1);
        const int32_t shown = walk.meln[static_cast<std::size_t>(i)];
        // Fixed dimensions keep their element here for the string labels, and running ones start
        // at 0.
        walk.thisargposarray[d] = i > l.csdim ? 1 : std::max(shown, 0);
    }
}

// The "row" is the dimension whose element labels the written line, and the "col" the one running
// across it. column_writer therefore passes the two dimensions the other way round from
// row_writer.
array_part_labels row_labels(const body_walk& walk, bool begmat, char chrow, char chcol, int32_t row_dim,
                             int32_t col_dim) {
    array_part_labels labels;
    labels.addlab = walk.layout.addlab;
    labels.usesei = walk.layout.usesei;
    labels.begmat = begmat;
    labels.chrow = chrow;
    labels.chcol = chcol;
    labels.setnor = walk.stn[static_cast<std::size_t>(row_dim)];
    labels.elnor = walk.meln[static_cast<std::size_t>(row_dim)];
    labels.setnoc = walk.stn[static_cast<std::size_t>(col_dim)];
    labels.sets = walk.layout.sets;
    return labels;
}

void entries_line(const body_walk& walk, std::string_view what, int64_t n) {
    kv_output::kv_to_out('u', walk.layout.actun, "! The entries in ", what, " ", m_str::str_from_int8(n),
                         " of this matrix");
}

// Each matrix column by column: a column of numbers through kvoardie, headed by the names
// of dimension 1 and labelled with its element of dimension 2.
void column_writer(body_walk& walk, std::string& errmes) {
    const int32_t rows = walk.rqsz(1);
    body_for_each_matrix(walk, [&] {
        if (walk.layout.rqdim >= 2) body_matrix_comment(walk, true, errmes);
        bool begmat = true;
        for (int32_t c = 1; c <= walk.rqsz(2); ++c) {
            walk.enter(2, c);
            const char colch = walk.layout.rqdim >= 2 ? '1' : ' ';
            if (walk.strings()) {
                entries_line(walk, "column", c);
                for (int32_t i = 1; i <= rows; ++i) {
                    // A laid-out dimension with no array dimension behind it has no slot to set;
                    // index -1 would be out of range.
                    if (walk.rqmap(1) >= 1) walk.thisargposarray[static_cast<std::size_t>(walk.rqmap(1) - 1)] = i;
                    body_write_string(walk, walk.skpwk + i, errmes);
                }
            } else {
                // A column's values are neighbours, so the step is 1. In a 2x3 matrix starting at
                // skpwk 0, column 2 is values 3 and 4.
                kvoardie('u', walk.layout.actun, walk.values.numbers, walk.skpwk + 1, rows, 1,
                         row_labels(walk, begmat, '2', colch, walk.rqmap(2), walk.rqmap(1)), errmes);
            }
            begmat = false;
            // Moving on after each column leaves skpwk at the start of the next matrix once the
            // last column is done.
            walk.skpwk += rows;
        }
    });
}

// Each matrix row by row: a row of numbers through kvoardie, headed by the names of
// dimension 2 and labelled with its element of dimension 1.
void row_writer(body_walk& walk, std::string& errmes) {
    const int32_t rows = walk.rqsz(1);
    body_for_each_matrix(walk, [&] {
        if (walk.layout.rqdim >= 2) body_matrix_comment(walk, true, errmes);
        bool begmat = true;
        for (int32_t r = 1; r <= rows; ++r) {
            walk.enter(1, r);
            if (walk.strings()) {
                entries_line(walk, "row", r);
                for (int32_t i = 1; i <= walk.rqsz(2); ++i) {
                    if (walk.rqmap(2) >= 1) walk.thisargposarray[static_cast<std::size_t>(walk.rqmap(2) - 1)] = i;
                    // The column offset is computed in 64 bits, as it can pass the 32-bit range in
                    // a large array.
                    body_write_string(walk, walk.skpwk + r + int64_t{i - 1} * rows, errmes);
                }
            } else {
                const char colch = walk.layout.rqdim >= 2 ? '2' : ' ';
                // Values of a row lie rows apart, so that is the step: row 2 of a 2x3 matrix is
                // values 2, 4 and 6.
                kvoardie('u', walk.layout.actun, walk.values.numbers, walk.skpwk + r, walk.rqsz(2), rows,
                         row_labels(walk, begmat, '1', colch, walk.rqmap(1), walk.rqmap(2)), errmes);
            }
            begmat = false;
        }
        // Every row counts from the start of the matrix, so skpwk may move only after the last
        // one.
        walk.skpwk += int64_t{rows} * walk.rqsz(2);
    });
}

}  // namespace

// Call it even when no comment is wanted, with dowrite false: it also fills csexp and lcsexp,
// which spreadsheet headings use as their first cell. The model and store pointers in sets must
// not be null.
void body_matrix_comment(body_walk& walk, bool dowrite, std::string& errmes) {
    const text_body_layout& l = walk.layout;
    txsmhd(dowrite, l.actun, l.csdim, l.usesei, l.csname, std::string(1, l.setsep), walk.stn, walk.meln, l.rqmap,
           l.rqsz, *l.sets.model, *l.sets.store, walk.csexp, walk.lcsexp, errmes);
    walk.csexp_known = true;
}

void write_text_array_body(const text_body_layout& layout, const text_body_values& values, std::string& errmes) {
    body_walk walk{layout, values};
    if (layout.rqdim > 2 && !layout.ssnel) shape_comment(walk, errmes);
    // An empty array ends here, before the tables are built or DFTOPT is checked, but after any
    // shape comment.
    if (layout.ntot == 0) {
        kv_output::kv_to_out_1('u', layout.actun, m_str::str(" ! (Is no data to show.)\\\\n"));
        return;
    }
    element_tables(walk, errmes);
    const std::string_view dftopt = fixed::trim(layout.dftopt);
    const bool spreadsheet = dftopt == "sse" || dftopt == "sso";
    if (dftopt != "row" && dftopt != "col" && !spreadsheet) {
        stop(layout, "E-Bad value of data format option DFTOPT", errmes);
    }
    walk.skpwk = values.skpwk;
    if (layout.rqdim > 10) {
        stop(layout, "E-Not implemented for RQDIM>10 [2]", errmes);
    }
    // A one-dimensional array goes to column_writer even for "row", so that five values go out in
    // one kvoardie call. With fixdim set, row_writer makes five calls of one value each.
    if (spreadsheet) body_write_spreadsheet(walk, errmes);
    else if (dftopt == "col" || (layout.rqdim == 1 && !layout.fixdim)) column_writer(walk, errmes);
    else row_writer(walk, errmes);
}
