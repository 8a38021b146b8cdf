/*
 * Copies blocks and vectors of real numbers, turns 1-based indices into linear positions, and
 * multiplies, adds or narrows integers. The exported copy and position functions hand their
 * arguments to templates in the unnamed namespace, so the precisions and integer widths share one
 * body. Bad starts, counts and ends of a block are reported through errmes and termination, while
 * a span too short for the job throws std::out_of_range. Positions and the results of the integer
 * lists are computed in unsigned types, where overflow wraps instead of being undefined.
 */
#include "base/array_helpers.h"

#include <stdexcept>
#include <string>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/numbers_text.h"
#include "base/termination.h"

namespace {

using array_helpers::dims7;
using kv_callinfo::call_frame;
using kv_callinfo::routine_name;

int64_t element_count(const dims7& d) {
    int64_t count = 1;
    for (const int32_t size : d) count *= size;
    return count;
}

// The checks of a block copy, then the copy (last index outermost).
template <class Real>
void copy_block(std::string_view routine, const dims7& d, std::span<const Real> arr1, std::span<Real> arr2,
                const dims7& s, const dims7& n, std::string& errmes) {
    // The row is the kind of check and the column the dimension: a bad count in dimension 3
    // reports "E 1 230".
    static constexpr std::array<std::array<std::string_view, 7>, 3> sites{{
        {"E 1 110", "E 1 120", "E 1 130", "E 1 140", "E 1 150", "E 1 160", "E 1 170"},
        {"E 1 210", "E 1 220", "E 1 230", "E 1 240", "E 1 250", "E 1 260", "E 1 270"},
        {"E 1 310", "E 1 320", "E 1 330", "E 1 340", "E 1 350", "E 1 360", "E 1 370"},
    }};
    // Row 0 asks 1 <= s, row 1 asks 0 <= n, row 2 asks s + n - 1 <= d, each for all seven
    // dimensions before the next row starts. With d = 5 and s = 4, n = 2 ends at 5 and passes; n =
    // 3 ends at 6 and fails.
    for (std::size_t group = 0; group < 3; ++group) {
        for (std::size_t k = 0; k < 7; ++k) {
            const int32_t low = group == 0 ? 1 : group == 1 ? 0 : s[k] + n[k] - 1;
            const int32_t high = group == 0 ? s[k] : group == 1 ? n[k] : d[k];
            if (low <= high) continue;
            tstlei(low, high, sites[group][k], errmes);
            termination::error_stop(routine, errmes, termination::ordinary_error);
            return;
        }
    }
    // An empty block is valid and leaves arr2 untouched. It has to return here, because the loop
    // below copies an element before it looks at any count.
    for (const int32_t count : n) {
        if (count == 0) return;
    }
    const int64_t total = element_count(d);
    // Tests the whole array rather than the block, so every offset formed below lies inside both
    // spans.
    if (static_cast<int64_t>(arr1.size()) < total || static_cast<int64_t>(arr2.size()) < total) {
        throw std::out_of_range("block copy: array smaller than its dimensions");
    }
    // Stride of each dimension, then an odometer over the block with index 0 fastest.
    std::array<int64_t, 7> stride{};
    // Sizes 4, 3, 2 give strides 1, 4, 12; the last size enters no stride.
    stride[0] = 1;
    for (std::size_t k = 1; k < 7; ++k) stride[k] = stride[k - 1] * d[k - 1];
    std::array<int32_t, 7> at{};
    while (true) {
        int64_t offset = 0;
        // With sizes 4, 3 and a start of (2, 2), the first offset is 1 * 1 + 1 * 4 = 5, counted
        // from 0.
        for (std::size_t k = 0; k < 7; ++k) offset += (int64_t{s[k]} - 1 + at[k]) * stride[k];
        arr2[static_cast<std::size_t>(offset)] = arr1[static_cast<std::size_t>(offset)];
        // Advances index 0 and carries into the next index when one reaches its count, resetting
        // it to 0. For counts 2, 2 the order is (0,0), (1,0), (0,1), (1,1); the carry then runs
        // through all seven and k == 7 ends the copy.
        std::size_t k = 0;
        while (k < 7 && ++at[k] == n[k]) at[k++] = 0;
        if (k == 7) return;
    }
}

template <class From, class To>
void copy_vector(int64_t totalsize, std::span<const From> from, std::span<To> to) {
    // Must come before the loop, where a negative count cast to std::size_t would become huge.
    if (totalsize <= 0) return;
    if (static_cast<int64_t>(from.size()) < totalsize || static_cast<int64_t>(to.size()) < totalsize) {
        throw std::out_of_range("vector copy: vector shorter than the count");
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(totalsize); ++i) to[i] = static_cast<To>(from[i]);
}

// Linear position in wrapping arithmetic of width Int (no checks, as callers pass valid
// indices).
template <class Int>
Int linear_position(int32_t acdim, std::span<const Int> argarray, std::span<const Int> dimarray) {
    if (acdim <= 0) return 1;
    // Both lists must hold acdim entries, although the last size does not affect the result.
    if (static_cast<std::size_t>(acdim) > argarray.size() ||
        static_cast<std::size_t>(acdim) > dimarray.size()) {
        throw std::out_of_range("linear position: fewer indices or sizes than dimensions");
    }
    using wide = std::make_unsigned_t<Int>;
    // Kept 0-based until the return. Indices (2, 3) in sizes (4, 5) start at 1, add (3 - 1) * 4 =
    // 8, and return 9 + 1 = 10.
    wide position = static_cast<wide>(argarray[0]) - 1;
    wide product = 1;
    for (std::size_t k = 1; k < static_cast<std::size_t>(acdim); ++k) {
        product *= static_cast<wide>(dimarray[k - 1]);
        position += (static_cast<wide>(argarray[k]) - 1) * product;
    }
    return static_cast<Int>(position + 1);
}

}  // namespace

