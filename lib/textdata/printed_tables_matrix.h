// One two-dimensional table of the Display file: column blocks that fit the page width,
// row labels, optional row and column totals, and notes in place of repeated rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "textdata/printed_tables.h"

// The matrix to print: the one of dtype ("r", "i" or "d") is used, each stored with the
// row index fastest in its declared dimensions; the others are dummies (dimensions >= 1).
struct table_matrix {
    char dtype = 'r';
    std::span<const float> rarray;
    int32_t d1 = 1;
    int32_t d2 = 1;
    std::span<const int32_t> iarray;
    int32_t id1 = 1;
    int32_t id2 = 1;
    std::span<const double> doublearray;
    int32_t doubledim1 = 1;
    int32_t doubledim2 = 1;
    int32_t n1 = 0;  // rows and columns to print
    int32_t n2 = 0;
    int32_t s1 = 1;  // first row and column to print
    int32_t s2 = 1;
    int32_t stn1 = 0;  // set of the rows and of the columns; 0 none
    int32_t stn2 = 0;
    int32_t eln1 = 0;  // fixed element of the rows or columns; 0 they run over the set
    int32_t eln2 = 0;
};

// The message of a part with no data (mode "u" on the Display unit).
void write_zero_dimension_message(int32_t lout);

// Prints the section as a paged table on layout.lout. The page number and line reached come
// back in layout.pgefmt[2] and [4]; layout.cntfmt[0] keeps its value.
void wr2dmt(const table_matrix& m, printed_layout& layout, std::string& result, std::string& errmes);
