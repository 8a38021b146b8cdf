// The two-dimensional table printer.
#include "textdata/printed_tables_matrix.h"

#include <algorithm>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "base/text_fields.h"
#include "textdata/printed_tables_lines.h"
#include "textdata/printed_tables_pages.h"

namespace {

// Prints a rectangular section of a matrix as blocks of columns that fit the page width. wr2dmt
// checks the section, corrects the formats in the caller's layout and fills a page_control, then
// table_printer walks the blocks from left to right and the rows of each from top to bottom.
// Before a row is written, chknpg decides whether a new page or heading is due; it and the printer
// share the line count and flags in the page_control, so each written line must be counted there.
// Page number and line count go back into the layout at the end.
constexpr int32_t mmnc = 100;  // columns of one block
// The new-line escape as literal characters, two backslashes and an n, not a newline character.
constexpr std::string_view nl = "\\\\n";

// A 4-byte integer sum as it wraps.
double wrapped(int64_t sum) { return static_cast<int32_t>(static_cast<uint32_t>(sum)); }

[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes("WR2DMT", text, type, errmes);
}

// One table: the matrix, its layout and the state of its pages.
class table_printer {
public:
    // Matrix, layout and message are held by reference, so they must outlive the printer.
    table_printer(const table_matrix& m, printed_layout& layout, std::string& errmes)
        : m_(m), layout_(layout), errmes_(errmes), e1_(m.s1 + m.n1 - 1), e2_(m.s2 + m.n2 - 1) {}

    // False when a pause answered "f" ended the table.
    bool print_blocks();
    // wr2dmt must fill these three before it calls print_blocks.
    page_control pc;
    int32_t ndec = 0;
    int32_t threshold = 0;  // identical rows noted from this many on; 0 never

private:
    double value(int32_t i, int32_t j) const;
    double row_total(int32_t r) const;
    double column_sum(int32_t from, int32_t to) const;
    bool same_as_previous(int32_t r) const;
    bool check(int32_t row);
    bool flush_held(int32_t upto, int32_t check_row);
    void print_row(int32_t r);
    void print_line(std::string_view label, const std::vector<double>& values);
    void totals_lines(bool block_totals_only);
    std::string element_line() const;

