// The LU28 analysis: entries checked, sorted by rows and summed where repeated,
// permuted to block triangular form, the diagonal blocks factorised by LU30 and
// the off-diagonal blocks put into the pivotal order.
#include <algorithm>
#include <cmath>
#include <span>

#include "sparselu/column_sort.h"
#include "sparselu/lu28.h"
#include "sparselu/lu28_support.h"

namespace sparselu {

namespace {

using lu28_support::column;
using lu28_support::text_of;

// Turns a matrix given as index pairs and values into its LU factors, in the caller's own arrays.
// Controls are copied to the LU30 and MS23 blocks first, then each argument test can end the call
// with its own negative flag. The sort leaves row starts in iw, the summation turns them into row
// lengths and packed rows, and the block step or its one-block substitute sets idisp, ip and iq,
// which LU30 reads and reorders. Storage and rank figures go back to the shared blocks before the
// LU30 flag is tested.
constexpr std::string_view prefix = " Error return from LU28A because";

void error(const std::string& text) { lu28_support::error_line(prefix, text); }

// Reports every entry with an index outside 1..n; false when there was one.
bool indices_in_range(int32_t n, int32_t nz, one_based<const float> a, one_based<const int32_t> irn,
                      one_based<const int32_t> icn) {
    bool ok = true;
    for (int32_t k = 1; k <= nz; ++k) {
        if (irn(k) >= 1 && irn(k) <= n && icn(k) >= 1 && icn(k) <= n) continue;
        // ok is still true at the first bad entry alone, so the heading comes once.
        if (ok) lu28_support::terminal_line("\\\\n Error return from LU28A because indices found out of range.\\\\n");
        ok = false;
        lu28_support::terminal_line(" Element number " + text_of(k) + " with value " + text_of(a(k)) +
                                    " is out of range with");
        lu28_support::terminal_line("  indices " + text_of(irn(k)) + " and " + text_of(icn(k)) + ".");
    }
    return ok;
}

// Compacts the rows (sorted, starts in row_start) in place, a repeated column of a row
// added to its first entry. lenr(i) receives the distinct entries of row i; seen and
// place are work. Returns the number of distinct entries; themax the largest absolute
// value, sums included; duplicates whether there were any.
int32_t sum_duplicates(int32_t n, int32_t nz, one_based<float> a, one_based<int32_t> icn,
                       one_based<const int32_t> row_start, one_based<int32_t> lenr, one_based<int32_t> seen,
                       one_based<int32_t> place, float& themax, bool& duplicates) {
    themax = 0.0f;
    duplicates = false;
    for (int32_t j = 1; j <= n; ++j) {
        seen(j) = 0;
        place(j) = 0;
    }
    int32_t to = 0;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t row_first = to + 1;
        // row_start has n entries, so the last row ends at nz.
        const int32_t end = i < n ? row_start(i + 1) : nz + 1;
        for (int32_t p = row_start(i); p < end; ++p) {
            const int32_t j = icn(p);
            const float v = a(p);
            themax = std::max(themax, std::fabs(v));
            // Row numbers start at 1 and seen at 0, so seen(j) == i means column j was met in this
            // row, without clearing between rows.
            if (seen(j) == i) {
                // place(j) counts from 1 within the row: with row_first 4 and place 2 the first
                // entry is at 5.
                const int32_t q = row_first + place(j) - 1;
                a(q) += v;
                themax = std::max(themax, std::fabs(a(q)));
                lu28_support::terminal_line("\\\\n Duplicate element in position " + text_of(i) + ", " + text_of(j) +
                                            " with value " + text_of(v) + ".");
                duplicates = true;
                continue;
            }
            seen(j) = i;
            ++to;
            place(j) = to - row_first + 1;
            // to never passes p, so no entry is overwritten before it is read.
            a(to) = v;
            icn(to) = j;
        }
        lenr(i) = to - row_first + 1;
    }
    return to;
}

// Without the block form: one block, the entries at the end of A/ICN.
void single_block(int32_t n, int32_t entries, one_based<float> a, one_based<int32_t> icn, int32_t licn,
                  one_based<int32_t> idisp, one_based<int32_t> ip, one_based<int32_t> iq, one_based<int32_t> lenoff) {
    // Runs from the last entry down because the ranges may overlap: with 5 entries and licn 7,
    // entry 1 goes to 3, which must have moved to 5 before.
    for (int32_t k = entries; k >= 1; --k) {
        a(licn - entries + k) = a(k);
        icn(licn - entries + k) = icn(k);
    }
    idisp(1) = 1;
    idisp(2) = licn - entries + 1;
    for (int32_t i = 1; i <= n; ++i) {
        ip(i) = i;
        iq(i) = i;
    }
    // A negative first length tells lu28dx that there is no off-diagonal part.
    lenoff(1) = -1;
}

}  // namespace

