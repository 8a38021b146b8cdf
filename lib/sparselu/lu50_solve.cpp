// The sparse part is applied column by column as the factorisation packed it; the dense
// block is gathered into W, solved in place and scattered back.
#include "sparselu/lu50_solve.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "sparselu/blas.h"
#include "sparselu/lu50_listing.h"
#include "sparselu/lu_messages.h"
#include "sparselu/one_based.h"

namespace {

using sparselu::one_based;
using sparselu::one_based_matrix;

bool nonzero(float v) { return !(v == 0.0f); }  // a NaN counts as non-zero

// The trace of one column through the non-transposed solve (debug switch 24).
struct column_trace {
    // Switch and column position are read once, when the trace is built, so x0impdr must be set
    // before lu50c is called.
    bool on = mgdebg::is_on(24);
    int32_t r = x0impdr::vars().x0impdrelcolno;

    static m_str::str num(int32_t i) { return m_str::str_from_int(i); }
    static m_str::str num(float v) { return m_str::str_from_re(v); }

    // This hook is keyed by step number, forward by the row being updated and backward by the
    // solution component; all three compare with the same r.
    void pivot(int32_t i, int32_t ia1, int32_t row, float xi, float fact, float w) const {
        if (!on || i != r) return;
        kv_output::kv_to_out('t', 0, "LU50C. Case 0. When I=X0ImpDRelColNo, IA1=", num(ia1), ", IRNF(IA1)=", num(row),
                             ", X(I)=", num(xi), ", FACT(IA1)=", num(fact));
        kv_output::kv_to_out('t', 0, "LU50C. Case 0. When I=X0ImpDRelColNo, IA1=", num(ia1), ", IRNF(IA1)=", num(row),
                             ", W(IRNF(IA1))=", num(w));
    }
    void forward(int32_t row, int32_t i, int32_t ii, float fact, float xi, float now, float was) const {
        if (!on || row != r) return;
        kv_output::kv_to_out('t', 0, "LU50C. Case 1. I=", num(i), ", II=", num(ii), ", FACT(II)=", num(fact),
                             ", X(I)=", num(xi));
        kv_output::kv_to_out('t', 0, "LU50C. Case 1. I=", num(i), ", II=", num(ii), ", W(X0ImpDRelColNo)=", num(now),
                             ", was ", num(was));
    }
    void backward(const char* which, int32_t row, int32_t ii, int32_t j, float fact, float prod, float now,
                  float was) const {
        if (!on || row != r) return;
        kv_output::kv_to_out('t', 0, which, num(ii), ", FACT(II)=", num(fact), ", PROD=", num(prod));
        kv_output::kv_to_out('t', 0, which, num(ii), ", J=", num(j), ", X(X0ImpDRelColNo)=", num(now), ", was ",
                             num(was));
    }
    void large_values(int32_t n, const one_based<float>& x) const {
        if (!on) return;
        for (int32_t i = 1; i <= n; ++i)
            if (std::abs(x(i)) > 1.0e6f)
                kv_output::kv_to_out('t', 0, "LU50C. Large value. I=", num(i), ", X(I)=", num(x(i)));
    }
};

}  // namespace

