// The printer of an array as a series of two-dimensional submatrices.
#include "textdata/printed_tables.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/array_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/termination.h"
#include "tables/element_names.h"
#include "textdata/printed_tables_matrix.h"

namespace {

// Turns a part of an array of up to 15 dimensions into a series of two-dimensional tables, one
// call of wr2dmt for each. The entry point at the end checks the request, keeps the dimensions
// with more than one position to print as effective dimensions, and walks through the submatrices
// with submatrix_walk. Each step gathers the values, writes the heading lines into the shared
// layout, sets the new-page code and prints. The layout in the arguments is the working state:
// heading count, page code and first-row numbers are rewritten for each submatrix, so the entry
// values are saved before the walk starts.
constexpr int32_t max_dims = 15;
// This limit applies to the dimensions in use, including those with a single position, while the
// argument arrays keep room for max_dims.
constexpr int32_t max_printed_dims = 12;

// Does not return, so the code after a failed check can rely on the condition it tested.
[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes("WRRIMT", text, type, errmes);
}

// The positions being printed: rows (effective dimension 1), columns (2) and the further
// dimensions stepped through; rmap[e] is the array dimension (1-based) of effective
// dimension e, 0 beyond the count.
struct submatrix_walk {
    int32_t actdim = 0;
    int32_t effdim = 0;
    // Slot 0 stays unused in the arrays of size max_dims + 1, which count effective dimensions
    // from 1; k and mult count array dimensions from 0.
    std::array<int32_t, max_dims + 1> rmap{};
    std::array<int64_t, max_dims + 1> mst{};
    std::array<int64_t, max_dims + 1> mdo{};
    std::array<int64_t, max_dims> k{};     // current position per dimension
    std::array<int64_t, max_dims> mult{};  // flat stride per dimension
    std::array<int64_t, max_dims + 1> index{};  // position index of the further effective dimensions
    int64_t corner = 1;  // flat position of the current submatrix's first row and column

    // Positions are 1-based and so is the result: with sizes 4 and 5 the strides are 1 and 4, and
    // position (2,3) gives 1 + 1*1 + 2*4 = 10.
    int64_t flat(const std::array<int64_t, max_dims>& at) const {
        int64_t p = 1;
        for (int32_t m = 0; m < actdim; ++m) p += (at[m] - 1) * mult[m];
        return p;
    }
    // The next combination of the further effective dimensions, the third fastest; false
    // after the last one.
    bool next() {
        // Works like an odometer: a dimension with positions left advances and ends the call, a
        // finished one goes back to its start and carries into the next. With sizes 4, 5, 2, 3
        // printed whole, the corners are 1, 21, 41, 61, 81, 101. With two or fewer effective
        // dimensions the loop is empty and the first submatrix is the last.
        for (int32_t e = 3; e <= effdim; ++e) {
            const int64_t stride = mult[rmap[e] - 1];
            if (index[e] < mdo[e]) {
                ++index[e];
                k[rmap[e] - 1] = mst[e] + index[e] - 1;
                corner += stride;
                return true;
            }
            // Takes back the steps made in this dimension, so corner stays equal to the flat
            // position of the starts without being recomputed.
            corner -= (mdo[e] - 1) * stride;
            index[e] = 1;
            k[rmap[e] - 1] = mst[e];
        }
        return false;
    }
    // Must agree with next(): true exactly when the following next() would return false, so the
    // closing page code falls on the final submatrix.
    bool last() const {
        for (int32_t e = 3; e <= effdim; ++e)
            if (index[e] < mdo[e]) return false;
        return true;
    }
};

// The new-page code of one submatrix from the code saved on entry.
int32_t new_page_code(int32_t p0, bool first, bool last) {
    switch (p0) {
    case 0: return 0;
    case 1: return first ? 1 : 0;
    case 2: return last ? 2 : 0;
    // Code 3 over three submatrices becomes 1, 0, 2, while a single submatrix gets 3. The series
    // thus opens and closes its pages once instead of around each table.
    case 3: return (first ? 1 : 0) + (last ? 2 : 0);
    default: return p0;
    }
}

std::string set_text(int32_t actdim, const std::array<int32_t, max_dims + 1>& stn,
                     const std::array<int64_t, max_dims + 1>& eln, const printed_sets& sets, std::string& errmes) {
    std::string sech(128, ' ');
    int32_t lsech = 0;
    // The vectors passed on begin at dimension 1, so slot 0 of stn and eln is dropped.
    kvses3i8(actdim, ",", std::vector<int32_t>(stn.begin() + 1, stn.end()),
             std::vector<int64_t>(eln.begin() + 1, eln.end()), *sets.model, *sets.store, sech, lsech, errmes);
    return sech.substr(0, static_cast<std::size_t>(std::max(lsech, 0)));
}

// The heading lines as printed within `fit` characters: lines that all fit stay as they are;
// otherwise their text runs on as one and is broken at blanks (within a word only where it
// has none), each line after the first beginning with two blanks, so that the page width
// cuts no word.
std::vector<std::string> fitted_headings(const std::vector<std::string>& lines, std::size_t fit) {
    if (std::all_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.size() <= fit; })) return lines;
    const std::string indent = "  ";
    // A line must hold the indent and at least one more character; otherwise the loop below would
    // make no progress on continuation lines.
    fit = std::max(fit, indent.size() + 1);
    std::string text(fixed::trim(lines.front()));
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string_view l = fixed::trim(lines[n]);
        text += " " + std::string(l.substr(std::min(l.find_first_not_of(' '), l.size())));
    }
    std::vector<std::string> out;
    while (text.size() > fit) {
        // The search includes index fit itself, since a blank there lets the line use the full
        // width: with fit 10, "alpha beta gamma" is cut at 10 into "alpha beta" and "  gamma".
        std::size_t cut = text.rfind(' ', fit);
        const std::size_t lead = out.empty() ? text.find_first_not_of(' ') : indent.size();
        // A blank inside the leading indentation is no place to break, as it would give an empty
        // line; the word is then split at the full width.
        if (cut == std::string::npos || cut <= lead) cut = fit;
        out.push_back(text.substr(0, cut));
        const std::size_t next = text.find_first_not_of(' ', cut);
        text = indent + (next == std::string::npos ? std::string() : text.substr(next));
    }
    out.push_back(text);
    return out;
}