void kveqar(const dims7& d, std::span<const float> arr1, std::span<float> arr2, const dims7& s,
            const dims7& n, std::string& errmes) {
    static const routine_name name{"KVEQAR"};
    call_frame frame(name);
    copy_block(name.text, d, arr1, arr2, s, n, errmes);
}

void kveqardbl(const dims7& d, std::span<const double> arr1, std::span<double> arr2, const dims7& s,
               const dims7& n, std::string& errmes) {
    static const routine_name name{"KVEQARDBL"};
    call_frame frame(name);
    copy_block(name.text, d, arr1, arr2, s, n, errmes);
}

void kveqr7(const dims7& d, std::span<const float> arr1, std::span<float> arr2, std::string& errmes) {
    static const routine_name name{"KVEQR7"};
    call_frame frame(name);
    // Starts of 1 with the sizes as counts make the block the whole array. A negative size
    // therefore fails as a count in kveqar, and a size of 0 copies nothing.
    kveqar(d, arr1, arr2, dims7{1, 1, 1, 1, 1, 1, 1}, d, errmes);
}

void kvcrtr(int64_t totalsize, std::span<const float> copyfromvector, std::span<float> copytovector,
            std::string& /*errmes*/) {
    static const routine_name name{"KVCRTR"};
    call_frame frame(name);
    copy_vector(totalsize, copyfromvector, copytovector);
}

void kvcrtd(int64_t totalsize, std::span<const float> copyfromvector, std::span<double> copytovector,
            std::string& /*errmes*/) {
    static const routine_name name{"KVCRTD"};
    call_frame frame(name);
    copy_vector(totalsize, copyfromvector, copytovector);
}

void kvcdtr(int64_t totalsize, std::span<const double> copyfromvector, std::span<float> copytovector,
            std::string& /*errmes*/) {
    static const routine_name name{"KVCDTR"};
    call_frame frame(name);
    copy_vector(totalsize, copyfromvector, copytovector);
}

