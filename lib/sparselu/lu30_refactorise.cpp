// Refactorisation with the pivots of an earlier LU30 factorisation: row by row in
// pivotal order through one dense work row, the stability of each pivot checked,
// and the rows found singular by the analysis required to stay singular.
#include <algorithm>
#include <cmath>

#include "sparselu/lu28.h"
#include "sparselu/lu28_support.h"

namespace sparselu {

namespace {

// Eliminates row i's L part with the earlier rows (the whole row through w).
void eliminate(int32_t i, one_based<const int32_t> icn, one_based<float> a, one_based<const int32_t> lenr,
               one_based<const int32_t> lenrl, one_based<const int32_t> start, one_based<float> w, bool lbig,
               float& big) {
    const int32_t first = start(i), end = start(i) + lenr(i);
    // w must be zero on entry outside these columns. The gather at the end clears just the columns
    // in row i's own pattern, so that pattern has to include every column the updates reach, or a
    // leftover value would enter a later row.
    for (int32_t p = first; p < end; ++p) w(icn(p)) = a(p);
    for (int32_t p = first; p < first + lenrl(i); ++p) {
        const int32_t j = icn(p);
        const int32_t pivot = start(j) + lenrl(j);
        // Column j of the L part is eliminated with row j, whose factors are already final. The
        // multiplier is kept negated: w(j) = 6 over a pivot of 2 gives -3, and the update then
        // adds -3 times the rest of row j.
        const float au = -w(j) / a(pivot);
        w(j) = au;
        if (lbig) big = std::max(big, std::fabs(au));
        for (int32_t q = pivot + 1; q < start(j) + lenr(j); ++q) {
            const int32_t c = icn(q);
            w(c) += au * a(q);
            if (lbig) big = std::max(big, std::fabs(w(c)));
        }
    }
    for (int32_t p = first; p < end; ++p) {
        a(p) = w(icn(p));
        w(icn(p)) = 0.0f;
    }
}

}  // namespace

void lu30bx(int32_t n, one_based<const int32_t> icn, one_based<float> a, int32_t, one_based<const int32_t> lenr,
            one_based<const int32_t> lenrl, one_based<const int32_t> idisp, one_based<const int32_t> ip,
            one_based<const int32_t> iq, one_based<float> w, one_based<int32_t> iw, int32_t& iflag, std::string&) {
    lu28_common& b = lu28_blocks();
    const float eps = b.lu30g.eps;
    const bool lbig = b.lu30.lbig;
    float& big = b.lu30_results.big;
    float& rmin = b.lu30g.rmin;
    // Starting at eps means that just the ratios below eps are recorded, and iflag ends as the row
    // with the smallest of them.
    rmin = eps;
    iflag = 0;
    for (int32_t i = 1; i <= n; ++i) w(i) = 0.0f;
    iw(1) = idisp(1);
    for (int32_t i = 1; i < n; ++i) iw(i + 1) = iw(i) + lenr(i);

    int32_t singular_first = 0;  // first row of the current block's run of singular pivots
    for (int32_t i = 1; i <= n; ++i) {
        if (lenrl(i) > 0) eliminate(i, icn, a, lenr, lenrl, iw, w, lbig, big);
        const int32_t pivot = iw(i) + lenrl(i);
        const int32_t end = iw(i) + lenr(i);
        const bool has_pivot = lenr(i) > lenrl(i);
        bool reusable = true;
        if (iq(i) > 0) {
            reusable = has_pivot && a(pivot) != 0.0f;
            if (reusable && eps <= 1.0f) {
                float largest = 0.0f;
                // The maximum includes the pivot itself, so the divisor is nonzero and the ratio
                // at most 1: a pivot of 0.5 beside an entry of 4 gives 0.125.
                for (int32_t p = pivot; p < end; ++p) largest = std::max(largest, std::fabs(a(p)));
                const float stab = std::fabs(a(pivot)) / largest;
                if (stab < rmin) {
                    rmin = stab;
                    iflag = i;
                }
            }
        } else {
            if (singular_first == 0) singular_first = i;
            // Entries left of the singular run may be nonzero; from the run's first column on, the
            // eliminated row has to be zero for the old pivots to fit.
            for (int32_t p = iw(i); p < end; ++p)
                if (icn(p) >= singular_first && a(p) != 0.0f) reusable = false;
            // Later rows of the block may divide by this pivot in eliminate, so it stays 1 until
            // the block ends, where the loop over k puts 0 back.
            if (has_pivot) a(pivot) = 1.0f;
        }
        if (!reusable) {
            // At this return the rows before i already hold new factors, while the rows after i
            // still hold their input values.
            iflag = -i;
            lu28_support::terminal_line("\\\\n (Cannot reuse pivots - singularity detected by LU30B in row " +
                                        lu28_support::text_of(i) + ".)");
            return;
        }
        if (singular_first == 0 || !(i == n || ip(i) < 0)) continue;
        for (int32_t k = singular_first; k <= i; ++k)
            if (iq(k) <= 0 && lenr(k) > lenrl(k)) a(iw(k) + lenrl(k)) = 0.0f;
        singular_first = 0;
    }
}

}  // namespace sparselu
