// What one entry of a submatrix does, shared by the row appends of the generated submatrix
// routines (lhs_appends) and the submatrices the library computes (library_submatrices):
// counted and put into the nonzero store or beyond it into the spill, recorded on the
// Equations work file, or, for a shocked column, multiplied by the column's shocks and added
// to the right-hand sides. The zero rule and the choice by column state stay with the
// callers, which differ there. Everything here is per entry: no allocation, and the hot
// parts are inline.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/run_passes.h"
#include "equations/lhs_appends.h"
#include "equations/lhs_spill.h"
#include "model/solution_storage.h"
#include "runfiles/run_files.h"

namespace lhs_entries {

// The store, right-hand sides and work file of one caller. `count` is the entry count the
// caller advances (EQNZ itself, or a local copy of it).
struct sink {
    int32_t mmnz = 0;  // positions of the store that appends may fill
    float* eqcoef = nullptr;
    int32_t* eqrow = nullptr;
    int32_t* eqcol = nullptr;
    int32_t& count;
    int32_t dim2 = 0;  // leading dimension of cumcol
    float* cumcol = nullptr;
    int32_t ewkun = 0;
    std::string_view caller;                // error-exit name of a failed write
    std::optional<int32_t> totnz_reported;  // TOTNZ printed before a failed write ends the run
    std::string& errmes;
    pvinc5::solution_arrays& s = pvinc5::sol();
    // The right-hand sides of calculations 2 and 3 are formed with calculation 1's at the first
    // step. Only there: at their own first step those calculations take the stored solution,
    // which further contributions would spoil.
    bool l2 = false;
    bool l3 = false;

    sink(int32_t& counted, std::string& e) : count(counted), errmes(e) {}

    void set_calculations(int32_t kstep) {
        l2 = s.nmstsl > 1 && kstep == 1 && mgrun1::counters().kmstsl <= 1;
        l3 = l2 && s.nmstsl != 2;
    }

    // Only "s" in slot 1 + k of column j adds to subtotal k (slot 1: the whole shock).
    bool shocked(int32_t j, int32_t slot) const { return s.shenv(j + (int64_t{slot} - 1) * s.mmncol)[0] == 's'; }

    // Counts one more entry and puts it into the store, or beyond it into the spill (or only
    // counts it when there is no spill: the gathering step then reports the store too small).
    // `place` names the matrix for the count guard: "eq" or "lhs".
    void append(std::string_view place, float value, int32_t r, int32_t j) {
        if (count == largest_count) mgnztl(place, errmes);
        ++count;
        if (count <= mmnz) {
            eqcoef[count - 1] = value;
            eqrow[count - 1] = r;
            eqcol[count - 1] = j;
        } else if (run_files::vars().use2un) {
            lhs_spill::put(count - mmnz, {value, r, j}, errmes, caller);
        }
    }

    // The shocks of column j times value added into row r of the right-hand sides: the
    // whole shock, each subtotal that takes the column's shock and, at the first step, the
    // other multi-step calculations. Single precision: each product formed, then added.
    void add_to_rhs(float value, int32_t r, int32_t j) {
        const float p = s.xshock(j) * value;
        const float p2 = l2 ? s.xshoc2(j) * value : 0.0f;
        const float p3 = l3 ? s.xshoc3(j) * value : 0.0f;
        for (int32_t k = 1; k <= 1 + s.nsubto; ++k) {
            if (k > 1 && !shocked(j, k)) continue;
            cumcol[r - 1 + (int64_t{k} - 1) * dim2] += p;
            if (l2) s.mstsol_at(r, k, 2) += p2;
            if (l3) s.mstsol_at(r, k, 3) += p3;
        }
    }

    // One (value, row, whole-system column) record of the Equations work file; strhnz counts it.
    void record(float value, int32_t r, int32_t j, int32_t& strhnz) const;

    static constexpr int32_t largest_count = 2147483647;
};

}  // namespace lhs_entries
