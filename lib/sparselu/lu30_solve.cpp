// The solve with the LU28 factors, block by block: A x = b forward through the
// off-diagonal blocks and each block's L, back through its U; A^T x = b from the
// last block to the first. A singular part is solved as far as it is consistent
// and the largest value discarded is kept.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sparselu/lu28.h"
#include "sparselu/lu28_support.h"

namespace sparselu {

namespace {

// A read-only view used by both solves. The signs of ip and iq are flags (last row of a block,
// singular pivot), so the solves take std::abs before using them as indices.
struct factors {
    int32_t n;
    one_based<const int32_t> icn;
    one_based<const float> a;
    one_based<const int32_t> lenr, lenrl, lenoff, ip, iq;
    bool off_diagonal;  // lenoff(1) >= 0
    bool block_end(int32_t i) const { return i == n || ip(i) < 0; }
};

float solve_direct(const factors& f, int32_t first_factor, one_based<float> x, one_based<float> w) {
    float resid = 0.0f;
    for (int32_t i = 1; i <= f.n; ++i) w(i) = x(std::abs(f.ip(i)));
    int32_t off = 1, row = first_factor, block_first = 1;
    for (int32_t i = 1; i <= f.n; ++i) {
        float wi = w(i);
        if (f.off_diagonal) {
            // The off-diagonal columns belong to earlier blocks. Their w values are already
            // solution values, because each block's back substitution runs before the rows of the
            // next block are read.
            for (int32_t p = off; p < off + f.lenoff(i); ++p) wi -= f.a(p) * w(f.icn(p));
            off += f.lenoff(i);
        }
        // Added, not subtracted, because the stored multipliers already carry the minus sign.
        for (int32_t p = row; p < row + f.lenrl(i); ++p) wi += f.a(p) * w(f.icn(p));
        w(i) = wi;
        row += f.lenr(i);
        if (!f.block_end(i)) continue;
        // The block's U, from its last row up; row_end runs back over the rows' factors.
        for (int32_t k = i, row_end = row; k >= block_first; --k) {
            const int32_t start = row_end - f.lenr(k);
            row_end = start;
            // Without a usable pivot the unknown is set to 0, and what is left of the right-hand
            // side counts towards the residual.
            if (f.iq(k) <= 0) {
                resid = std::max(resid, std::fabs(w(k)));
                w(k) = 0.0f;
                continue;
            }
            const int32_t pivot = start + f.lenrl(k);
            float wk = w(k);
            for (int32_t p = pivot + 1; p < start + f.lenr(k); ++p) wk -= f.a(p) * w(f.icn(p));
            w(k) = wk / f.a(pivot);
        }
        block_first = i + 1;
    }
    for (int32_t i = 1; i <= f.n; ++i) x(std::abs(f.iq(i))) = w(i);
    return resid;
}

float solve_transposed(const factors& f, int32_t first_factor, one_based<float> x, one_based<float> w) {
    float resid = 0.0f;
    for (int32_t i = 1; i <= f.n; ++i) w(i) = x(std::abs(f.iq(i)));
    // Both ends lie one past the last entry once the lengths are summed. The blocks are taken
    // backwards, so row starts are found by subtracting lengths again.
    int32_t factor_end = first_factor, off_end = 1;
    for (int32_t i = 1; i <= f.n; ++i) {
        factor_end += f.lenr(i);
        if (f.off_diagonal) off_end += f.lenoff(i);
    }
    for (int32_t last = f.n; last >= 1;) {
        // The block's first row is found by walking back until the row before it is marked as a
        // block end: with ip signs + - + + and last = 4, first becomes 3.
        int32_t first = last;
        while (first > 1 && f.ip(first - 1) > 0) --first;
        int32_t block_start = factor_end;
        for (int32_t k = first; k <= last; ++k) block_start -= f.lenr(k);
        // U^T forward through the block.
        for (int32_t k = first, start = block_start; k <= last; start += f.lenr(k), ++k) {
            // A zero contributes nothing to later unknowns, and it lets a singular position pass
            // without ending the loop.
            if (w(k) == 0.0f) continue;
            if (f.iq(k) <= 0) {
                // From the first singular position with a nonzero value on, the rest of the block
                // is counted as discarded and zeroed, so the pass through U^T ends here.
                for (int32_t r = k; r <= last; ++r) {
                    resid = std::max(resid, std::fabs(w(r)));
                    w(r) = 0.0f;
                }
                break;
            }
            const int32_t pivot = start + f.lenrl(k);
            const float wk = w(k) / f.a(pivot);
            w(k) = wk;
            // U is stored by rows, so the transposed solve pushes each finished unknown into the
            // later ones instead of collecting from them.
            for (int32_t p = pivot + 1; p < start + f.lenr(k); ++p) w(f.icn(p)) -= f.a(p) * wk;
        }
        // L^T and the off-diagonal blocks, from the block's last row up.
        for (int32_t k = last, end = factor_end; k >= first; --k) {
            const int32_t start = end - f.lenr(k);
            // Later rows have already added their share to w(k), so it is final and can be passed
            // to the earlier rows of the block.
            for (int32_t p = start; p < start + f.lenrl(k); ++p) w(f.icn(p)) += f.a(p) * w(k);
            end = start;
            if (!f.off_diagonal) continue;
            const int32_t off_start = off_end - f.lenoff(k);
            // These contributions go to earlier blocks, which must not be solved before they
            // arrive; hence the order from last block to first.
            for (int32_t p = off_start; p < off_end; ++p) w(f.icn(p)) -= f.a(p) * w(k);
            off_end = off_start;
        }
        factor_end = block_start;
        last = first - 1;
    }
    for (int32_t i = 1; i <= f.n; ++i) x(std::abs(f.ip(i))) = w(i);
    return resid;
}

}  // namespace

void lu30c(int32_t n, one_based<const int32_t> icn, one_based<const float> a, int32_t, one_based<const int32_t> lenr,
           one_based<const int32_t> lenrl, one_based<const int32_t> lenoff, one_based<const int32_t> idisp,
           one_based<const int32_t> ip, one_based<const int32_t> iq, one_based<float> x, one_based<float> w,
           int32_t mtype) {
    // Returns before lenoff(1) is read below, which needs at least one row.
    if (n < 1) {
        lu28_blocks().lu30_resid = 0.0f;
        return;
    }
    const factors f{n, icn, a, lenr, lenrl, lenoff, ip, iq, lenoff(1) >= 0};
    // x holds the right-hand side on entry and the solution on return, w is scratch of length n,
    // and an mtype other than 1 selects the transposed system.
    lu28_blocks().lu30_resid = mtype == 1 ? solve_direct(f, idisp(1), x, w) : solve_transposed(f, idisp(1), x, w);
}

void lu28c(int32_t n, one_based<const float> a, int32_t licn, one_based<const int32_t> icn,
           one_based<const int32_t> ikeep, one_based<float> rhs, one_based<float> w, int32_t mtype) {
    using lu28_support::column;
    lu28_common& b = lu28_blocks();
    // Columns 1 to 5 of ikeep are lenr, ip, iq, lenrl and lenoff, each of length n. idisp comes
    // from the common block, so that block must still describe the factorisation that a and icn
    // hold.
    lu30c(n, icn, a, licn, column(ikeep, n, 1), column(ikeep, n, 4), column(ikeep, n, 5),
          one_based<const int32_t>(b.idisp.data()), column(ikeep, n, 2), column(ikeep, n, 3), rhs, w, mtype);
    b.lu28f.resid = b.lu30_resid;
}

}  // namespace sparselu
