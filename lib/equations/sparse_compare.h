// Comparison of two square sparse matrices held in compressed columns (mgcsp), used to check
// that a left-hand side restored from a file equals the one in memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// A matrix of nrow columns: column j holds the entries colpt(j) .. colpt(j+1) - 1, the last
// column ends at entry nz (only colpt(1..nrow) is read). Arrays by their element 1.
struct compressed_columns {
    int32_t nz = 0;
    std::span<const float> coef;
    std::span<const int32_t> row;
    std::span<const int32_t> colpt;
};

// Every nonzero entry of matrix 1 must be in matrix 2 with the same value; the first 20
// differences are listed and the run ends ("E-Matrices not equal"). Entries only in matrix 2
// are caught by the count test alone: nz1 < nz2 ends the run ("E-NZ problem").
void mgcsp(int32_t nrow, const compressed_columns& m1, const compressed_columns& m2, std::string& errmes);