// The matrix heading lines of the current submatrix, from entry `at` of mhead on: which
// positions of the array it holds (and with names, which part of which item).
void write_headings(wrrimt_args& a, const submatrix_walk& w, const std::array<int32_t, max_dims + 1>& stn,
                    const std::array<int64_t, max_dims + 1>& eln, const std::string& bsech, const std::string& cname,
                    std::size_t at, std::string& errmes) {
    const int32_t r1 = w.rmap[1];
    const int32_t r2 = w.rmap[2];
    std::string cpch;
    // A copy, because the further dimensions get their current position here while eln must stay
    // as given for the next submatrix.
    std::array<int64_t, max_dims + 1> shown = eln;
    for (int32_t m = 1; m <= w.actdim; ++m) {
        const bool named = a.usesei && a.eltnoarray[m - 1] != 0;
        const bool further = a.hmtowritearray[m - 1] > 1 && m != r1 && m != r2;
        if (m == r1 || m == r2) {
            // Rows and columns appear as ranges: 4 positions from 3 give "3-6". With rows 3-6,
            // columns 1-5 and a third dimension now at 2, cpch ends as "3-6,1-5,2)"; the opening
            // bracket comes from the text put before it.
            const int64_t s = named ? a.eltnoarray[m - 1] : a.stposarray[m - 1];
            cpch += std::to_string(s) + "-" + std::to_string(s + a.hmtowritearray[m - 1] - 1);
        } else if (further) {
            cpch += std::to_string(named ? a.eltnoarray[m - 1] : w.k[m - 1]);
            shown[m] = w.k[m - 1];
        } else {
            cpch += std::to_string(named ? a.eltnoarray[m - 1] : a.stposarray[m - 1]);
        }
        cpch += m < w.actdim ? "," : ")";
    }
    std::vector<std::string> lines;
    if (a.usesei) {
        const std::string sech = set_text(w.actdim, stn, shown, a.sets, errmes);
        lines = {" Next submatrix contains numbers from " + cname + sech + " part, which are",
                 "  positions (" + cpch + " of " + cname + bsech + "."};
    } else {
        lines = {"Next submatrix contains numbers from (" + cpch};
    }
    const std::size_t head_len = a.mhead[0].size();
    // Lines stay one character below the page width and never exceed the length of a heading
    // entry, so fixed::make cuts nothing off.
    lines = fitted_headings(lines, std::min<std::size_t>(static_cast<std::size_t>(std::max(a.pgefmt[1] - 1, 1)), head_len));
    // Broken headings can need more entries than the caller provided; new ones get the same length
    // as the first.
    if (a.mhead.size() < at + lines.size()) a.mhead.resize(at + lines.size(), std::string(head_len, ' '));
    for (std::size_t n = 0; n < lines.size(); ++n) a.mhead[at + n] = fixed::make(lines[n], head_len);
    // Set from at rather than added to, so the next submatrix overwrites these lines instead of
    // stacking its own below them.
    a.nmhead = static_cast<int32_t>(at + lines.size());
}

