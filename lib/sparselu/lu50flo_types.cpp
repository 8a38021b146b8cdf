/*
 * Maintains the row and column lists of a sparse matrix while pivots remove rows and columns from
 * it. Removal is lazy: marks and element counts change first, and stale entries stay in the arrays
 * until a routine here finds a stored length that differs from its count and squeezes them out.
 * Fill-in collects in a column's sorted side list and reaches the main list in batches.
 */
#include "sparselu/lu50flo_types.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "base/termination.h"

namespace lu50flo_types {

// Both vectors start empty and are indexed by stored row or column numbers, so they must be sized
// to the largest number plus one before stale entries are squeezed out.
std::vector<uint8_t> used_row;
std::vector<uint8_t> used_col;

// Length 5 has bit width 3, giving 4 and a capacity of 8; length 8 gives 5 and 16; length 0 gives
// 1, a single element.
int32_t capacity_exponent(int32_t length) {
    return static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(length))) + 1;
}

namespace {

std::size_t at(int32_t position) { return static_cast<std::size_t>(position); }

void allocate(ind_val& list, int32_t length) {
    list.ipow = capacity_exponent(length);
    list.ivec.assign(at(pow2(list.ipow)), 0);
    list.rvec.assign(at(pow2(list.ipow)), 0.0f);
}

// Keeps, in order, the entries of rows not taken.
void compact(ind_val& list) {
    // kept never passes k, so the forward copy overwrites only entries already read.
    int32_t kept = 0;
    for (int32_t k = 0; k < list.vec_len; ++k) {
        if (used_row[at(list.ivec[at(k)])]) continue;
        list.ivec[at(kept)] = list.ivec[at(k)];
        list.rvec[at(kept)] = list.rvec[at(k)];
        ++kept;
    }
    list.vec_len = kept;
}

// Merges the first `count` entries of the sorted `aug` into the sorted `base` from the back,
// in place when base has room.
void merge_sorted(ind_val& base, const ind_val& aug, int32_t count) {
    if (count == 0) return;
    const int32_t length = base.vec_len + count;
    ind_val old;
    const bool grows = base.ipow < 0 || pow2(base.ipow) < length;
    if (grows) {
        old = std::move(base);
        allocate(base, length);
    }
    const ind_val& from = grows ? old : base;
    int32_t b = from.vec_len - 1;
    int32_t a = count - 1;
    // Base rows 2, 5, 9 with aug rows 5, 7 fill the slots from the end as 9, 7, 5 (base), 5 (aug).
    // Since out is a + b + 1, no unread base entry is overwritten when merging in place.
    for (int32_t out = length - 1; a >= 0; --out) {
        const bool take_base = b >= 0 && from.ivec[at(b)] >= aug.ivec[at(a)];
        const ind_val& source = take_base ? from : aug;
        int32_t& k = take_base ? b : a;
        base.ivec[at(out)] = source.ivec[at(k)];
        base.rvec[at(out)] = source.rvec[at(k)];
        --k;
    }
    // Base entries 0 to b are left when aug runs out; in place they already stand where they
    // belong, but new arrays still need them.
    if (grows) {
        std::copy_n(old.ivec.begin(), b + 1, base.ivec.begin());
        std::copy_n(old.rvec.begin(), b + 1, base.rvec.begin());
    }
    base.vec_len = length;
}

// The columns of a row not taken, in order, at the front of `to`; returns their number.
int32_t keep_open_columns(const pooled_vector<int32_t>& from, int32_t length, pooled_vector<int32_t>& to) {
    // from and to may be the same vector, as in filter_row_col, because kept never runs ahead of
    // k.
    int32_t kept = 0;
    for (int32_t k = 0; k < length; ++k)
        if (!used_col[at(from[at(k)])]) to[at(kept++)] = from[at(k)];
    return kept;
}

void check_count(int32_t counted, int32_t nelement, const char* caller) {
    if (counted != nelement) termination::stop_with_text(caller, "BAD");
}

}  // namespace

void cv_merge(ind_val& base, const ind_val& aug) { merge_sorted(base, aug, aug.vec_len); }

void merge_col_val_vec(ivec_p& col_row_vec) {
    ind_val& base = col_row_vec.base;
    ind_val& aug = col_row_vec.aug;
    if (aug.ipow >= 0) {
        // A length above the live count shows that rows were taken since the last clean-up; equal
        // numbers save the pass.
        if (base.vec_len != col_row_vec.nelement - col_row_vec.nelement_aug) compact(base);
        if (aug.vec_len != col_row_vec.nelement_aug) compact(aug);
        cv_merge(base, aug);
        aug = ind_val{};
        col_row_vec.nelement_aug = 0;
    } else if (base.vec_len > 0 && base.vec_len != col_row_vec.nelement) {
        compact(base);
    }
    base.vec_len = col_row_vec.nelement;
}

void merge_col_val_fill(ivec_p& col_row_vec, const ivec_p& fill_in) {
    const int32_t k = fill_in.nelement;
    ind_val& aug = col_row_vec.aug;
    col_row_vec.nelement += k;
    if (aug.ipow >= 0) {
        if (aug.vec_len != col_row_vec.nelement_aug) compact(aug);
        merge_sorted(aug, fill_in.base, k);
        col_row_vec.nelement_aug += k;
    } else {
        merge_sorted(aug, fill_in.base, k);
        col_row_vec.nelement_aug = k;
    }
    aug.vec_len = col_row_vec.nelement_aug;
    // With 300 base entries, 21 in the side list (7 %) stay there and 31 are merged; with 200, 21
    // already suffice.
    if (col_row_vec.nelement_aug > 20 &&
        static_cast<float>(col_row_vec.nelement_aug) / static_cast<float>(col_row_vec.base.vec_len) > 0.1f)
        merge_col_val_vec(col_row_vec);
}

void filter_row_col(rowvec_p& row_col_vec) {
    if (row_col_vec.nelement == row_col_vec.vec_len) return;
    const int32_t kept = keep_open_columns(row_col_vec.ivec, row_col_vec.vec_len, row_col_vec.ivec);
    std::fill(row_col_vec.ivec.begin() + kept, row_col_vec.ivec.begin() + row_col_vec.vec_len, 0);
    row_col_vec.vec_len = kept;
    check_count(kept, row_col_vec.nelement, "filter_row_col");
}

void resize_row_vec(rowvec_p& row_col_vec, int32_t nadd) {
    // The stale columns count towards the need: vec_len 6 and nadd 3 ask for 16 elements.
    // apply_pivot_to_col appends to rows without enlarging them, so the room has to be made before
    // it runs.
    const int32_t wanted = pow2(capacity_exponent(row_col_vec.vec_len + nadd));
    if (static_cast<int32_t>(row_col_vec.ivec.size()) >= wanted) return;
    pooled_vector<int32_t> grown(at(wanted), 0);
    const int32_t kept = keep_open_columns(row_col_vec.ivec, row_col_vec.vec_len, grown);
    row_col_vec.ivec = std::move(grown);
    row_col_vec.vec_len = row_col_vec.nelement;
    check_count(kept, row_col_vec.nelement, "resize_row_vec");
}

}  // namespace lu50flo_types
