// String-valued coefficients: their characters live in two flat stores, one for the
// pre-simulation and one for the post-simulation coefficients; each coefficient owns one
// run from cschwkst on, its components column-major, cschlen characters each. Also the
// layout and totals of the coefficients of one part (mgapr1) and the bytes now held by
// coefficients and update arrays (csucmemalloc).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tables/column.h"

namespace pvinc4 {

struct variables {
    int64_t dimchcsmem = 0;
    int64_t tpchcsmem = 0;   // characters used
    mrmgcom1::column<char> chcsmem = mrmgcom1::column<char>::filled_with(' ');
    double tprcmdouble = 0;  // components of real coefficients
    double tpicmdouble = 0;  // components of integer coefficients
    void reset() { *this = variables(); }
};

variables& vars();

// "p" allocate, "d" free and allocate anew, "?" make sure of at least newsize characters;
// after an allocation by "d" or "?" the pre-simulation string coefficients are allocated.
void allchcsmem(std::string_view action, int64_t newsize, std::string& errmes);

}  // namespace pvinc4

namespace pvinc1 {

struct coefficient_totals {
    int64_t tprcm = 0;  // components of the pre-simulation real coefficients
    int32_t tpicm = 0;  // and of the integer ones
    void reset() { *this = coefficient_totals(); }
};

coefficient_totals& totals();

}  // namespace pvinc1

namespace psimmod2 {

struct variables {
    int64_t dimchcsmemps = 0;
    int64_t tpchcsmemps = 0;
    mrmgcom1::column<char> chcsmemps = mrmgcom1::column<char>::filled_with(' ');
    int32_t tprcmps = 0;
    double tprcmpsdouble = 0;
    int32_t tpicmps = 0;
    double tpicmpsdouble = 0;
    void reset() { *this = variables(); }
};

variables& vars();

// As pvinc4::allchcsmem, for the post-simulation store.
void allchcsmemps(std::string_view action, int64_t newsize, std::string& errmes);

using element_positions = std::array<int32_t, 7>;

// Characters from the coefficient's start to the component at argarray.
void getoffset1vchcs(int32_t csno, const element_positions& argarray, int64_t& thisoffset, std::string& errmes);
// Copies one component into outputarray from outputstartpos (1-based) on;
// outputendpos is its last position.
void get1vchcs(int32_t csno, const element_positions& argarray, std::span<char> outputarray,
               int32_t outputstartpos, int32_t& outputendpos, std::string& errmes);
// Puts min(inputstrlength, cschlen) characters from inputarray(inputstartpos) into one
// component, blank-filling the rest.
void put1vchcs(int32_t csno, const element_positions& argarray, std::span<const char> inputarray,
               int32_t inputstartpos, int32_t inputstrlength, std::string& errmes);
// Bytes of the allocated coefficients (with both string stores) and update arrays, into
// mgmemwf::memory().
void csucmemalloc(std::string& errmes);

}  // namespace psimmod2

// Lays out and totals the coefficients of the pre-simulation part (prelim) or of the
// post-simulation part, records their argument sizes and sizes the mapping-function values.
void mgapr1(bool prelim, bool& didpre, std::string& errmes);
