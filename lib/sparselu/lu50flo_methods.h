// The operations of the package's pivot search on its active matrix (lu50flo_types.h):
// building the vectors of a block, the cost of a column, and the update of a column by a
// pivot. Rows and columns are addressed by number: row_col_map(i), col_row_map(j) are
// elements i and j of their vectors (element 0 unused).
#pragma once

#include <cstdint>
#include <vector>

#include "sparselu/lu50flo_types.h"

namespace lu50flo_methods {

using lu50flo_types::ivec_p;
using lu50flo_types::rowvec_p;

// The vectors of an M x N block stored by columns: column j holds the entries at positions
// col_starts(j) .. col_starts(j+1)-1 (column N up to NE) of row_numbers and values, all three
// given by their element 1. Replaces whatever the vectors held. Every column's main list is
// sorted by row, every row's list by column.
void convert_hsl(std::vector<rowvec_p>& row_col_map, std::vector<ivec_p>& col_row_map, int32_t m, int32_t n,
                 int32_t ne, const int32_t* row_numbers, const int32_t* col_starts, const float* values);

// The largest magnitude of the column's lists, kept in maxent while max_known.
float get_maxent(ivec_p& col_row_vec);

// The cost of a column and its best pivot row (0 when none): the Markowitz product of an
// entry of at least u times the column's largest magnitude (and at least zero_val), less the
// entry's relative size; -100 for a column whose largest magnitude is at most zero_val.
void current_cost(ivec_p& col_row_vec, const std::vector<rowvec_p>& row_col_map, float& cost, float zero_val,
                  float u, int32_t& ipiv);

// The position of itarget in the ascending list(istart..iend) (positions from 0), found by
// bisection; -1 when it is absent or its row is taken.
int32_t find_in_ordered_row(int32_t itarget, const int32_t* list, int32_t istart, int32_t iend);

// Marks the entries of list1 (ascending apart from entries already marked, which are negative)
// that list2 (ascending, length2 entries) holds: each becomes -(1 + offset + its position in
// list2). When the entry at list1 position piv_pos matches, pos = offset + its list2 position.
// values2, when given, are list2's values: those of the matches are asked for (prefetched)
// as they are found, for the update that reads them next.
void intersect_lists_2_m(int32_t* list1, int32_t length1, const int32_t* list2, int32_t length2, int32_t piv_pos,
                         int32_t& pos, int32_t offset, const float* values2 = nullptr);

// Eliminates the pivot row ipiv from column j with the pivot column col_row_map_piv, whose
// compacted main list holds the pivot at position piv_pos. Fill-in goes to j's side list and
// j to the fill-in rows' lists (which must have room); a multiplier below eps in magnitude
// changes nothing, fill-in not above eps is dropped. fill_in is work space of room for every
// row of the pivot column.
void apply_pivot_to_col(int32_t ipiv, std::vector<ivec_p>& col_row_map, const ivec_p& col_row_map_piv,
                        std::vector<rowvec_p>& row_col_map, ivec_p& fill_in, int32_t j, int32_t piv_pos, float eps);
// The same with place(row) = the row's position in the pivot column's main list, -1 for the
// rows not in it (the pivot column without repeated rows), by which the column's rows are
// found faster; the same marks, values and fill-in.
void apply_pivot_to_col(int32_t ipiv, std::vector<ivec_p>& col_row_map, const ivec_p& col_row_map_piv,
                        std::vector<rowvec_p>& row_col_map, ivec_p& fill_in, int32_t j, int32_t piv_pos, float eps,
                        const int32_t* place);

}  // namespace lu50flo_methods
