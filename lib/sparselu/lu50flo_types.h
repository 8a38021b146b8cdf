// The active matrix of the package's pivot search: sorted column vectors with values and a
// side list for fill-in, unsorted row vectors of column numbers, and the marks of taken rows
// and columns that tell which entries are stale. Module state: one pivot search at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "sparselu/list_pool.h"

namespace lu50flo_types {

// Capacities are powers of two: pow2(k) = 2^(k-1), k = 1..31.
constexpr int32_t pow2(int32_t k) { return int32_t{1} << (k - 1); }
// The ipow whose capacity pow2(ipow) is the smallest power of two strictly above `length`.
int32_t capacity_exponent(int32_t length);

// By row and column number (element 0 unused); true once taken or screened out.
extern std::vector<uint8_t> used_row;
extern std::vector<uint8_t> used_col;

// Row indices (ascending) with their values; the arrays hold pow2(ipow) elements, none
// while ipow is -1. Positions in the arrays count from 0.
struct ind_val {
    int32_t ipow = -1;
    int32_t vec_len = 0;
    pooled_vector<int32_t> ivec;
    pooled_vector<float> rvec;
};

// A column of the active matrix.
struct ivec_p {
    int32_t nelement = 0;        // entries of base and aug in rows not taken
    int32_t nscreened_rows = 0;  // not used by a column
    int32_t nelement_aug = 0;    // entries of aug
    int32_t vec_len_aug = 0;     // not used
    float maxent = 0.0f;         // largest magnitude, valid while max_known
    bool max_known = false;
    ind_val base;
    ind_val aug;  // fill-in not yet merged into base
};

// A row of the active matrix: column numbers in no order, taken ones removed lazily.
struct rowvec_p {
    int32_t nelement = 0;
    float nscreened_rows = 0.0f;  // weight of the entries in columns screened out as dense
    int32_t vec_len = 0;
    pooled_vector<int32_t> ivec;
};

// Merges the sorted `aug` into the sorted `base` from the back; of equal rows the aug entry
// comes first. `aug` is left as it was.
void cv_merge(ind_val& base, const ind_val& aug);
// Drops the entries of taken rows and merges the side list into base.
void merge_col_val_vec(ivec_p& col_row_vec);
// Adds the fill_in.nelement entries of fill_in.base (sorted by row) to the side list; merges
// it into base once it holds more than 20 entries and more than 10 % of base.
void merge_col_val_fill(ivec_p& col_row_vec, const ivec_p& fill_in);
// Drops the taken columns of a row, keeping the order; a count that disagrees with
// nelement stops the run with "BAD".
void filter_row_col(rowvec_p& row_col_vec);
// Makes room for nadd more columns, dropping the taken ones when it reallocates; "BAD" as above.
void resize_row_vec(rowvec_p& row_col_vec, int32_t nadd);

}  // namespace lu50flo_types
