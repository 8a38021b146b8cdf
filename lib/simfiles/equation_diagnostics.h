// Rows and columns of a left-hand-side matrix that cannot take part in a solution: those
// with no entries (structurally singular) and those whose entries are all zero
// (numerically singular; a NaN counts as nonzero).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct row_column_flags {
    bool rowne = false;   // some row has no entries
    bool rowaez = false;  // some row has no nonzero entries (rows without entries included)
    bool colne = false;   // some column has no entries
    bool colaez = false;  // some column has no nonzero entries
};

// Over entries 1..eqnz of a matrix of totrow rows and totcol columns; type "eqs" (every
// component a column) or "lhs" (the endogenous components). Least form: the counts and the
// four flags; the reports naming the rows and columns are not written yet.
row_column_flags eqrcz2(int32_t totrow, int32_t totcol, std::string_view type, int32_t eqnz,
                        std::span<const float> eqcoef, std::span<const int32_t> eqrow,
                        std::span<const int32_t> eqcol, std::string& errmes);
