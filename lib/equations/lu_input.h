// The LU routines' input from the step's left-hand side: the matrix, sorted into columns
// over every component of every condensed variable, keeps only the endogenous columns,
// renumbered 1 to NENDOG in their order, in place in the store's arrays. A system that
// cannot be factorised (a row or column without entries, or not as many endogenous
// columns as equations) stops the run before any LU work.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct nvflhm_arguments {
    std::string_view caller;          // "mg" or "nv"
    int32_t nvar = 0;                 // variables
    std::span<const int32_t> vectle;  // components per variable
    int32_t nequat = 0;               // rows
    std::span<const int32_t> orendc;  // endogenous components per variable
    int32_t torndl = 0;               // used length of orendl
    std::span<const int32_t> orendl;  // the partly endogenous variables' endogenous components
    std::span<float> a;               // values
    std::span<int32_t> icn;           // column numbers, written
    std::span<int32_t> irn;           // row numbers
    std::span<int32_t> colptr;        // column pointers: over all columns, then the endogenous ones
    int32_t isup17 = 0;               // print the arrays when there are fewer than mmnzpr entries
    int32_t mmnzpr = 0;
    int32_t isup26 = 0;               // nonzero: NENDOG may differ from nequat
    int32_t drowp = 0;                // rows the diagnosis's row pointers have room for, plus 1
};

// nz receives the entries kept. Under the singular-matrix hook the stops may give the run
// back; the routine then returns.
void nvflhm(const nvflhm_arguments& g, int32_t& nz, std::string& errmes);

// Undoes the LU48 analysis's order of the entries: from the keep array ikeep1 (N = totrow)
// every entry of the LU arrays gets its unpermuted row (eqrow, room for 2*lhsnz entries)
// and column (eqcol). Positions 2N+1 to 3N of ikeep1 are overwritten, so only a new
// analysis may follow. mmnz48 is the length of the LU arrays.
void mgolhs(int32_t mmnz48, int32_t lhsnz, int32_t totrow, std::span<int32_t> eqrow, std::span<int32_t> eqcol,
            int32_t dkeep1, std::span<int32_t> ikeep1, std::string& errmes);

// The text naming LHS column lhscolnumber (1 to the number of endogenous components): the
// variable and the quoted elements of the component; lencoldesc its significant length.
void mglhscoldesc(int32_t lhscolnumber, std::string& coldesc, int32_t& lencoldesc, std::string& errmes);
