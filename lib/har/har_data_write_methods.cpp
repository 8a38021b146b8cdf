/*
 * Does the index arithmetic for blocks in column-major order: where to cut a block, how much of it
 * is contiguous, and whether a copy fits. The functions share no state and can be called in any
 * order; results go back through arguments or the return value, and only test_copy_input can end
 * the run.
 */
#include "har/har_data_write_methods.h"

#include <algorithm>

#include "base/termination.h"

namespace har_data_write_methods {

// Dimensions before the cut dimension m are taken whole, m in steps, and later ones one index at a
// time. Counts 4, 5, 2 with maxwrt 10 cut the second dimension in steps of 2, giving 6 slices of
// 8, 8, 4, 8, 8, 4 values; the second covers 1-4, 3-4, 1-1.
void compute_appropriate_slice(int32_t acdim, std::span<const int64_t> numtousearray, int64_t maxwrt,
                               std::vector<slice_bounds>& st_end_pos, std::vector<int32_t>& nwrites,
                               int32_t& nrec) {
    slice_bounds ones;
    ones.fill(1);
    st_end_pos.clear();
    nwrites.clear();
    // A scalar is one slice of one value.
    if (acdim <= 0) {
        nrec = 1;
        nwrites.push_back(1);
        st_end_pos.push_back(ones);
        return;
    }
    const auto n = static_cast<std::size_t>(acdim);
    std::vector<int64_t> running(n);  // P(k)
    std::vector<int64_t> stride(n);   // I(k)
    int64_t p = 1;
    for (std::size_t k = 0; k < n; ++k) {
        stride[k] = p;
        p *= numtousearray[k];
        running[k] = p;
    }
    std::size_t m = 0;
    while (m + 1 < n && running[m] < maxwrt) ++m;
    const int64_t istep = std::max<int64_t>(1, maxwrt / stride[m]);
    const int64_t ncyc = (numtousearray[m] + istep - 1) / istep;
    int64_t outer = 1;
    for (std::size_t k = m + 1; k < n; ++k) outer *= numtousearray[k];
    nrec = static_cast<int32_t>(ncyc * outer);
    for (int64_t r = 0; r < outer; ++r) {
        for (int64_t c = 1; c <= ncyc; ++c) {
            // The last step takes the remainder, here 5 - 2 * 2 = 1 index.
            const int64_t steps = c < ncyc ? istep : numtousearray[m] - (ncyc - 1) * istep;
            nwrites.push_back(static_cast<int32_t>(steps * stride[m]));
        }
    }
    int64_t icount = 0;
    for (const int32_t count : nwrites) {
        slice_bounds b = ones;
        const int64_t last = icount + count - 1;
        for (std::size_t j = 0; j < n; ++j) {
            // Turns the 0-based offset of a slice's first value into a 1-based index.
            b[2 * j] = static_cast<int32_t>((icount % running[j]) / stride[j] + 1);
            b[2 * j + 1] = static_cast<int32_t>((last % running[j]) / stride[j] + 1);
        }
        st_end_pos.push_back(b);
        icount += count;
    }
}

// Taking 4, 3, 6 out of an array of 4, 5, 6 gives 1: the second dimension is partial, so later
// ones no longer count.
int32_t determine_mem_cont_dim(int32_t acdim, std::span<const int64_t> numtousearray,
                               std::span<const int64_t> dimarray, std::span<const int32_t> nssmap,
                               std::span<const int64_t> stposarray) {
    int32_t k = 0;
    while (k < acdim && numtousearray[k] == dimarray[k] && nssmap[k] == 0 && stposarray[k] == 1) ++k;
    return k;
}

namespace {

[[noreturn]] void stop(std::string_view text) {
    termination::error_stop("copy_Header_r_r", text, termination::internal_error);
}

}  // namespace

void test_copy_input(int32_t acdim, bool copywithgaps, std::span<const int32_t> nssmap,
                     std::span<const int64_t> stposarray, std::span<const int64_t> dimarray,
                     std::span<const int64_t> numtousearray, std::span<const int64_t> dimoutarray,
                     int64_t stposoutarray, int64_t sizeoutarray) {
    for (int32_t i = 0; i < acdim; ++i) {
        if (nssmap[i] > 0 && stposarray[i] != 1) return stop("no mapping allowed with CStPos/=1");
    }
    for (int32_t i = 0; i < acdim; ++i) {
        // Start 8 with count 4 ends at 11 and needs a dimension of at least 11.
        if (dimarray[i] < stposarray[i] + numtousearray[i] - 1) return stop("Out of Range input Carray");
    }
    int64_t copyinsize = 1;
    for (int32_t i = 0; i < acdim; ++i) copyinsize *= numtousearray[i];
    int64_t sizeneeded = copyinsize;
    if (copywithgaps) {
        for (int32_t i = 0; i < acdim; ++i) {
            if (dimoutarray[i] < numtousearray[i]) return stop("Out of range COutarray");
        }
        for (int32_t i = 0; i < acdim; ++i) {
            if (numtousearray[i] > 1 && dimoutarray[i] > dimarray[i]) {
                return stop("OutArray larger than CInArray in 'gaps'");
            }
        }
        // With gaps the whole target box must fit: 2 by 3 values in a 4 by 3 target need 12
        // places, not 6.
        sizeneeded = 1;
        for (int32_t i = 0; i < acdim; ++i) sizeneeded *= dimoutarray[i];
    }
    if (copyinsize > 0 && sizeneeded + stposoutarray - 1 > sizeoutarray) stop("OutArray to small for Ccopy");
}

}  // namespace har_data_write_methods