// Without trans the order is L forwards, dense block, U backwards, then the column permutation.
// With trans the pieces come in reverse: permutation, U forwards, dense block, L backwards. W
// holds the right-hand side by row in the first case and by step position in the second.
void lu50c(int32_t m, int32_t n, const int32_t* icntl_first, const int32_t* iq_first, int32_t np, bool trans,
           int32_t /*lfact*/, const float* fact_first, const int32_t* irnf_first, const int32_t* iptrl_first,
           const int32_t* iptru_first, const float* b_first, float* x_first, float* w_first, int32_t* info) {
    const one_based<const int32_t> ICNTL(icntl_first), IQ(iq_first), IRNF(irnf_first), IPTRL(iptrl_first),
        IPTRU(iptru_first);
    const one_based<const float> FACT(fact_first), B(b_first);
    const one_based<float> X(x_first), W(w_first);
    if (m < 1 || n < 1) {
        info[0] = -1;
        if (ICNTL(3) >= 1)
            lu_messages::write(ICNTL(1), "(/A/2(A,I8))", {" **** Error return from LU50C ****", " M =", m, " N =", n});
        return;
    }
    const int32_t nf = n - np;
    const int32_t mf = IRNF(2);
    const int32_t if1 = IPTRL(n) + 1;
    lu50c_entry_listing(icntl_first, m, {n, np, fact_first, irnf_first, iptrl_first, iptru_first}, trans, b_first);

    if (!trans) {
        const column_trace trace;
        for (int32_t i = 1; i <= m; ++i) W(i) = B(i);
        for (int32_t i = 1; i <= np; ++i) {
            const int32_t ia1 = IPTRU(i) + 1;
            // A step without pivot leaves X(i) unset here; the backward pass gives it its zero.
            if (ia1 > IPTRL(i)) continue;
            // FACT(ia1) is the reciprocal pivot while the other L values are undivided, so prod
            // serves as result and multiplier. With pivot 4 stored as 0.25 and W = 8, prod is 2,
            // and an L value of 3 takes 6 from its row.
            const float prod = W(IRNF(ia1)) * FACT(ia1);
            X(i) = prod;
            trace.pivot(i, ia1, IRNF(ia1), X(i), FACT(ia1), W(IRNF(ia1)));
            if (!nonzero(prod)) continue;
            for (int32_t ii = ia1 + 1; ii <= IPTRL(i); ++ii) {
                const float was = W(IRNF(ii));
                W(IRNF(ii)) = W(IRNF(ii)) - FACT(ii) * prod;
                trace.forward(IRNF(ii), i, ii, FACT(ii), X(i), W(IRNF(ii)), was);
            }
        }
        if (mf == 0) {
            // No equation is left for the trailing columns, but the U pass reads their X, so it
            // must be defined.
            for (int32_t j = np + 1; j <= n; ++j) X(j) = 0.0f;
        } else if (nf >= 1) {
            // The gather is safe in place because the row numbers increase, so none is below its
            // index i. Rows 2, 5 give W(1) = W(2), then W(2) = W(5).
            for (int32_t i = 1; i <= mf; ++i) W(i) = W(IRNF(if1 + i - 1));
            lu50h(false, mf, nf, FACT.at(if1), mf, IRNF.at(if1 + mf), W.at(1), ICNTL(5));
            for (int32_t i = 1; i <= nf; ++i) X(np + i) = W(i);
        }
        // U values are stored negated and divided by the earlier pivot, so the update adds. It
        // reads IPTRL(j - 1) and needs j >= 2.
        auto apply_u = [&](int32_t j, const char* which) {
            const float prod = X(j);
            for (int32_t ii = IPTRL(j - 1) + 1; ii <= IPTRU(j); ++ii) {
                const float was = X(IRNF(ii));
                X(IRNF(ii)) = X(IRNF(ii)) + FACT(ii) * prod;
                trace.backward(which, IRNF(ii), ii, j, FACT(ii), prod, X(IRNF(ii)), was);
            }
        };
        // U entries point to earlier steps, so going downwards X(j) is complete before it is used.
        // The trailing columns have their values from the dense block and must not go through the
        // pivot test of the next loop.
        for (int32_t j = n; j >= std::max(np + 1, 2); --j) apply_u(j, "LU50C. Case 2. II=");
        for (int32_t j = np; j >= 2; --j) {
            if (IPTRU(j) >= IPTRL(j))
                X(j) = 0.0f;
            else
                apply_u(j, "LU50C. Case 3. II=");
        }
        // Step 1 has no U part and is outside the loop, but it may still lack a pivot.
        if (np >= 1 && IPTRU(1) >= IPTRL(1)) X(1) = 0.0f;
        if (IQ(1) > 0) {
            // X is still in pivot order, and scattering it in place would overwrite unread values.
            // IQ = 3, 1, 2 sends positions 1, 2, 3 to components 3, 1, 2.
            for (int32_t i = 1; i <= n; ++i) W(i) = X(i);
            for (int32_t i = 1; i <= n; ++i) X(IQ(i)) = W(i);
        }
        lu50c_exit_listing(icntl_first, x_first, n);
        trace.large_values(n, X);
        return;
    }

    for (int32_t i = 1; i <= n; ++i) W(i) = IQ(1) > 0 ? B(IQ(i)) : B(i);
    for (int32_t i = 1; i <= m; ++i) X(i) = 0.0f;
    // Ascending order makes W of every earlier step final before it is read. The division by step
    // i's own pivot waits until the L pass.
    for (int32_t i = 2; i <= n; ++i) {
        float sum = 0.0f;
        for (int32_t ii = IPTRL(i - 1) + 1; ii <= IPTRU(i); ++ii) sum = sum + FACT(ii) * W(IRNF(ii));
        W(i) = W(i) + sum;
    }
    if (nf >= 1) {
        for (int32_t i = 1; i <= nf; ++i) X(i) = W(np + i);
        if (mf > 0) lu50h(true, mf, nf, FACT.at(if1), mf, IRNF.at(if1 + mf), X.at(1), ICNTL(5));
    } else if (mf > 0) {
        for (int32_t i = 1; i <= mf; ++i) X(i) = 0.0f;
    }
    // Here the scatter runs downwards, as the target j is never below i: rows 2, 5 give X(5) =
    // X(2), then X(2) = X(1). Upwards, X(2) would be lost first.
    for (int32_t i = mf; i >= 1; --i) {
        const int32_t j = IRNF(if1 + i - 1);
        if (j != i) X(j) = X(i);
    }
    // The other rows in a step's L part are pivot rows of later steps or rows of the dense block,
    // so going downwards their X is already final.
    for (int32_t i = np; i >= 1; --i) {
        const int32_t ia1 = IPTRU(i) + 1;
        const int32_t ia2 = IPTRL(i);
        if (ia2 < ia1) continue;
        float prod = 0.0f;
        for (int32_t ii = ia1 + 1; ii <= ia2; ++ii) prod = prod + FACT(ii) * X(IRNF(ii));
        X(IRNF(ia1)) = (W(i) - prod) * FACT(ia1);
    }
    lu50c_exit_listing(icntl_first, x_first, m);
}