    const table_matrix& m_;
    printed_layout& layout_;
    std::string& errmes_;
    int32_t e1_;
    int32_t e2_;
    int32_t lstwrt_ = 0;
    bool checked_ = false;  // the page control has been asked since the last line
    double grand_total_ = 0.0;
    double total_ = 0.0;  // row totals of the current and the previous row
    double previous_total_ = 0.0;
    // Buffers reused from row to row. print_line hands out spans of them, so they must stay
    // unchanged until wr2d1r returns.
    std::vector<double> line_;
    std::vector<float> reals_;
    std::vector<int32_t> ints_;
};

// Positions count from 1 and the row index runs fastest: with d1 = 10, element (3, 2) is at offset
// 2 + 1 * 10 = 12. A double holds every float and 4-byte integer exactly, so print_line can
// convert back without loss.
double table_printer::value(int32_t i, int32_t j) const {
    switch (m_.dtype) {
    case 'r': return m_.rarray[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * m_.d1];
    case 'd': return m_.doublearray[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * m_.doubledim1];
    default: return m_.iarray[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * m_.id1];
    }
}

// The sum over all columns, in the precision of the values (integers wrap as 4-byte sums).
double table_printer::row_total(int32_t r) const {
    if (m_.dtype == 'r') {
        // Summed in float, so rounding happens at each addition; a double sum rounded at the end
        // could print differently.
        float sum = 0.0f;
        for (int32_t j = m_.s2; j <= e2_; ++j) sum += static_cast<float>(value(r, j));
        return sum;
    }
    if (m_.dtype == 'i') {
        int64_t sum = 0;
        for (int32_t j = m_.s2; j <= e2_; ++j) sum += static_cast<int64_t>(value(r, j));
        // The 64-bit sum cannot overflow here and is cut to 4 bytes once: 2147483647 + 1 gives
        // -2147483648.
        return wrapped(sum);
    }
    double sum = 0.0;
    for (int32_t j = m_.s2; j <= e2_; ++j) sum += value(r, j);
    return sum;
}

// Compares only the columns of the current block, so a row can be a repeat in one block and not in
// the next. Where row totals are shown they must match too; print_blocks has to set both totals
// first. The negated == makes a NaN differ from itself, so a row with a NaN in the block is never
// held back.
bool table_printer::same_as_previous(int32_t r) const {
    if ((pc.lastcl == 1 || pc.sloop == 1) && !(total_ == previous_total_)) return false;
    for (int32_t j = pc.firstc; j <= pc.lastc; ++j)
        if (!(value(r, j) == value(r - 1, j))) return false;
    return true;
}

// The page control before a line; false when a pause answered "f".
bool table_printer::check(int32_t row) {
    pc.row = row;
    chknpg(pc, layout_, errmes_);
    checked_ = true;
    // chknpg resets intres to "c" on each call, so an "f" here is the answer to this very check.
    return !(layout_.intflg && layout_.intres == "f");
}

// Rows lstwrt + 1 .. upto, held back as repeats of row lstwrt: one note line, or the rows.
bool table_printer::flush_held(int32_t upto, int32_t check_row) {
    // With row 4 written last and upto = 9, five rows are held. A threshold of 5 or less gives one
    // note naming row 4 by its printed number; a higher one, or 0, prints rows 5 to 9. At the
    // start of a block lstwrt is s1 - 1, so nothing is held.
    const int32_t numidr = upto - lstwrt_;
    if (numidr <= 0) return true;
    if (threshold > 0 && numidr >= threshold) {
        kv_output::kv_to_out_1('u', layout_.lout,
                               "                      NEXT " + std::to_string(numidr) + " ROWS ARE IDENTICAL WITH ROW " +
                                   std::to_string(lstwrt_ + pc.rowoff) + ".");
        ++pc.curlin;
        return true;
    }
    for (int32_t k = lstwrt_ + 1; k <= upto; ++k) {
        // The first held row uses the check the caller has already made. print_row clears
        // checked_, so each later one asks again, since the rows just written may have filled the
        // page.
        if (!checked_) {
            if (!check(check_row)) return false;
            // Left at 1, newpge would make the next check start yet another page.
            if (pc.newpge == 1) pc.newpge = 0;
        }
        print_row(k);
    }
    return true;
}

void table_printer::print_line(std::string_view label, const std::vector<double>& values) {
    row_values v;
    v.dtype = m_.dtype;
    if (m_.dtype == 'r') {
        reals_.clear();
        for (double x : values) reals_.push_back(static_cast<float>(x));
        v.rval = reals_;
    } else if (m_.dtype == 'i') {
        ints_.clear();
        // Integer totals arrive already wrapped to 4 bytes, so this conversion stays in range.
        for (double x : values) ints_.push_back(static_cast<int32_t>(x));
        v.ival = ints_;
    } else {
        v.dval = values;
    }
    wr2d1r(layout_.lout, ndec, pc.valwid, label, v, static_cast<int32_t>(values.size()), errmes_);
}

void table_printer::print_row(int32_t r) {
    line_.clear();
    if (pc.sloop == 1) {
        // Summed again rather than taken from total_, which already belongs to a later row when
        // held rows are flushed.
        line_.push_back(row_total(r));
    } else {
        for (int32_t j = pc.firstc; j <= pc.lastc; ++j) line_.push_back(value(r, j));
        if (pc.lastcl == 1) line_.push_back(row_total(r));
    }
    std::string label(17, ' ');
    wr2drs(label, r + pc.rowoff, m_.stn1, m_.eln1, layout_.usesei, layout_.sets, errmes_);
    print_line(label, line_);
    ++pc.curlin;
    lstwrt_ = r;
    // The line just written used up the check, so the next row needs its own.
    checked_ = false;
}

// A sum of the section's values over rows s1..e1 and columns from..to: double for reals,
// a wrapping 4-byte sum for integers.
double table_printer::column_sum(int32_t from, int32_t to) const {
    double sum = 0.0;
    int64_t isum = 0;
    for (int32_t j = from; j <= to; ++j) {
        for (int32_t i = m_.s1; i <= e1_; ++i) {
            if (m_.dtype == 'i') isum += static_cast<int64_t>(value(i, j));
            else sum += value(i, j);
        }
    }
    // Integers are gathered in 64 bits and wrapped once, which gives the same result as wrapping
    // at each step.
    return m_.dtype == 'i' ? wrapped(isum) : sum;
}

// The totals lines after a block's rows (they count as three lines).
void table_printer::totals_lines(bool block_totals_only) {
    std::vector<double> totals;
    std::string title = "   MATRIX";
    std::string label = "   TOTAL";
    if (pc.conten == 3) {
        totals.push_back(column_sum(m_.s2, e2_));
    } else if (pc.conten == 1 && block_totals_only) {
        totals.push_back(grand_total_);
    } else if (pc.conten == 1 || pc.conten == 4) {
        for (int32_t j = pc.firstc; j <= pc.lastc; ++j) {
            totals.push_back(column_sum(j, j));
            // Carried over from block to block, so the blocks must be printed in order; a closing
            // block of row totals only then prints the finished sum for content 1.
            grand_total_ += totals.back();
            if (m_.dtype == 'i') grand_total_ = wrapped(static_cast<int64_t>(grand_total_));
        }
        // Comes after the loop so that the sum includes this block's own columns.
        if (pc.lastcl == 1) totals.push_back(grand_total_);
        title = "   COLUMN";
        label = "   TOTALS";
    } else {
        return;
    }
    kv_output::kv_to_out_1('u', layout_.lout, title);
    print_line(fixed::make(label, 17), totals);
    pc.curlin += 3;
}

// " No. Name" (or " No.") and the names of the block's columns, centred in their slots.
std::string table_printer::element_line() const {
    if (!layout_.usesei || pc.sloop == 1 || m_.stn2 <= 0 || m_.eln2 != 0 || !printed_names_known(layout_.sets, m_.stn2))
        return "";
    std::string line = m_.stn1 > 0 && m_.eln1 == 0 && printed_names_known(layout_.sets, m_.stn1) ? " No. Name" : " No.";
    line.resize(17, ' ');
    std::string errmes(70, ' ');
    for (int32_t c = pc.firstc; c <= pc.lastc && line.size() < 200; ++c) {
        std::string slot(static_cast<std::size_t>(pc.valwid + 1), ' ');
        kvptcs("c", printed_element_name(layout_.sets, m_.stn2, c + pc.coloff), slot, errmes);
        line += slot;
    }
    line.resize(std::min<std::size_t>(line.size(), 200));
    return line;
}

bool table_printer::print_blocks() {
    const int32_t conten = pc.conten;
    // The row label takes 17 characters and each value has one extra: a width of 132 with values
    // of 9 gives 115 / 10 = 11 columns.
    int32_t maxnc = (pc.pgewid - 17) / (pc.valwid + 1);
    const bool has_row_totals = conten == 1 || conten == 3 || conten == 5;
    // Row totals take up a column of their own, hence the extra one.
    maxnc = std::min(maxnc, has_row_totals ? m_.n2 + 1 : m_.n2);
    incpar(maxnc, mmnc, "MMNC", errmes_);
    // A value wider than the page still gets one column per block.
    maxnc = std::max(maxnc, 1);
    // Columns in the last, partly filled block. With 11 per block, 25 columns leave 3, and the row
    // totals stand beside them; 22 leave 0, so the totals need a block of their own.
    pc.ncleft = conten == 1 || conten == 5 ? m_.n2 % maxnc : 0;
    line_.reserve(static_cast<std::size_t>(maxnc) + 1);
    reals_.reserve(static_cast<std::size_t>(maxnc) + 1);
    ints_.reserve(static_cast<std::size_t>(maxnc) + 1);

    std::vector<int32_t> starts;
    if (conten == 3) {
        starts.push_back(e2_ + 1);
    } else {
        // Going one past the last column adds that totals block exactly when the column blocks are
        // all full: 22 columns from 1 start blocks at 1, 12 and 23.
        const int32_t last_start = has_row_totals ? e2_ + 1 : e2_;
        for (int32_t c = m_.s2; c <= last_start; c += maxnc) starts.push_back(c);
    }
    for (int32_t c : starts) {
        const bool totals_only = c > e2_;
        pc.sloop = totals_only ? 1 : 0;
        pc.firstc = totals_only ? 1 : c;
        pc.lastc = totals_only ? 1 : c + maxnc - 1;
        pc.lastcl = 0;
        if (!totals_only && pc.lastc >= e2_) {
            pc.lastc = e2_;
            if (pc.ncleft > 0) pc.lastcl = 1;
        }
        if (totals_only && conten != 3) pc.lastcl = 1;
        pc.chhead = element_line();
        lstwrt_ = m_.s1 - 1;
        checked_ = false;
        for (int32_t r = m_.s1; r <= e1_; ++r) {
            // Moved on for each row, held or not, so that same_as_previous compares neighbouring
            // rows.
            previous_total_ = total_;
            if (pc.lastcl == 1 || pc.sloop == 1) total_ = row_total(r);
            // Asked even for a row that may be held back, as a new page must begin with a written
            // row or a note on the held ones.
            if (!check(r)) return false;
            // A row that repeats the one before is held back, but never at the top of a
            // page or block.
            if (pc.newpge != 1 && r != m_.s1 && threshold > 0 && same_as_previous(r)) continue;
            pc.newpge = 0;
            if (!flush_held(r - 1, r)) return false;
            // True when flush_held wrote rows; after a note or nothing held, the check already
            // made still counts.
            if (!checked_) {
                if (!check(r)) return false;
                pc.newpge = 0;
            }
            print_row(r);
        }
        // Rows still held here were last checked for row e1, so the first of them needs no new
        // check.
        checked_ = true;
        if (!flush_held(e1_, e1_)) return false;
        totals_lines(totals_only);
    }
    return true;
}

}  // namespace

