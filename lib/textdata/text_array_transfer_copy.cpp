/*
 * Walks through a part of a column-major array of up to ten dimensions and copies it entry by
 * entry to or from a packed work vector. copy_part steps the positions like an odometer, first
 * dimension fastest, and keeps running sums of the contributions of the higher dimensions so that
 * each flat position costs one addition. Those sums come from kvcbpbase, which relies on the
 * distances that kvcmultarr must have filled beforehand. Positions count from 1 throughout, and
 * the move helpers subtract 1 on access.
 */
#include "textdata/text_array_transfer_copy.h"

#include <algorithm>

#include "base/array_helpers.h"
#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/termination.h"

namespace text_array_transfer {

namespace {

// copy_part always steps through this many dimensions; those beyond csdim must have equal start
// and end so that they never move.
constexpr int32_t max_copy_dims = 10;

void position_lines(copy_direction direction, int32_t csdim, const sizes15& apos, int64_t flat, int64_t check) {
    const auto pair = [&](int32_t k) {
        kv_output::kv_to_out('t', 0, "APOS(" + std::to_string(k) + "," + std::to_string(k + 1) + ")=" +
                                         std::to_string(apos[k - 1]) + " " + std::to_string(apos[k]));
    };
    pair(1);
    // A gather always shows positions 1 to 4, while a scatter shows further pairs only as csdim
    // calls for them.
    if (direction == copy_direction::gather || csdim > 2) pair(3);
    if (direction == copy_direction::scatter && csdim > 4) pair(5);
    if (direction == copy_direction::scatter && csdim > 6) pair(7);
    kv_output::kv_to_out('t', 0, "ArrPos,X=" + std::to_string(flat) + " " + std::to_string(check));
}

// Neither position is checked here; the caller has to make sure that both lie within the array and
// the work vector.
template <class T>
void move_value(copy_direction direction, std::span<T> array, std::vector<T>& work, int64_t flat, int64_t count) {
    T& a = array[static_cast<std::size_t>(flat - 1)];
    T& w = work[static_cast<std::size_t>(count - 1)];
    if (direction == copy_direction::gather)
        w = a;
    else
        a = w;
}

void move_string(copy_direction direction, const array_values& v, std::vector<char>& work, int64_t flat,
                 int64_t count) {
    const auto len = static_cast<std::size_t>(v.lenstringstoreadorwrite);
    // Flat positions count whole strings: position 3 with strings of 12 starts at character offset
    // 24.
    char* a = v.chararray.data() + static_cast<std::size_t>(flat - 1) * len;
    char* w = work.data() + static_cast<std::size_t>(count - 1) * len;
    if (direction == copy_direction::gather)
        std::copy(a, a + len, w);
    else
        std::copy(w, w + len, a);
}

}  // namespace

sizes15 end_positions(const transfer_args& a) {
    sizes15 end{};
    // A start of 2 with size 3 ends at 4. Size 0 gives an end one below the start, which copy_part
    // takes as the sign of an empty part.
    for (std::size_t k = 0; k < 15; ++k) end[k] = a.stposarray[k] + a.hmtoreadorwritearray[k] - 1;
    return end;
}

int64_t start_offset(const transfer_args& a, const sizes15& multarray) {
    int64_t offset = 0;
    // For an array of 4 x 3 and a start of (2,3) this gives 1 * 1 + 2 * 4 = 9.
    for (int32_t k = 0; k < std::min(a.csdim, 15); ++k) offset += (a.stposarray[k] - 1) * multarray[k];
    return offset;
}

void copy_part(copy_direction direction, const transfer_args& a, const sizes15& multarray, bool doall,
               work_vectors& work, std::string& errmes) {
    const bool gather = direction == copy_direction::gather;
    if (a.csdim > max_copy_dims) {
        return error_text::stop_with_errmes("RWRICTX",
                                            gather ? "E-Not implemented for CSDIM>10 [1]" : "E-Not implemented for CSDIM>10",
                                            termination::internal_error, errmes);
    }
    const sizes15 end = end_positions(a);
    // An empty dimension must be caught here: the stepping below tests for equality with the end,
    // and a position that starts beyond its end would never meet it.
    for (int32_t k = 0; k < max_copy_dims; ++k)
        if (end[k] < a.stposarray[k]) return;  // an empty part
    const bool check = kvbas1_variables::vars().checkwithkvarrpos;
    const array_values& v = a.values;
    sizes15 apos = a.stposarray;
    // Entry k - 1 holds the sum for dimensions k and up. It is filled from the highest dimension
    // down, since each entry adds the one above it; entries beyond csdim stay 0.
    std::array<int64_t, 16> arrposbase{};
    for (int32_t k = max_copy_dims; k >= 2; --k)
        if (a.csdim >= k) kvcbpbase(k, a.csdim, apos, multarray, arrposbase, errmes);
    int64_t flat = 0;
    int64_t count = 0;
    while (true) {
        for (apos[0] = a.stposarray[0]; apos[0] <= end[0]; ++apos[0]) {
            if (a.csdim >= 1) kvcbpbase(1, a.csdim, apos, multarray, arrposbase, errmes);
            // The whole array is visited in storage order, so counting is enough. Otherwise,
            // position (2,3) of a 4 x 3 array has a base of 2 * 4 = 8 and gives 2 + 8 = 10.
            flat = doall ? flat + 1 : apos[0] + arrposbase[1];
            // Optional cross-check against an independent calculation, made before the value is
            // moved.
            if (check) {
                int64_t position = 0;
                kvarrposi8(a.csdim, apos, a.dimarray, position, errmes);
                if (position != flat) {
                    position_lines(direction, a.csdim, apos, flat, position);
                    return error_text::stop_with_errmes("RWRICTX", gather ? "E-ArrPos/X error [1]" : "E-ArrPos/X error [2]",
                                                        termination::internal_error, errmes);
                }
            }
            ++count;
            if (v.usesinglearray) move_value(direction, v.singlearray, work.reals, flat, count);
            if (v.usedoublearray) move_value(direction, v.doublearray, work.doubles, flat, count);
            if (v.useintarray) move_value(direction, v.intarray, work.ints, flat, count);
            if (v.usechararray) move_string(direction, v, work.chars, flat, count);
        }
        // The next position of dimensions 2..10, the lowest one moving first.
        int32_t k = 1;
        while (k < max_copy_dims && apos[k] == end[k]) ++k;
        // k now points at the lowest dimension above the first that can still move; if there is
        // none, the last entry has been copied.
        if (k == max_copy_dims) return;
        ++apos[k];
        // The dimensions below the one that moved go back to their starts. With ends (2,2,3) and
        // starts of 1, (2,2,1) is followed by (1,1,2); the for loop resets the first one.
        for (int32_t j = 1; j < k; ++j) apos[j] = a.stposarray[j];
        // Only the sums up to the dimension that moved have changed, and again they must be
        // renewed from the top down.
        for (int32_t j = k + 1; j >= 2; --j)
            if (a.csdim >= j) kvcbpbase(j, a.csdim, apos, multarray, arrposbase, errmes);
    }
}

}  // namespace text_array_transfer

void kvcmultarr(int32_t acdim, const text_array_transfer::sizes15& dimarray, text_array_transfer::sizes15& multarray,
                std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVCMultArr"};
    kv_callinfo::call_frame frame(name);
    // The ones are the starting value of the running product and also serve the dimensions beyond
    // acdim. Sizes 4,3,2 give distances 1, 4 and 12; the last size has no influence.
    multarray.fill(1);
    for (int32_t k = 2; k <= std::min(acdim, 15); ++k)
        multarray[static_cast<std::size_t>(k - 1)] = multarray[static_cast<std::size_t>(k - 2)] * dimarray[static_cast<std::size_t>(k - 2)];
}

void kvcbpbase(int32_t thisdim, int32_t acdim, const text_array_transfer::sizes15& aposarray,
               const text_array_transfer::sizes15& multarray, std::array<int64_t, 16>& bigposbase,
               std::string& /*errmes*/) {
    if (acdim < thisdim) return;
    const auto k = static_cast<std::size_t>(thisdim - 1);
    // Entry k + 1 must already be up to date. The sixteenth entry lets dimension 15 use the same
    // formula, and the caller has to set it to 0.
    bigposbase[k] = (aposarray[k] - 1) * multarray[k] + bigposbase[k + 1];
}
