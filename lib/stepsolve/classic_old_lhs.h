// Debug switch 54 on the classic road: each step that attempts a reuse of pivots keeps its LHS
// (values, rows and the N column pointers as block runs) on a scratch unit: a fresh file
// created exclusively and removed when the unit is closed or the process ends, rather than a
// fixed name in the current directory. After a failed reuse the LHS restored for the fresh
// analysis is checked against it; a successful reuse drops it; the next attempt replaces it.
#pragma once

#include <cstdint>
#include <string>

namespace classic_reuse {

struct old_lhs_file {
    int32_t unit = 0;  // 0: none
    void reset() { *this = old_lhs_file(); }
};
old_lhs_file& old_lhs();

// This step's LHS, nnew entries sorted by column with the n column pointers, on a fresh unit.
void write_old_lhs(int32_t n, int32_t nnew, std::string& errmes);

// The restored LHS (lhsnzpivot entries in compressed columns) holds every nonzero of the kept
// one with its value; the kept copy is read into the store behind it and then dropped.
void check_restored_lhs(int32_t n, int32_t lhsnzpivot, std::string& errmes);

// The copy is no longer needed.
void drop_old_lhs(std::string& errmes);

}  // namespace classic_reuse
