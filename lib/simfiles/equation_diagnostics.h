// Rows and columns of the LHS that cannot take part in a solution: those without entries
// (structurally singular) and those whose entries are all zero (numerically singular).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// What the diagnosis found: some row without entries, some row with only zero entries
// (rows without entries included), and the same for columns.
struct matrix_faults {
    bool rowne = false, rowaez = false, colne = false, colaez = false;
};

// Counts the entries and the nonzero entries (a NaN counts as nonzero) of every row
// (1..totrow) and column (1..totcol) of the eqnz entries and reports the faulty ones for
// the type: "eqs" the Equations file (every component a column, listed by number), "lhs"
// the current closure's LHS (endogenous columns, named). Rows are named by their equation
// blocks. dmrwpt and dmclpt are the caller's pointer-array sizes, which must hold
// totrow+1 and totcol+1 entries. An entry outside the rows or columns ends the run as the
// user's error naming the description files; nothing found stops it, the caller decides.
matrix_faults eqrcz2(int32_t totrow, int32_t totcol, std::string_view type, int32_t eqnz,
                     std::span<const float> eqcoef, std::span<const int32_t> eqrow, std::span<const int32_t> eqcol,
                     int32_t dmrwpt, int32_t dmclpt, std::string& errmes);