// Unit L lies below the diagonal of A and U on and above it, both of order rank. The transposed
// branch applies the same interchanges and triangles in the opposite order.
void lu50h(bool trans, int32_t m, int32_t n, const float* a_first, int32_t lda, const int32_t* ipiv_first,
           float* b_first, int32_t icntl5) {
    const one_based_matrix<const float> A(a_first, lda);
    const one_based<const int32_t> IPIV(ipiv_first);
    const one_based<float> B(b_first);
    int32_t rank = 0;
    // Positive entries of IPIV are row interchanges, and the last of them gives the rank; later
    // entries hold negated column interchanges. IPIV = 2, 2, -1 with m = n = 3 means rank 2 and
    // columns 3 and 1 exchanged.
    for (int32_t k = std::min(m, n); k >= 1; --k)
        if (IPIV(k) > 0) {
            rank = k;
            break;
        }
    const bool level2 = icntl5 > 0 && rank > 0;
    if (!trans) {
        for (int32_t i = 1; i <= rank; ++i) std::swap(B(i), B(IPIV(i)));
        if (level2) {
            blas::strsv("L", "NoTrans", "Unit", rank, A.at(1, 1), lda, B.at(1), 1);
            blas::strsv("U", "NoTrans", "NonUnit", rank, A.at(1, 1), lda, B.at(1), 1);
        } else {
            for (int32_t k = 1; k <= rank - 1; ++k)
                if (nonzero(B(k))) blas::saxpy(rank - k, -B(k), A.at(k + 1, k), 1, B.at(k + 1), 1);
            for (int32_t k = rank; k >= 2; --k)
                if (nonzero(B(k))) {
                    B(k) = B(k) / A(k, k);
                    blas::saxpy(k - 1, -B(k), A.at(1, k), 1, B.at(1), 1);
                }
            // B(1) has no rows above it to update, so it only needs its division; with rank 0
            // there is no pivot to divide by.
            if (rank > 0) B(1) = B(1) / A(1, 1);
        }
        // Zeroing must come before the column interchanges, which then carry the zeros to the
        // rejected columns. With IPIV(3) = -1 the zero ends in component 1 and the value solved
        // there moves to 3.
        for (int32_t i = rank + 1; i <= n; ++i) B(i) = 0.0f;
        for (int32_t i = rank + 1; i <= n; ++i) std::swap(B(i), B(-IPIV(i)));
        return;
    }
    // Column interchanges run downwards here and upwards in the other branch, because each undoes
    // the other's sequence.
    for (int32_t i = n; i >= rank + 1; --i) std::swap(B(i), B(-IPIV(i)));
    if (level2) {
        blas::strsv("U", "Trans", "NonUnit", rank, A.at(1, 1), lda, B.at(1), 1);
        blas::strsv("L", "Trans", "Unit", rank, A.at(1, 1), lda, B.at(1), 1);
    } else {
        if (rank > 0) B(1) = B(1) / A(1, 1);
        for (int32_t i = 2; i <= rank; ++i) B(i) = (B(i) - blas::sdot(i - 1, A.at(1, i), 1, B.at(1), 1)) / A(i, i);
        // L has a unit diagonal, so nothing is divided and B(rank) is already final.
        for (int32_t i = rank - 1; i >= 1; --i) B(i) = B(i) - blas::sdot(rank - i, A.at(i + 1, i), 1, B.at(i + 1), 1);
    }
    // Rows beyond the rank get zero before the row interchanges, taken last to first, move them to
    // their places.
    for (int32_t i = rank + 1; i <= m; ++i) B(i) = 0.0f;
    for (int32_t i = rank; i >= 1; --i) std::swap(B(i), B(IPIV(i)));
}
