// The three dense kernels share the frame of a step: K is the next pivot position, J counts
// the decided columns; the undecided ones stand at K+1..N-J+K and the rejected ones after.
#include "sparselu/dense_kernels.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "base/clock.h"
#include "sparselu/blas.h"
#include "sparselu/one_based.h"

namespace {

using sparselu::one_based;
using sparselu::one_based_matrix;

struct frame {
    int32_t m, n;
    one_based_matrix<float> a;
    float pivtol;
    one_based<int32_t> ipiv;
    int32_t k = 1;  // next pivot position

    // Decides the column at position K in step j (its update done): true when it is pivoted
    // on. An accepted pivot has its rows exchanged over columns first_col..last_col and its
    // multipliers scaled; K is not advanced here.
    bool decide(int32_t j, int32_t first_col, int32_t last_col) {
        if (k <= m) {
            const int32_t p = blas::isamax(m - k + 1, a.at(k, k), 1) + k - 1;
            ipiv(k) = p;
            if (std::abs(a(p, k)) > pivtol) {
                if (p != k)
                    blas::sswap(last_col - first_col + 1, a.at(k, first_col), a.lda(), a.at(p, first_col), a.lda());
                if (k < m) blas::sscal(m - k, 1.0f / a(k, k), a.at(k + 1, k), 1);
                return true;
            }
            for (int32_t i = k; i <= m; ++i) a(i, k) = 0.0f;
        }
        if (j < n) blas::sswap(m, a.at(1, k), 1, a.at(1, n - j + k), 1);
        ipiv(n - j + k) = -k;
        return false;
    }
};

}  // namespace

void lu50e(int32_t m, int32_t n, float* a_first, int32_t lda, float pivtol, int32_t* ipiv, int32_t& rank) {
    frame f{m, n, one_based_matrix<float>(a_first, lda), pivtol, one_based<int32_t>(ipiv)};
    auto& a = f.a;
    for (int32_t j = 1; j <= n; ++j) {
        const int32_t k = f.k;
        for (int32_t p = 1; p <= k - 1 && p < m; ++p)
            blas::saxpy(m - p, -a(p, k), a.at(p + 1, p), 1, a.at(p + 1, k), 1);
        if (f.decide(j, 1, n - j + k)) ++f.k;
    }
    rank = f.k - 1;
}

void lu50f(int32_t m, int32_t n, float* a_first, int32_t lda, float pivtol, int32_t* ipiv, int32_t& rank) {
    frame f{m, n, one_based_matrix<float>(a_first, lda), pivtol, one_based<int32_t>(ipiv)};
    auto& a = f.a;
    for (int32_t j = 1; j <= n; ++j) {
        const int32_t k = f.k;
        if (k <= m)
            blas::sgemv("No transpose", m - k + 1, k - 1, -1.0f, a.at(k, 1), lda, a.at(1, k), 1, 1.0f, a.at(k, k), 1);
        if (!f.decide(j, 1, n - j + k)) continue;
        if (k < n)
            blas::sgemv("Transpose", k - 1, n - k, -1.0f, a.at(1, k + 1), lda, a.at(k, 1), lda, 1.0f, a.at(k, k + 1),
                        lda);
        ++f.k;
    }
    rank = f.k - 1;
}

void lu50g(int32_t m, int32_t n, float* a_first, int32_t lda, int32_t nb, float pivtol, int32_t* ipiv_first,
           int32_t& rank) {
    frame f{m, n, one_based_matrix<float>(a_first, lda), pivtol, one_based<int32_t>(ipiv_first)};
    auto& a = f.a;
    auto& ipiv = f.ipiv;
    int32_t j1 = 1;
    int32_t j2 = std::min(nb, n);
    for (int32_t j = 1; j <= n; ++j) {
        const int32_t k = f.k;
        if (k <= m)
            blas::sgemv("No transpose", m - k + 1, k - j1, -1.0f, a.at(k, j1), lda, a.at(j1, k), 1, 1.0f, a.at(k, k),
                        1);
        if (f.decide(j, j1, j2)) {
            if (k < j2)
                blas::sgemv("Transpose", k - j1, j2 - k, -1.0f, a.at(j1, k + 1), lda, a.at(k, j1), lda, 1.0f,
                            a.at(k, k + 1), lda);
            ++f.k;
        } else if (n - j + k > j2) {
            // The column brought to K has had every earlier block's update but not this
            // block's row exchanges and its solve with the block's unit lower triangle.
            for (int32_t i = j1; i <= k - 1; ++i) std::swap(a(i, k), a(ipiv(i), k));
            blas::strsv("Lower", "No transpose", "Unit", k - j1, a.at(j1, j1), lda, a.at(j1, k), 1);
        } else {
            --j2;  // the rejected column leaves the block
        }
        if (f.k <= j2) continue;

        // The block is complete: its row exchanges reach the columns outside it, and the
        // undecided columns to its right receive its contribution. The exchanges are made a
        // column at a time, all of the block's in turn, as a row's entries lie LDA apart.
        const int32_t last_undecided = n - j + f.k - 1;
        const auto exchange_rows = [&](int32_t c) {
            for (int32_t i = j1; i <= j2; ++i) std::swap(a(i, c), a(ipiv(i), c));
        };
        for (int32_t c = 1; c < j1; ++c) exchange_rows(c);
        for (int32_t c = j2 + 1; c <= last_undecided; ++c) exchange_rows(c);
        if (j < n) {
            blas::strsm("Left", "Lower", "No transpose", "Unit", j2 - j1 + 1, n - j, 1.0f, a.at(j1, j1), lda,
                        a.at(j1, j2 + 1), lda);
            if (j2 < m) {
                std::string errmes(70, ' ');
                float before = 0.0f;
                float after = 0.0f;
                kvcpu(before, errmes);
                blas::sgemm("No transpose", "No transpose", m - j2, n - j, j2 - j1 + 1, -1.0f, a.at(j2 + 1, j1), lda,
                            a.at(j1, j2 + 1), lda, 1.0f, a.at(j2 + 1, j2 + 1), lda);
                kvcpu(after, errmes);
                tsgemmcpu::vars().totalsgemmcpu += after - before;
            }
        }
        j1 = j2 + 1;
        j2 = std::min(j2 + nb, last_undecided);
    }
    rank = f.k - 1;
}