// A copy of the part, or a view of the caller's array, in the kind printed.
template <class T>
struct part_values {
    // view points either into work or into the caller's array, so work must not be resized while
    // view is in use.
    std::vector<T> work;
    std::span<const T> view;
};

}  // namespace

void wrrimt(wrrimt_args& a, std::string& result, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRRIMT"};
    kv_callinfo::call_frame frame(name);
    // The kind printed follows from these flags, not from which span holds data.
    if (int(a.usesinglearray) + int(a.usedoublearray) + int(a.useintarray) != 1)
        return stop("E-NHERE problem", termination::internal_error, errmes);
    const char dtype = a.usesinglearray ? 'r' : a.usedoublearray ? 'd' : 'i';
    const int32_t nphead = a.nphead;
    const int32_t npfoot = a.npfoot;
    const int32_t nmhead = a.nmhead;
    const bool fpfm = a.fpfm;
    // Run when an extent is zero, when the terminal pause is answered with "f", and after the last
    // submatrix, so the caller's heading lines count again as before the call.
    auto restore = [&] {
        a.nphead = nphead;
        a.npfoot = npfoot;
        a.nmhead = nmhead;
        a.fpfm = fpfm;
    };

    for (int32_t m = 0; m < max_dims; ++m)
        if (a.dimarray[m] < 0) return stop("E-Expect DimArray to be at least 0", termination::internal_error, errmes);
    for (int32_t m = 0; m < max_dims; ++m)
        if (a.hmtowritearray[m] < 0)
            return stop("E-Expect HMToWRiteArray to be at least 0", termination::internal_error, errmes);
    // All 15 entries are checked, also those beyond adim. The struct starts them at 0, so a caller
    // must set the unused ones to 1.
    for (int32_t m = 0; m < max_dims; ++m) {
        if (a.stposarray[m] < 1) {
            kv_output::kv_to_out_1('t', 0,
                                   "StposArray(" + std::to_string(m + 1) + ")=" + std::to_string(a.stposarray[m]));
            return stop("E-Expect StposArray to be at least 1", termination::internal_error, errmes);
        }
    }
    submatrix_walk w;
    w.actdim = a.adim;
    if (a.adim < 1) {
        w.actdim = 0;
        // The highest dimension with more than one position or a start beyond 1 decides: counts 1,
        // 6, 1 with starts 1, 1, 3 give 3. If there is none, actdim stays 0 and one value is
        // printed without a submatrix heading.
        for (int32_t m = 0; m < max_dims; ++m)
            if (a.hmtowritearray[m] > 1 || a.stposarray[m] > 1) w.actdim = m + 1;
    }
    const int32_t actdim = std::min(w.actdim, max_dims);
    w.actdim = actdim;
    for (int32_t m = 0; m < actdim; ++m) {
        // The last position printed must exist: size 10 allows 3 positions from 8 (8 + 3 - 1 =
        // 10), but not 4.
        if (a.dimarray[m] < a.stposarray[m] + a.hmtowritearray[m] - 1) {
            kv_output::kv_to_out_1('t', 0,
                                   "HMToWriteArray(" + std::to_string(m + 1) + ")=" + std::to_string(a.hmtowritearray[m]));
            kv_output::kv_to_out_1('t', 0,
                                   "StposArray=" + std::to_string(a.stposarray[m]) +
                                       ", DimArray=" + std::to_string(a.dimarray[m]));
            return stop("E-Endpos/DimArray problem", termination::internal_error, errmes);
        }
    }
    // Comes after the range checks, so an empty part with a bad start is still reported as an
    // error.
    for (int32_t m = 0; m < actdim; ++m) {
        if (a.hmtowritearray[m] == 0) {
            write_zero_dimension_message(a.lout);
            return restore();
        }
    }

    // Strides, and the values given must cover the declared dimensions.
    int64_t total = 1;
    // The first index runs fastest: sizes 4, 5, 6 give strides 1, 4, 20 and a total of 120. A
    // longer span is accepted.
    for (int32_t m = 0; m < actdim; ++m) {
        w.mult[m] = total;
        total *= a.dimarray[m];
    }
    const std::size_t given = dtype == 'r' ? a.singlearray.size() : dtype == 'd' ? a.doublearray.size() : a.intarray.size();
    if (static_cast<int64_t>(given) < total)
        return stop("E-Array smaller than its dimensions", termination::internal_error, errmes);
    // Saved because pgefmt[3] is overwritten for each submatrix, and each new code must be derived
    // from the caller's.
    const int32_t p0 = a.pgefmt[3];
    for (int32_t m = 0; m < actdim; ++m) {
        w.k[m] = a.stposarray[m];
        // Dimensions with one position are skipped: counts 1, 6, 1, 3 make dimension 2 the rows
        // and dimension 4 the columns.
        if (a.hmtowritearray[m] > 1) w.rmap[++w.effdim] = m + 1;
    }
    for (int32_t e = 1; e <= max_dims; ++e) {
        // Missing effective dimensions get start 1 and count 1, so a vector or a single value goes
        // through the same loops as a matrix.
        w.mst[e] = e <= w.effdim ? a.stposarray[w.rmap[e] - 1] : 1;
        w.mdo[e] = e <= w.effdim ? a.hmtowritearray[w.rmap[e] - 1] : 1;
        w.index[e] = 1;
    }
    w.corner = w.flat(w.k);

    std::array<int32_t, max_dims + 1> stn{};
    std::array<int64_t, max_dims + 1> eln{};
    std::string bsech;
    if (a.usesei) {
        for (int32_t m = 1; m <= actdim; ++m) {
            stn[m] = a.setnoarray[m - 1];
            eln[m] = a.eltnoarray[m - 1];
        }
        bsech = set_text(actdim, stn, eln, a.sets, errmes);
    }

    bool needwork = false;
    std::size_t first_heading = 0;
    if (actdim >= 1) {
        const std::size_t head_len = a.mhead.empty() ? 0 : a.mhead[0].size();
        const int32_t mmhead = static_cast<int32_t>(a.mhead.size());
        // Names need two heading lines and plain positions one: with 5 entries, at most 3 may be
        // in use beforehand with names and 4 without.
        if (head_len < 70) fixed::assign(result, "E-Matrix headers too short");
        else if (!(a.usesei ? nmhead + 1 < mmhead : nmhead < mmhead))
            fixed::assign(result, "E-Too many matrix headers already defined");
        if (!fixed::is_blank(result)) return stop(fixed::trim(result), termination::ordinary_error, errmes);
        first_heading = static_cast<std::size_t>(nmhead);
        // When each dimension is printed whole, each submatrix is one contiguous block, since the
        // dimensions skipped have size 1, and no copy is needed. One partial dimension or a later
        // start makes the copy necessary.
        for (int32_t m = 0; m < actdim; ++m)
            if (a.dimarray[m] != a.hmtowritearray[m] || a.stposarray[m] >= 2) needwork = true;
        if (actdim > max_printed_dims) return stop("E-Not implemented for ACTDIM>12", termination::internal_error, errmes);
    }
    const std::string cname = a.cname.empty() || fixed::is_blank(a.cname) ? std::string(1, ' ')
                                                                             : std::string(fixed::trim(a.cname));
    const int64_t mdo1 = w.mdo[1];
    const int64_t mdo2 = w.mdo[2];
    part_values<float> reals;
    part_values<double> doubles;
    part_values<int32_t> ints;
    try {
        // One buffer of rows times columns in the kind printed serves all submatrices in turn.
        if (needwork) {
            const auto cells = static_cast<std::size_t>(mdo1 * mdo2);
            if (dtype == 'r') reals.work.resize(cells);
            else if (dtype == 'd') doubles.work.resize(cells);
            else ints.work.resize(cells);
        }
    } catch (const std::bad_alloc&) {
        return stop("E-Allocation of the work matrix failed", termination::allocation_error, errmes);
    }

    bool first = true;
    // next() runs after the body, so the first pass uses the starting positions and at least one
    // table is printed.
    for (bool more = true; more; more = w.next()) {
        // The submatrix's values: copied from the part, or viewed in place.
        const int32_t r1 = w.rmap[1];
        const int32_t r2 = w.rmap[2];
        if (needwork) {
            // The flat position steps by the columns' and the rows' strides from the corner;
            // the check recomputes it from the whole position vector.
            const int64_t row_step = r1 > 0 ? w.mult[r1 - 1] : 0;
            const int64_t column_step = r2 > 0 ? w.mult[r2 - 1] : 0;
            int64_t column = w.corner;
            // For a 4 by 5 array and 2 by 2 positions from (2,3), the corner is 10 and the cells
            // read are 10, 11, 14, 15.
            for (int64_t j = 1; j <= mdo2; ++j, column += column_step) {
                int64_t p = column;
                for (int64_t i = 1; i <= mdo1; ++i, p += row_step) {
                    if (kvbas1_variables::vars().checkwithkvarrpos) {
                        // Overwriting these two entries of k does not disturb the headings, which
                        // read k for the further dimensions only.
                        if (r2 > 0) w.k[r2 - 1] = w.mst[2] + j - 1;
                        if (r1 > 0) w.k[r1 - 1] = w.mst[1] + i - 1;
                        int64_t x = 0;
                        kvarrposi8(actdim, std::span<const int64_t>(w.k.data(), static_cast<std::size_t>(actdim)),
                                   std::span<const int64_t>(a.dimarray.data(), static_cast<std::size_t>(actdim)), x,
                                   errmes);
                        if (x != p) {
                            kv_output::kv_to_out_1('t', 0, "ArrPos,X=" + std::to_string(p) + " " + std::to_string(x));
                            return stop("E-ArrPos/X error", termination::internal_error, errmes);
                        }
                    }
                    // The copy is packed with rows fastest, matching the dimensions passed to
                    // wr2dmt: row 2, column 3 of 4 rows goes to index 1 + 2*4 = 9.
                    const auto to = static_cast<std::size_t>((i - 1) + (j - 1) * mdo1);
                    const auto from = static_cast<std::size_t>(p - 1);
                    if (dtype == 'r') reals.work[to] = a.singlearray[from];
                    else if (dtype == 'd') doubles.work[to] = a.doublearray[from];
                    else ints.work[to] = a.intarray[from];
                }
            }
            reals.view = reals.work;
            doubles.view = doubles.work;
            ints.view = ints.work;
        } else {
            const auto from = static_cast<std::size_t>(w.corner - 1);
            const auto cells = static_cast<std::size_t>(mdo1 * mdo2);
            if (dtype == 'r') reals.view = a.singlearray.subspan(from, cells);
            else if (dtype == 'd') doubles.view = a.doublearray.subspan(from, cells);
            else ints.view = a.intarray.subspan(from, cells);
        }

        if (actdim >= 1) write_headings(a, w, stn, eln, bsech, cname, first_heading, errmes);

        a.pgefmt[3] = new_page_code(p0, first, w.last());
        table_matrix t;
        t.dtype = dtype;
        t.n1 = static_cast<int32_t>(mdo1);
        t.n2 = static_cast<int32_t>(mdo2);
        // Rows and columns are numbered by their position in the whole array, so a part starting
        // at 5 is labelled from 5.
        a.cntfmt[1] = static_cast<int32_t>(w.mst[1]);
        a.cntfmt[2] = static_cast<int32_t>(w.mst[2]);
        // With a missing row or column dimension the index is 0, and slot 0 of eln and stn holds
        // 0, meaning no set and no fixed element.
        kvi8toi4(eln[r1], t.eln1, errmes);
        kvi8toi4(eln[r2], t.eln2, errmes);
        t.stn1 = a.usesei ? stn[r1] : 0;
        t.stn2 = a.usesei ? stn[r2] : 0;
        if (!a.usesei) t.eln1 = t.eln2 = 0;
        int32_t dim1 = t.n1;
        int32_t dim2 = t.n2;
        // Swaps the roles of rows and columns without moving values, as a vector is stored alike
        // either way. Seven values from position 3 become 1 row of 7 columns numbered from 3, and
        // the set and element go over to the columns with them.
        if (a.d1drow && w.effdim == 1) {
            if (mdo2 != 1) return stop("E-MDO(1) error", termination::internal_error, errmes);
            dim1 = 1;
            dim2 = t.n1;
            t.n2 = t.n1;
            t.n1 = 1;
            std::swap(t.stn1, t.stn2);
            std::swap(t.eln1, t.eln2);
            a.cntfmt[1] = 1;
            a.cntfmt[2] = static_cast<int32_t>(w.mst[1]);
        }
        if (dtype == 'r') t.rarray = reals.view, t.d1 = dim1, t.d2 = dim2;
        else if (dtype == 'd') t.doublearray = doubles.view, t.doubledim1 = dim1, t.doubledim2 = dim2;
        else t.iarray = ints.view, t.id1 = dim1, t.id2 = dim2;
        wr2dmt(t, a, result, errmes);
        // The outcome is read from the first letter of either text; on "E" the walk ends at this
        // submatrix.
        if (errmes.starts_with('E') || result.starts_with('E')) {
            peret("WRRIMT");
            return;
        }
        // Later submatrices are no longer the first table of the display; restore() puts the
        // caller's value back at the end.
        a.fpfm = false;
        if (a.intflg && a.intres == "f") return restore();
        first = false;
    }
    restore();
}
