/*
 * Computes logarithmic row and column scaling factors by conjugate gradients on the logarithms of
 * the entries. Both entry points check their sizes, lay a scaling_problem over the caller's
 * arrays, let it sum the logarithms and then solve. One serves m x n matrices and skips unusable
 * entries silently; the other serves square ones, reports nonzero entries out of range and leaves
 * its result code in a shared block. Nothing is copied, so the results and all intermediate values
 * live in the caller's r, c and w.
 */
#include "sparselu/scaling.h"

#include <cmath>

#include "base/kv_output.h"
#include "base/m_str.h"
#include "sparselu/one_based.h"

using sparselu::one_based;

namespace {

// An m x n matrix's entries with its results and the five parts of the work space: counted
// entries per row (rho) and per column (gamma), column logarithms during the iteration
// (theta), their change over two half-iterations (delta) and the rows' average logarithms
// (sigma).
struct scaling_problem {
    int32_t m, n, ne;
    one_based<const float> a;
    one_based<const int32_t> irn, icn;
    one_based<float> r, c;
    one_based<float> rho, gamma, theta, delta, sigma;

    // The five parts lie end to end in w. For m = 2 and n = 3 they start at offsets 0, 2, 5, 8 and
    // 11 and end at 13, which is 2m + 3n; a shorter w would be overrun.
    scaling_problem(int32_t m, int32_t n, int32_t ne, std::span<const float> a, std::span<const int32_t> irn,
                    std::span<const int32_t> icn, std::span<float> r, std::span<float> c, std::span<float> w)
        : m(m), n(n), ne(ne), a(a), irn(irn), icn(icn), r(r), c(c), rho(w.subspan(0, m)), gamma(w.subspan(m, n)),
          theta(w.subspan(m + n, n)), delta(w.subspan(m + 2 * n, n)), sigma(w.subspan(m + 3 * n, m)) {}

    bool counted(int32_t k) const {
        // Zeros must be left out because their logarithm is minus infinity; the index tests guard
        // the writes to the row and column arrays.
        return a(k) != 0.0f && irn(k) >= 1 && irn(k) <= m && icn(k) >= 1 && icn(k) <= n;
    }
    // r(i) += c(j) or similar, for every counted entry.
    template <class F>
    void each_counted(F&& f) const {
        for (int32_t k = 1; k <= ne; ++k)
            if (counted(k)) f(irn(k), icn(k));
    }

    // Clears the results and counts, then adds up each row's and column's counted entries
    // and the logarithms of their magnitudes.
    void sum_logarithms() const {
        // sigma is not cleared, as solve assigns it before reading it.
        for (int32_t i = 1; i <= m; ++i) r(i) = rho(i) = 0.0f;
        for (int32_t j = 1; j <= n; ++j) c(j) = gamma(j) = theta(j) = delta(j) = 0.0f;
        for (int32_t k = 1; k <= ne; ++k) {
            if (!counted(k)) continue;
            const float u = std::log(std::fabs(a(k)));
            rho(irn(k)) += 1.0f;
            gamma(icn(k)) += 1.0f;
            r(irn(k)) += u;
            theta(icn(k)) += u;
        }
    }

