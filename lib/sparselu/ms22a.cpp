// In-place permutation of the rows of a matrix stored row after row, with its
// columns renumbered: each position is filled by following its cycle, so no
// second copy of the entries is needed.
#include <cstdlib>

#include "sparselu/lu28.h"
#include "sparselu/lu28_support.h"

namespace sparselu {

void ms22a(int32_t n, one_based<int32_t> icn, one_based<float> a, int32_t nz, one_based<int32_t> lenrow,
           one_based<const int32_t> ip, one_based<const int32_t> iq, one_based<int32_t> iw, one_based<int32_t> iw1) {
    if (nz <= 0 || n <= 0) return;
    const one_based<int32_t> displacement = lu28_support::column(iw, n, 1);
    const one_based<int32_t> new_column = lu28_support::column(iw, n, 2);
    for (int32_t i = 1, p = 1; i <= n; p += lenrow(i), ++i) {
        displacement(i) = p;
        new_column(i) = lenrow(i);
    }
    // iw1(k): the old row whose entry belongs at position k (0 once it is there).
    for (int32_t i = 1, to = 1; i <= n; ++i) {
        const int32_t old = std::abs(ip(i));
        lenrow(i) = new_column(old);
        displacement(old) -= to;
        for (int32_t k = 0; k < lenrow(i); ++k) iw1(to + k) = old;
        to += lenrow(i);
    }
    for (int32_t j = 1; j <= n; ++j) new_column(std::abs(iq(j))) = j;

    for (int32_t k = 1; k <= nz; ++k) {
        if (iw1(k) == 0) continue;
        if (displacement(iw1(k)) == 0) {
            icn(k) = new_column(icn(k));
            iw1(k) = 0;
            continue;
        }
        const float saved_value = a(k);
        const int32_t saved_column = icn(k);
        for (int32_t to = k;;) {
            const int32_t from = to + displacement(iw1(to));
            iw1(to) = 0;
            if (from == k) {
                a(to) = saved_value;
                icn(to) = new_column(saved_column);
                break;
            }
            a(to) = a(from);
            icn(to) = new_column(icn(from));
            to = from;
        }
    }
}

}  // namespace sparselu