void lu28ax(int32_t n, int32_t nz, one_based<float> a, int32_t licn, one_based<int32_t> irn, int32_t lirn,
            one_based<int32_t> icn, float u, one_based<int32_t> ikeep, one_based<int32_t> iw, one_based<float> w,
            int32_t& iflag, std::string& errmes) {
    lu28_common& b = lu28_blocks();
    b.lu30.tol = b.lu28h.tol;
    b.lu30.abort2 = b.lu28f.abort2;
    b.lu30.abort1 = b.ms23b.abort = b.lu28f.abort1;
    b.ms23b.lp = b.lu30.lp = b.lu28e.lp;
    b.lu30.lbig = b.lu28h.lbig;
    b.lu30.nsrch = b.lu28h.nsrch;
    iflag = 0;
    float threshold = u;

    using lu28_support::right_aligned;
    if (n <= 0) {
        iflag = -8;
        return error("N OUT OF RANGE = " + right_aligned(n, 10));
    }
    if (nz <= 0) {
        iflag = -9;
        return error("NZ NON POSITIVE = " + right_aligned(nz, 10));
    }
    if (licn < nz) {
        iflag = -10;
        return error("LICN TOO SMALL = " + right_aligned(licn, 10));
    }
    if (lirn < nz) {
        iflag = -11;
        return error("LIRN TOO SMALL = " + right_aligned(lirn, 10));
    }
    if (!indices_in_range(n, nz, a, irn, icn)) {
        iflag = -12;
        return;
    }

    const one_based<int32_t> lenr = column(ikeep, n, 1), ip = column(ikeep, n, 2), iq = column(ikeep, n, 3),
                             lenrl = column(ikeep, n, 4), lenoff = column(ikeep, n, 5);
    const one_based<int32_t> idisp(b.idisp.data());
    const auto nz_size = static_cast<size_t>(nz);
    ms20a(n, nz, std::span(a.at(1), nz_size), std::span(icn.at(1), nz_size),
          std::span(iw.at(1), static_cast<size_t>(n)), std::span<const int32_t>(irn.at(1), nz_size), 0);
    float themax = 0.0f;
    bool duplicates = false;
    // ip and iq hold nothing yet and serve as work here; iw must keep the row starts until this is
    // done.
    const int32_t entries = sum_duplicates(n, nz, a, icn, iw, lenr, ip, iq, themax, duplicates);
    b.lu28h.themax = themax;

    if (b.lu28e.lblock) {
        ms23ax(n, icn, a, licn, lenr, idisp, ip, iq, lenoff, column(iw, n, 3), iw, errmes);
        // idisp(1) doubles as the error signal of the block step: -1 is kept as iflag, any other
        // value below 1 becomes -7.
        if (idisp(1) <= 0) {
            iflag = idisp(1) == -1 ? -1 : -7;
            return error("ERROR RETURN FROM MS23A/AD");
        }
    } else {
        single_block(n, entries, a, icn, licn, idisp, ip, iq, lenoff);
    }

    // LU30 only raises big, so it starts from the largest input value.
    if (b.lu28h.lbig) b.lu30_results.big = themax;
    // The row indices are used up by the sort, so irn becomes the column file of LU30.
    iflag = lu30ax(n, icn, a, licn, lenr, lenrl, idisp, ip, iq, irn, lirn, threshold, b.lu30, b.lu30_results,
                   b.mglu28a);
    const lu30_info& info = b.lu30_results;
    // Never below nz, since shorter arrays are refused at entry.
    b.lu28f.minirn = std::max(nz, info.minirn);
    b.lu28f.minicn = std::max(nz, info.minicn);
    b.lu28f.irncp = info.irncp;
    b.lu28f.icncp = info.icncp;
    b.lu28f.irank = info.irank;
    b.lu28h.ndrop = info.ndrop;
    if (b.lu28h.lbig) b.lu28h.big = info.big;
    if (iflag < 0) return error("ERROR RETURN FROM LU30A/AD");

    // Off-diagonal entries lie before idisp(1); at 1 there are none to reorder.
    if (idisp(1) > 1) ms22a(n, icn, a, idisp(1) - 1, lenoff, ip, iq, iw, irn);
    if (b.lu28e.grow) {
        ms24a(n, one_based<const int32_t>(icn.at(idisp(1))), one_based<const float>(a.at(idisp(1))),
              licn - idisp(1) + 1, lenr, lenrl, w);
        w(1) += themax;
        if (n > 1) w(2) = themax;
    }
    // Takes the place of a singularity warning 1 or 2 as well; a failure has returned earlier.
    if (iflag >= 0 && duplicates) iflag = -14;
}

}  // namespace sparselu
