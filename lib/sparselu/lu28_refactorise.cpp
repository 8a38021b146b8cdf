// The LU28 refactorisation: the new values put in place of the old ones in the
// stored pattern (chained through the input positions, so no extra storage),
// then the factors recomputed with the old pivots.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sparselu/lu28.h"
#include "sparselu/lu28_support.h"

namespace sparselu {

namespace {

using lu28_support::column;
using lu28_support::text_of;

// The position of pivotal column c in the p .. p+length-1 of icn (by absolute value), 0
// when it is not there.
int32_t linear_search(one_based<const int32_t> icn, int32_t p, int32_t length, int32_t c) {
    // Off-diagonal rows and U parts are searched from end to end, as no column order is relied on
    // there; a length of 0 finds nothing.
    for (int32_t q = p; q < p + length; ++q)
        if (std::abs(icn(q)) == c) return q;
    return 0;
}

// The same in an L part, whose columns increase.
int32_t binary_search(one_based<const int32_t> icn, int32_t p, int32_t length, int32_t c) {
    int32_t low = p, high = p + length - 1;
    while (low <= high) {
        const int32_t mid = low + (high - low) / 2;
        const int32_t at = std::abs(icn(mid));
        if (at == c) return mid;
        if (at < c)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return 0;
}

constexpr std::string_view bx_prefix = " Error return from LU28B because";

}  // namespace

// Each new value goes to the position its indices map to, and a value still waiting there is
// lifted out and placed next. A negative icn(p) means that position p holds its new value. iw1
// takes n by 3 work entries, iw n by 2. On return w1 is the largest absolute value stored, and
// iflag is negative after an error, n + 1 when a position was given twice and otherwise unchanged.
void lu28dx(int32_t n, one_based<float> a, int32_t, one_based<const int32_t> ivect, one_based<const int32_t> jvect,
            int32_t nz, one_based<int32_t> icn, one_based<const int32_t> lenr, one_based<const int32_t> lenrl,
            one_based<const int32_t> lenoff, one_based<const int32_t> ip, one_based<const int32_t> iq,
            one_based<int32_t> iw1, one_based<int32_t> iw, float& w1, int32_t& iflag, std::string&) {
    const one_based<int32_t> new_row = column(iw1, n, 1), new_column = column(iw1, n, 2), block = column(iw1, n, 3);
    const one_based<int32_t> off_start = column(iw, n, 1), factor_start = column(iw, n, 2);
    const int32_t* idisp = lu28_blocks().idisp.data();
    const bool off_diagonal = lenoff(1) >= 0;
    for (int32_t i = 1, b = 1; i <= n; ++i) {
        // Inverts the permutations; the signs mark block ends and singular positions. With ip = 2,
        // -3, 1 row 3 becomes row 2 and the blocks are 1, 1, 2.
        new_row(std::abs(ip(i))) = i;
        new_column(std::abs(iq(i))) = i;
        block(i) = b;
        if (ip(i) < 0) ++b;
    }
    off_start(1) = 1;
    factor_start(1) = idisp[0];
    for (int32_t i = 1; i < n; ++i) {
        off_start(i + 1) = off_start(i) + (off_diagonal ? lenoff(i) : 0);
        factor_start(i + 1) = factor_start(i) + lenr(i);
    }

    const int32_t filled_end = idisp[1];
    for (int32_t k = 1; k <= nz && iflag >= 0; ++k) {
        // Input k was already carried off when its slot was filled.
        if (k <= filled_end && icn(k) < 0) continue;
        float e = a(k);
        int32_t i = ivect(k), j = jvect(k);
        for (;;) {
            if (i < 1 || i > n || j < 1 || j > n) {
                lu28_support::terminal_line("\\\\n Element " + text_of(k) + " with value " + text_of(a(k)) + " has");
                lu28_support::terminal_line("  indices " + text_of(i) + ", " + text_of(j) +
                                            " which are out of range.");
                iflag = -12;
                break;
            }
            const int32_t r = new_row(i), c = new_column(j);
            // Rows may reach back into the columns of earlier blocks but not forward to later
            // ones.
            if (block(r) < block(c)) {
                lu28_support::terminal_line("\\\\n (Is nonzero " + text_of(i) + ", " + text_of(j) +
                                            " in zero off-diagonal block.)");
                iflag = -13;
                break;
            }
            // Within a block, column 3 of row 5 is in L and columns from 5 on are in U, the pivot
            // first.
            int32_t p = 0;
            if (block(r) > block(c))
                p = linear_search(icn, off_start(r), lenoff(r), c);
            else if (c < r)
                p = binary_search(icn, factor_start(r), lenrl(r), c);
            else
                p = linear_search(icn, factor_start(r) + lenrl(r), lenr(r) - lenrl(r), c);
            if (p == 0) {
                lu28_support::terminal_line("\\\\n (Element " + text_of(i) + ", " + text_of(j) +
                                            " was not in L/U pattern.)");
                iflag = -13;
                break;
            }
            // The position already has its new value, so this one is added and the chain ends,
            // nothing being displaced.
            if (icn(p) < 0) {
                a(p) += e;
                iflag = n + 1;
                break;
            }
            icn(p) = -icn(p);
            // At p <= k the input has been taken and beyond nz there was none, so nothing is
            // displaced. With nz = 4, input 1 may go to 3, input 3 to 2 and input 2 to 1, which
            // ends the chain; k = 2 and 3 are then skipped.
            if (p <= k || p > nz) {
                a(p) = e;
                break;
            }
            std::swap(a(p), e);
            i = ivect(p);
            j = jvect(p);
        }
    }

    w1 = 0.0f;
    // Also run after an error, so the signs of the pattern are restored. Positions without a new
    // value are fill-in or entries left out, and start from zero.
    for (int32_t p = 1; p <= filled_end; ++p) {
        if (icn(p) < 0) {
            icn(p) = -icn(p);
            w1 = std::max(w1, std::fabs(a(p)));
        } else {
            a(p) = 0.0f;
        }
    }
}

void lu28bx(int32_t n, int32_t nz, one_based<float> a, int32_t licn, one_based<const int32_t> ivect,
            one_based<const int32_t> jvect, one_based<int32_t> icn, one_based<int32_t> ikeep, one_based<int32_t> iw,
            one_based<float> w, int32_t& iflag, std::string& errmes) {
    lu28_common& b = lu28_blocks();
    // A dropped entry has no slot in the pattern, so new values could not be placed reliably.
    if (b.lu28h.ndrop != 0) {
        iflag = -15;
        lu28_support::terminal_line("\\\\n Error return from LU28B with IFLAG " + text_of(iflag) + ".\\\\n " +
                                    text_of(b.lu28h.ndrop) + " entries dropped from structure by LU28A.");
        return;
    }
    iflag = 0;
    b.lu30g.eps = b.lu28f.eps;
    using lu28_support::right_aligned;
    const auto error = [&](int32_t flag, const std::string& text) {
        iflag = flag;
        lu28_support::error_line(bx_prefix, text);
    };
    if (n <= 0) return error(-11, "N OUT OF RANGE = " + right_aligned(n, 10));
    if (nz <= 0) return error(-10, "NZ NON POSITIVE = " + right_aligned(nz, 10));
    if (licn < nz) return error(-9, "LICN TOO SMALL = " + right_aligned(licn, 10));

    const one_based<const int32_t> lenr = column(ikeep, n, 1), ip = column(ikeep, n, 2), iq = column(ikeep, n, 3),
                                   lenrl = column(ikeep, n, 4), lenoff = column(ikeep, n, 5);
    // Columns 3 to 5 of iw take the inverse permutations and block numbers, columns 1 and 2 the
    // starts, so iw needs 5 * n entries.
    lu28dx(n, a, licn, ivect, jvect, nz, icn, lenr, lenrl, lenoff, ip, iq, column(iw, n, 3), iw, w(1), iflag, errmes);
    b.lu28h.themax = w(1);
    if (b.lu28h.lbig) b.lu30_results.big = b.lu28h.themax;
    if (iflag < 0) return;
    // Kept here because iflag goes on to lu30bx.
    const bool duplicates = iflag == n + 1;

    const one_based<const int32_t> idisp(b.idisp.data());
    b.lu30.lp = b.lu28e.mp;
    lu30bx(n, icn, a, licn, lenr, lenrl, idisp, ip, iq, w, iw, iflag, errmes);
    b.lu28f.rmin = b.lu30g.rmin;
    if (iflag < 0) return error(-2, "ERROR RETURN FROM LU30B/BD");

    const float themax = b.lu28h.themax;
    if (b.lu28e.grow) {
        ms24a(n, one_based<const int32_t>(icn.at(idisp(1))), one_based<const float>(a.at(idisp(1))),
              licn - idisp(1) + 1, lenr, lenrl, w);
        w(1) += themax;
        if (n > 1) w(2) = themax;
    }
    if (duplicates && iflag >= 0) iflag = -14;
}

}  // namespace sparselu
