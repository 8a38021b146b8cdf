#include "sparselu/column_sort.h"

#include <new>
#include <vector>

#include "base/termination.h"
#include "sparselu/one_based.h"

using sparselu::one_based;

void ms20a(int32_t nc, int32_t maxa, std::span<float> a_values, std::span<int32_t> inum_values,
           std::span<int32_t> jptr_values, std::span<const int32_t> jnum_values, int32_t jdisp) {
    std::vector<float> a_copy;
    std::vector<int32_t> inum_copy, start_values, count_values;
    try {
        a_copy.assign(a_values.begin(), a_values.begin() + maxa);
        inum_copy.assign(inum_values.begin(), inum_values.begin() + maxa);
        start_values.resize(static_cast<std::size_t>(nc) + 1);
        count_values.assign(static_cast<std::size_t>(nc), 0);
    } catch (const std::bad_alloc&) {
        // The allocation status the sparse LU reports for a refused request.
        termination::error_stop("MS20A", "E-Allocation would exceed memory limit", termination::allocation_error,
                                5014);
    }
    const one_based a(a_values);
    const one_based inum(inum_values), jptr(jptr_values);
    const one_based start{std::span(start_values)}, count{std::span(count_values)};
    const one_based jnum(jnum_values);

    for (int32_t j = 1; j <= nc; ++j) jptr(j) = 0;
    for (int32_t k = 1; k <= maxa; ++k) ++jptr(jnum(k) + jdisp);
    start(1) = 1;
    for (int32_t j = 1; j <= nc; ++j) start(j + 1) = start(j) + jptr(j);
    for (int32_t k = 1; k <= maxa; ++k) {
        const int32_t j = jnum(k) + jdisp;
        const int32_t p = start(j) + count(j)++;
        inum(p) = inum_copy[k - 1];
        a(p) = a_copy[k - 1];
    }
    for (int32_t j = 1; j <= nc; ++j) jptr(j) = start(j);
}