void kvcdtd(int64_t totalsize, std::span<const double> copyfromvector, std::span<double> copytovector,
            std::string& /*errmes*/) {
    static const routine_name name{"KVCDTD"};
    call_frame frame(name);
    copy_vector(totalsize, copyfromvector, copytovector);
}

void kvarrposi4(int32_t acdim, std::span<const int32_t> argarray, std::span<const int32_t> dimarray,
                int32_t& arrposition, std::string& /*errmes*/) {
    arrposition = linear_position(acdim, argarray, dimarray);
}

void kvarrposi8(int32_t acdim, std::span<const int64_t> argarray, std::span<const int64_t> dimarray,
                int64_t& arrposition, std::string& /*errmes*/) {
    arrposition = linear_position(acdim, argarray, dimarray);
}

void kvi8toi4(int64_t inti8, int32_t& inti4, std::string& errmes) {
    static const routine_name name{"KVI8ToI4", 4};
    call_frame frame(name);
    std::string max_int(20, ' ');
    int32_t length = 0;
    // The limit is looked up by name as text and then parsed, on every call, instead of being
    // fixed here.
    kvbnfc("max int", max_int, length, errmes);
    int32_t largest = 0;
    kvchti(max_int, largest, errmes);
    // On this path inti4 is not assigned, so a caller has to look at errmes before using it.
    if (fixed::begins_with(errmes, 'E')) {
        peret("KVI8ToI4");
        return;
    }
    // A count or size past the limit is the input's (a model's subset mappings, a damaged
    // file's set sizes); a value below its negative is a fault of the caller.
    if (inti8 > largest) {
        kv_output::kv_to_out('t', 0, " %% A count or size of ", std::to_string(inti8), " is more than ",
                             std::to_string(largest), ", the largest this program holds here.");
        fixed::assign(errmes, "E-IntI8 is too large");
        termination::error_stop("KVI8ToI4", "E-IntI8 is too large", termination::reached_by_input);
    }
    // The range is symmetric: with a limit of 2147483647, the value -2147483648 is refused
    // although int32_t could hold it.
    if (inti8 < -int64_t{largest}) {
        fixed::assign(errmes, "E-IntI8 is too small");
        termination::error_stop("KVI8ToI4", "E-IntI8 is too small", termination::internal_error);
    }
    inti4 = static_cast<int32_t>(inti8);
}

void intprod(int32_t numint, std::span<const int32_t> intarray, int32_t& intproduct,
             std::string& /*errmes*/) {
    static const routine_name name{"INTPROD"};
    call_frame frame(name);
    // The sign is tested first, since a negative numint cast to std::size_t would look like an
    // enormous count.
    if (numint > 0 && static_cast<std::size_t>(numint) > intarray.size()) {
        throw std::out_of_range("intprod: numint beyond the array");
    }
    // The product starts at 1, which is the result for an empty list. Factors 65536 and 65536 wrap
    // to 0.
    uint32_t product = 1;
    for (int32_t i = 0; i < numint; ++i)
        product *= static_cast<uint32_t>(intarray[static_cast<std::size_t>(i)]);
    intproduct = static_cast<int32_t>(product);
}

void inttot(int32_t n, std::span<const int32_t> intarr, int32_t& total, std::string& errmes) {
    // Set before the check so that total is defined when a negative n returns early.
    total = 0;
    tstlei(0, n, "E 1 110", errmes);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) > intarr.size()) throw std::out_of_range("inttot: n beyond the array");
    // Adding 1 to 2147483647 here gives -2147483648 after the cast back.
    uint32_t sum = 0;
    for (int32_t i = 0; i < n; ++i) sum += static_cast<uint32_t>(intarr[static_cast<std::size_t>(i)]);
    total = static_cast<int32_t>(sum);
}
