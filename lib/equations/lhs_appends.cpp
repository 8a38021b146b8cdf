/*
 * Turns one submatrix row into store entries and, under FMRHSC, contributions to the right-hand
 * sides. mganz2w binds the shared store and cumcol, and mganz2 works through a sink that counts in
 * newnz. totnz keeps the old count until the row is finished, so the difference gives the row's
 * share for smnz.
 */
#include "equations/lhs_appends.h"

#include "base/run_passes.h"
#include "equations/lhs_entries.h"
#include "model/solution_storage.h"
#include "sparselu/mgmnz.h"

void mganz2w(int32_t mment, int32_t& nz, int32_t row, std::span<const float> ent, std::span<const int32_t> icn,
             int32_t nrowbf, int32_t ncolbf, int32_t& smnz, int32_t kstep, int32_t& rhsnz, int32_t ewkun, bool strhs,
             int32_t& strhnz, bool calcnewterrsubmatrix, std::string& errmes) {
    auto& store = mgmnz::vars();
    auto& s = pvinc5::sol();
    mganz2(mment, nz, row, ent, icn, store.minmmnz, store.eqcoef.data(), store.eqrow.data(), store.eqcol.data(), nrowbf,
           ncolbf, store.eqnz, smnz, s.mmnrow, s.cumcol.empty() ? nullptr : &s.cumcol(1), kstep, rhsnz, ewkun, strhs,
           strhnz, calcnewterrsubmatrix, errmes);
}

void mganz2(int32_t /*mment*/, int32_t& nz, int32_t row, std::span<const float> ent, std::span<const int32_t> icn,
            int32_t mmnz, float* eqcoef, int32_t* eqrow, int32_t* eqcol, int32_t nrowbf, int32_t ncolbf, int32_t& totnz,
            int32_t& smnz, int32_t dim2, float* cumcol, int32_t kstep, int32_t& rhsnz, int32_t ewkun, bool strhs,
            int32_t& strhnz, bool calcnewterrsubmatrix, std::string& errmes) {
    const bool kzc = pvinc1::run().kzc;
    const int32_t r = nrowbf + row;
    int32_t newnz = totnz;
    lhs_entries::sink out(newnz, errmes);
    out.mmnz = mmnz;
    out.eqcoef = eqcoef;
    out.eqrow = eqrow;
    out.eqcol = eqcol;
    out.dim2 = dim2;
    out.cumcol = cumcol;
    out.ewkun = ewkun;
    out.caller = "MGANZ2";
    out.totnz_reported = totnz;
    auto& s = out.s;
    // The error term is taken before the zero rule applies, so a zero is stored as well; the entry
    // still goes through the loops below.
    if (calcnewterrsubmatrix && nz == 1) s.newterr(r) = ent[0];
    if (!pvinc1::run().fmrhsc) {
        for (int32_t i = 0; i < nz; ++i) {
            const float value = ent[i];
            if (value == 0.0f && !kzc) continue;
            const int32_t j = ncolbf + icn[i];
            out.append("eq", value, r, j);
            // Here shocked columns stay in the store under whole-system numbers, and recording
            // them is an extra copy. Zeros kept by KZC are stored but not recorded.
            if (strhs && value != 0.0f && out.shocked(j, 1)) out.record(value, r, j, strhnz);
        }
        // smnz must be updated before totnz: going from 100 to 103 adds 3, whereas the reverse
        // order would add 0.
        smnz += newnz - totnz;
        totnz = newnz;
        nz = 0;
        return;
    }
    out.set_calculations(kstep);
    int32_t nwrhnz = 0;
    for (int32_t i = 0; i < nz; ++i) {
        const float value = ent[i];
        if (value == 0.0f && !kzc) continue;
        const int32_t j = ncolbf + icn[i];
        const char state = s.shenv(j)[0];
        // Only 'n' columns reach the store, renumbered by lhsmap. Zeros in 's' columns are skipped
        // even with KZC, as they would add nothing to a right-hand side, and columns in other
        // states are passed over.
        if (state == 'n') {
            out.append("lhs", value, r, s.lhsmap(j));
        } else if (state == 's' && value != 0.0f) {
            ++nwrhnz;
            out.add_to_rhs(value, r, j);
            if (strhs) out.record(value, r, j, strhnz);
        }
    }
    smnz += newnz - totnz;
    totnz = newnz;
    rhsnz += nwrhnz;
    nz = 0;
}
