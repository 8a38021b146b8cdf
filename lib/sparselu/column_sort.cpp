#include "sparselu/column_sort.h"

#include <memory>
#include <new>
#include <vector>

#include "base/termination.h"
#include "sparselu/one_based.h"

using sparselu::one_based;

namespace {

// An entry as the sort moves it: the value with its carried index, so that the pass that
// places the entries reads one stream.
struct moved {
    float a;
    int32_t inum;
};

}  // namespace

void ms20a(int32_t nc, int32_t maxa, std::span<float> a_values, std::span<int32_t> inum_values,
           std::span<int32_t> jptr_values, std::span<const int32_t> jnum_values, int32_t jdisp) {
    std::unique_ptr<moved[]> copy;
    std::vector<int32_t> next_values;
    try {
        copy = std::make_unique_for_overwrite<moved[]>(static_cast<std::size_t>(maxa > 0 ? maxa : 0));
        next_values.resize(static_cast<std::size_t>(nc) + 1);
    } catch (const std::bad_alloc&) {
        // The allocation status the sparse LU reports for a refused request.
        termination::error_stop("MS20A", "E-Allocation would exceed memory limit", termination::allocation_error,
                                5014);
    }
    const one_based a(a_values);
    const one_based inum(inum_values), jptr(jptr_values);
    const one_based next{std::span(next_values)};
    const one_based jnum(jnum_values);

    // The count of each key in jptr, and the entries copied aside.
    for (int32_t j = 1; j <= nc; ++j) jptr(j) = 0;
    for (int32_t k = 1; k <= maxa; ++k) {
        ++jptr(jnum(k) + jdisp);
        copy[k - 1] = {a(k), inum(k)};
    }
    // next(j): where the next entry of key j goes, from the start of its block.
    next(1) = 1;
    for (int32_t j = 1; j <= nc; ++j) next(j + 1) = next(j) + jptr(j);
    for (int32_t k = 1; k <= maxa; ++k) {
        const int32_t p = next(jnum(k) + jdisp)++;
        a(p) = copy[k - 1].a;
        inum(p) = copy[k - 1].inum;
    }
    // Each block now ends where the next one starts: next(j - 1) is the start of key j.
    for (int32_t j = nc; j >= 2; --j) jptr(j) = next(j - 1);
    if (nc >= 1) jptr(1) = 1;
}
