#include <cstddef>

#include "sparselu/lu50flo_methods.h"
#include "sparselu/one_based.h"

namespace lu50flo_methods {

namespace {

std::size_t at(int32_t position) { return static_cast<std::size_t>(position); }

// Room by the capacity rule for `length` entries, none of them used yet.
void allocate(lu50flo_types::pooled_vector<int32_t>& list, int32_t length) {
    list.assign(at(lu50flo_types::pow2(lu50flo_types::capacity_exponent(length))), 0);
}

}  // namespace

// The rows are filled first, visiting the columns in order; the columns are then filled from
// the rows in order, so each column comes out sorted by row without a sort (a repeated row
// keeps the order it had in the column).
void convert_hsl(std::vector<rowvec_p>& row_col_map, std::vector<ivec_p>& col_row_map, int32_t m, int32_t n,
                 int32_t ne, const int32_t* row_numbers, const int32_t* col_starts, const float* values) {
    const sparselu::one_based<const int32_t> irn(row_numbers);
    const sparselu::one_based<const int32_t> start(col_starts);
    const sparselu::one_based<const float> a(values);
    const auto column_end = [&](int32_t j) { return j < n ? start(j + 1) - 1 : ne; };

    row_col_map.assign(at(m) + 1, rowvec_p{});
    col_row_map.assign(at(n) + 1, ivec_p{});
    std::vector<int32_t> row_first(at(m) + 2, 0);  // row i's entries at row_first[i] ..
    for (int32_t j = 1; j <= n; ++j)
        for (int32_t p = start(j); p <= column_end(j); ++p) ++row_first[at(irn(p)) + 1];
    for (int32_t i = 1; i <= m; ++i) {
        allocate(row_col_map[at(i)].ivec, row_first[at(i) + 1]);
        row_first[at(i) + 1] += row_first[at(i)];
    }

    std::vector<int32_t> source(at(row_first[at(m) + 1]));  // position in A of each row entry
    for (int32_t j = 1; j <= n; ++j) {
        ivec_p& col = col_row_map[at(j)];
        col.base.ipow = lu50flo_types::capacity_exponent(column_end(j) - start(j) + 1);
        allocate(col.base.ivec, column_end(j) - start(j) + 1);
        col.base.rvec.assign(col.base.ivec.size(), 0.0f);
        for (int32_t p = start(j); p <= column_end(j); ++p) {
            rowvec_p& row = row_col_map[at(irn(p))];
            source[at(row_first[at(irn(p))] + row.vec_len)] = p;
            row.ivec[at(row.vec_len++)] = j;
        }
    }
    for (int32_t i = 1; i <= m; ++i) {
        rowvec_p& row = row_col_map[at(i)];
        row.nelement = row.vec_len;
        for (int32_t k = 0; k < row.vec_len; ++k) {
            lu50flo_types::ind_val& list = col_row_map[at(row.ivec[at(k)])].base;
            list.ivec[at(list.vec_len)] = i;
            list.rvec[at(list.vec_len++)] = a(source[at(row_first[at(i)] + k)]);
        }
    }
    for (int32_t j = 1; j <= n; ++j) col_row_map[at(j)].nelement = col_row_map[at(j)].base.vec_len;
}

}  // namespace lu50flo_methods
