// Growth estimate of a set of LU factors stored row by row.
#include <algorithm>
#include <cmath>

#include "sparselu/lu28.h"

namespace sparselu {

// The estimate is returned in w(1), so w needs one element even when n is below 1; otherwise w
// gathers a largest magnitude per column.
void ms24a(int32_t n, one_based<const int32_t> icn, one_based<const float> a, int32_t, one_based<const int32_t> lenr,
           one_based<const int32_t> lenrl, one_based<float> w) {
    if (n < 1) {
        w(1) = 0.0f;
        return;
    }
    for (int32_t i = 1; i <= n; ++i) w(i) = 0.0f;
    float amaxl = 0.0f;
    for (int32_t i = 1, start = 1; i <= n; start += lenr(i), ++i) {
        if (lenr(i) <= 0) continue;
        float row_norm = 0.0f;
        // Magnitudes are summed along the L part: 0.5 and -0.25 give 0.75.
        for (int32_t p = start; p < start + lenrl(i); ++p) row_norm += std::fabs(a(p));
        amaxl = std::max(amaxl, row_norm);
        for (int32_t p = start + lenrl(i) + 1; p < start + lenr(i); ++p)
            w(icn(p)) = std::max(w(icn(p)), std::fabs(a(p)));
    }
    float amaxu = 0.0f;
    for (int32_t i = 1; i <= n; ++i) amaxu = std::max(amaxu, w(i));
    // Written last, because w(1) held column 1's maximum until now.
    w(1) = amaxl * amaxu;
}

}  // namespace sparselu
