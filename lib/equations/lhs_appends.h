// The left-hand side of a step comes into being here: the submatrix routines hand over
// their coefficients one row at a time, and each entry that passes the zero rule (+0 and
// -0 dropped unless KZC; a NaN is kept) is appended to the nonzero store, in the order of
// the calls. Entries beyond the store's room go to the spill (lhs_spill.h) and are still
// counted in EQNZ. When the run forms the right-hand sides during assembly (FMRHSC), only
// endogenous columns reach the store, under their LHS column numbers, and shocked columns
// times their shocks are added to the right-hand sides instead.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// One row of one submatrix: ent(i) is the coefficient of component icn(i) of the variable
// in row `row` of the equation; nz comes back 0. smnz and rhsnz count the submatrix's
// entries into the store and into the right-hand sides; with strhs the entries of shocked
// columns are also written to the Equations work file on ewkun (value, row, whole-system
// column) and counted in strhnz. calcnewterrsubmatrix: the row's single entry is its Newton
// error term. The store is mgmnz's, the right-hand sides pvinc5's cumcol.
void mganz2w(int32_t mment, int32_t& nz, int32_t row, std::span<const float> ent, std::span<const int32_t> icn,
             int32_t nrowbf, int32_t ncolbf, int32_t& smnz, int32_t kstep, int32_t& rhsnz, int32_t ewkun, bool strhs,
             int32_t& strhnz, bool calcnewterrsubmatrix, std::string& errmes);

// The same on a store of mmnz positions (eqcoef, eqrow, eqcol from position 1, totnz the
// entries counted so far) and right-hand sides cumcol of leading dimension dim2.
void mganz2(int32_t mment, int32_t& nz, int32_t row, std::span<const float> ent, std::span<const int32_t> icn,
            int32_t mmnz, float* eqcoef, int32_t* eqrow, int32_t* eqcol, int32_t nrowbf, int32_t ncolbf,
            int32_t& totnz, int32_t& smnz, int32_t dim2, float* cumcol, int32_t kstep, int32_t& rhsnz, int32_t ewkun,
            bool strhs, int32_t& strhnz, bool calcnewterrsubmatrix, std::string& errmes);

// The count of nonzeros would pass the largest 32-bit integer: "eq" in the Equations
// matrix, "lhs" on the LHS proper. Ends the run.
[[noreturn]] void mgnztl(std::string_view descstring, std::string& errmes);

// The nonzero count of one finished submatrix, when the run echoes its statements.
void mrecnz(int32_t smnz, std::string& errmes);
void mgenz2(int32_t lhsnz, int32_t rhsnz, std::string& errmes);