    // The least-squares problem solved by conjugate gradients, each half-iteration one pass
    // over the entries and one over the rows or the columns; at most 100 iterations.
    void solve() const {
        for (int32_t i = 1; i <= m; ++i) {
            // A row without counted entries has sum 0; a count of 1 avoids 0/0 and leaves its mean
            // at 0. Columns are treated alike.
            if (rho(i) == 0.0f) rho(i) = 1.0f;
            r(i) = r(i) / rho(i);
            sigma(i) = r(i);
        }
        for (int32_t j = 1; j <= n; ++j) {
            if (gamma(j) == 0.0f) gamma(j) = 1.0f;
            theta(j) = theta(j) / gamma(j);
        }
        // The stopping level grows with ne, which includes entries that are not counted. It is
        // above 0 because both callers stop at ne < 1.
        const float sm = 0.1f * static_cast<float>(ne);
        each_counted([&](int32_t i, int32_t j) { r(i) = r(i) - theta(j) / rho(i); });
        float e = 0.0f, q = 1.0f, s = 0.0f;
        for (int32_t i = 1; i <= m; ++i) s = s + rho(i) * (r(i) * r(i));

        bool rows_scaled = false;  // the last half-iteration left r as its step 7 wants it
        // When the start is already good enough, the closing lines turn r into about 0 and c into
        // the negated column means. One row with logarithms 1 and 3 has r = 2 - 0.5 - 1.5 = 0, so
        // s = 0 and c becomes -1 and -3.
        if (s > sm) {
            float em = 0.0f;
            for (int32_t iteration = 1; iteration <= 100; ++iteration) {
                each_counted([&](int32_t i, int32_t j) { c(j) = c(j) + r(i); });
                float s1 = s;
                s = 0.0f;
                for (int32_t j = 1; j <= n; ++j) {
                    const float v = -c(j) / q;
                    c(j) = v / gamma(j);
                    s = s + v * c(j);
                }
                float e1 = e;
                // s1 is never 0: the loop is entered, and each half-iteration left, only with s
                // above sm.
                e = q * s / s1;
                q = 1.0f - e;
                // At convergence e = 0 clears r, so the closing lines build it from theta and
                // sigma alone.
                if (s <= sm) e = 0.0f;
                // Multiplying by the count undoes the earlier division, so the next pass over the
                // entries adds its sums on top of e times the old ones.
                for (int32_t i = 1; i <= m; ++i) r(i) = r(i) * e * rho(i);
                if (s <= sm) {
                    rows_scaled = true;
                    break;
                }
                em = e * e1;

                each_counted([&](int32_t i, int32_t j) { r(i) = r(i) + c(j); });
                s1 = s;
                s = 0.0f;
                for (int32_t i = 1; i <= m; ++i) {
                    const float v = -r(i) / q;
                    r(i) = v / rho(i);
                    s = s + v * r(i);
                }
                e1 = e;
                e = q * s / s1;
                const float q1 = q;
                q = 1.0f - e;
                if (s <= sm) q = 1.0f;
                const float qm = q * q1;
                for (int32_t j = 1; j <= n; ++j) {
                    delta(j) = (em * delta(j) + c(j)) / qm;
                    theta(j) = theta(j) + delta(j);
                }
                if (s <= sm) break;
                for (int32_t j = 1; j <= n; ++j) c(j) = c(j) * e * gamma(j);
            }
        }
        // Back from a per-entry value to a row sum, so that the theta of each entry can be added
        // before the common division by rho.
        if (!rows_scaled)
            for (int32_t i = 1; i <= m; ++i) r(i) = r(i) * rho(i);
        each_counted([&](int32_t i, int32_t j) { r(i) = r(i) + theta(j); });
        for (int32_t i = 1; i <= m; ++i) r(i) = r(i) / rho(i) - sigma(i);
        for (int32_t j = 1; j <= n; ++j) c(j) = -theta(j);
    }
};

}  // namespace

void ms29a(int32_t m, int32_t n, int32_t ne, std::span<const float> a, std::span<const int32_t> irn,
           std::span<const int32_t> icn, std::span<float> r, std::span<float> c, std::span<float> w,
           std::ostream* lp, int32_t& ifail) {
    ifail = 0;
    if (m < 1 || n < 1) {
        // The dimensions are tested first, so -1 wins when ne is bad as well.
        ifail = -1;
    } else if (ne <= 0) {
        ifail = -2;
    }
    if (ifail < 0) {
        if (lp != nullptr) {
            *lp << "\n **** Error return from MS29A ****\n IFAIL =" << m_str::str_from_int(ifail, "I3").chars()
                << '\n';
        }
        return;
    }
    const scaling_problem problem(m, n, ne, a, irn, icn, r, c, w);
    problem.sum_logarithms();
    problem.solve();
}

void bdms19() { ms19b::vars().lp = 6; }

void ms19ax(int32_t n, int32_t na, std::span<const float> a, std::span<const int32_t> irn,
            std::span<const int32_t> icn, std::span<float> r, std::span<float> c, std::span<float> w,
            std::string& /*errmes*/) {
    int32_t& ifail = ms19b::vars().ifail;
    ifail = 0;
    const auto error_return = [&] {
        kv_output::kv_to_out('t', 0, "\\\\n Error return ", m_str::str_from_int(ifail), " from MS19.");
    };
    if (n < 1) {
        ifail = 1;
        return error_return();
    }
    const scaling_problem problem(n, n, na, a, irn, icn, r, c, w);
    // The loop goes on after a bad entry so that each one is reported; zeros are passed over
    // whatever their indices.
    for (int32_t k = 1; k <= na; ++k) {
        if (a[k - 1] == 0.0f) continue;
        const int32_t i = irn[k - 1], j = icn[k - 1];
        if (i >= 1 && i <= n && j >= 1 && j <= n) continue;
        kv_output::kv_to_out('t', 0, " MS19 ERROR. ELEMENT", m_str::str_from_int(k, "I5"), " IS IN ROW",
                             m_str::str_from_int(i, "I5"), " AND COL", m_str::str_from_int(j, "I5"));
        ifail = 3;
    }
    // This runs before the error return, so after code 3 r holds plain row sums of logarithms and
    // c zeros.
    problem.sum_logarithms();
    if (ifail == 3) return error_return();
    // Without entries r and c stay at the zeros just set, which means factors of 1, and the result
    // code stays 0.
    if (na < 1) return;
    problem.solve();
}