void write_zero_dimension_message(int32_t lout) {
    kv_output::kv_to_out_1('u', lout,
                           std::string(nl) + std::string(nl) + " This array has a zero dimension and hence contains no data." +
                               std::string(nl));
}

void wr2dmt(const table_matrix& m, printed_layout& layout, std::string& result, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WR2DMT"};
    kv_callinfo::call_frame frame(name);
    const char dtype = m.dtype;
    if (dtype != 'r' && dtype != 'i' && dtype != 'd')
        return stop(std::string("E-Unexpected DTYPE: ") + dtype, termination::internal_error, errmes);
    if (m.d1 < 1 || m.d2 < 1 || m.id1 < 1 || m.id2 < 1 || m.doubledim1 < 1 || m.doubledim2 < 1)
        return stop("E - Array dimensions non positive", termination::ordinary_error, errmes);
    if (m.n1 < 0 || m.n2 < 0) return stop("E - Sub array dimensions non positive", termination::ordinary_error, errmes);
    if (m.s1 < 1 || m.s2 < 1) return stop("E - Start positions non positive", termination::ordinary_error, errmes);
    // Taken in 64 bits so that a large start plus count cannot overflow before the bounds are
    // tested.
    const int64_t e1 = int64_t{m.s1} + m.n1 - 1;
    const int64_t e2 = int64_t{m.s2} + m.n2 - 1;
    // The section must lie within the declared dimensions, and these within the values given.
    auto outside = [&](int64_t dim1, int64_t dim2, std::size_t size) {
        // The values need only reach the last element used: with dim1 = 10 and the section ending
        // at row 3, column 2, 13 are enough. An empty section needs none.
        return e1 > dim1 || e2 > dim2 || (m.n1 > 0 && m.n2 > 0 && static_cast<int64_t>(size) < (e2 - 1) * dim1 + e1);
    };
    if (dtype == 'r' && outside(m.d1, m.d2, m.rarray.size()))
        return stop("E - End positions outside real array bounds", termination::internal_error, errmes);
    if (dtype == 'i' && outside(m.id1, m.id2, m.iarray.size()))
        return stop("E - End positions outside integer array bounds", termination::internal_error, errmes);
    if (dtype == 'd' && outside(m.doubledim1, m.doubledim2, m.doublearray.size())) {
        kv_output::kv_to_out_1('t', 0, "E1=" + std::to_string(e1) + ", E2=" + std::to_string(e2));
        kv_output::kv_to_out_1('t', 0, "DoubleDim1,2 =" + std::to_string(m.doubledim1) + " " +
                                           std::to_string(m.doubledim2));
        return stop("E - End positions outside double prec array bounds", termination::internal_error, errmes);
    }
    const int32_t entry_conten = layout.cntfmt[0];
    // Returns before the formats are corrected, so an empty section leaves the layout as it was.
    if (m.n1 == 0 || m.n2 == 0) return write_zero_dimension_message(layout.lout);

    // The formats, corrected.
    auto& pg = layout.pgefmt;
    pg[0] = std::max(pg[0], 15);
    pg[1] = std::max(pg[1], 40);
    pg[2] = std::max(pg[2], 0);
    if (pg[3] < 0 || pg[3] > 3) pg[3] = 0;
    // Depends on pg[0] having been corrected above.
    pg[4] = std::clamp(pg[4], 0, pg[0]);
    pg[5] = std::max(pg[5], 2);
    int32_t conten = entry_conten < 1 || entry_conten > 5 ? 1 : entry_conten;
    // With one row, column totals would only repeat it, so they are dropped; the next line does
    // the same for row totals of one column. A single value with content 1 goes to 5 and then to
    // 2, no totals.
    if (m.n1 == 1) conten = conten == 1 ? 5 : conten == 4 ? 2 : conten;
    if (m.n2 == 1) conten = conten == 1 ? 4 : conten == 5 ? 2 : conten;
    auto& cf = layout.cntfmt;
    cf[1] = std::max(cf[1], 1);
    cf[2] = std::max(cf[2], 1);
    cf[3] = 1;
    auto& vf = layout.valfmt;
    vf[0] = std::max(vf[0], 3);
    vf[1] = std::max(vf[1], 0);
    if (vf[2] < 1 || vf[2] > 2) vf[2] = 1;
    if (vf[3] < 0) vf[3] = 2;
    if (vf[4] < 0 || vf[4] > 1) vf[4] = 1;
    layout.outfmt[0] = 1;

    table_printer t(m, layout, errmes);
    page_control& pc = t.pc;
    const int32_t new_page_first = pg[3] == 1 || pg[3] == 3 ? 1 : 0;
    // Without a new page first, the table continues on the open page at line pg[4], and that
    // page's footer is still due.
    pc.chkpft = new_page_first == 1 ? 0 : 1;
    pc.curlin = new_page_first == 1 ? 0 : pg[4];
    pc.newpge = new_page_first;
    pc.pgelen = pg[0] - layout.npfoot - layout.nphead - 2;
    pc.minlin = pg[5];
    // The body must hold the matrix heading and the fewest rows kept together.
    if (pc.pgelen < pc.minlin + layout.nmhead) {
        fixed::assign(result, "E-Page length too small");
        return stop("E-Page length too small", termination::ordinary_error, errmes);
    }
    int32_t ff = 12;
    kvbnf1("ff", ff, errmes);
    pc.ffch = static_cast<char>(ff);
    pc.s1 = m.s1;
    pc.e1 = static_cast<int32_t>(e1);
    pc.pgewid = pg[1];
    pc.pgenum = pg[2];
    pc.conten = conten;
    // Turns an index into its printed number: with s1 = 5 and cf[1] = 1 the offset is -4, so row 5
    // prints as 1.
    pc.rowoff = cf[1] - m.s1;
    pc.coloff = cf[2] - m.s2;
    // Eleven characters hold the longest 4-byte integer, -2147483648. Reals get at least six more
    // than their decimals: a width of 8 with 4 decimals becomes 10.
    pc.valwid = dtype == 'i' ? 11 : std::max({vf[0], 6, vf[1] + 6});
    // Copied because chknpg clears it once the full matrix heading is written; later headings skip
    // the first nemhst lines.
    pc.lfpfm = layout.fpfm;
    t.ndec = vf[1];
    t.threshold = vf[3];

    if (t.print_blocks() && (pg[3] == 2 || pg[3] == 3)) {
        // 2 makes chknpg write the footer due and mark the page full without opening another. A
        // table ended at a pause skips this.
        pc.newpge = 2;
        chknpg(pc, layout, errmes);
    }
    // Handed back so that a following table can carry on from this page and line.
    pg[2] = pc.pgenum;
    pg[4] = pc.curlin;
    cf[0] = entry_conten;
}
