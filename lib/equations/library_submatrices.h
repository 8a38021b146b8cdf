// The submatrices the model compiler leaves to the library: one coefficient, or a real
// constant, times one variable, over the equation's rows and up to four summed sets. Each
// is described by consecutive records of the auxiliary statement file (after "BEQS"):
//   A  code(4) "sf"                                  (a generated program only)
//   B  code(4) equation, variable, kind "cf"/"rc", coefficient
//   C  code(4) SIGN(1) TYPE(2) LCHAR CHAR2(20) unused NEQALL NXVALL NALL ALLSN(NALL)
//      VNUM VIPOS(VCNIND(VNUM)) CSNO CEQNO CVCNO
//   D  code(4) CIPOS(CSNIND(CSNO))                    (TYPE "cf" only)
// (integers 32-bit, characters one byte each). A positive argument code is a loop level
// (1..4 the row sets, 5..8 the summed sets), a negative one minus a fixed element number.
// The entries go to the store exactly as the row appends put them (lhs_entries.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

// Reads this submatrix's description from axsun (standing at record A, or at B outside a
// generated program), reaches the coefficient through the program's view hook and forms
// the entries. svef: plain mode (false: the right-hand sides are formed during assembly,
// the sequencers pass the negation of FMRHSC). ndewk must be false.
void mgcsm2w(bool doeq, int32_t axsun, int32_t kstepa, bool echo1, int32_t ewkun, bool kzc, bool ndewk, bool svef,
             bool strhs, int32_t& strhnz, bool calcnewterr, int32_t delnewtvcno, std::string& errmes);

// What mgcsm2w hands on: its own arguments, the variable's submatrix action, the rows and
// columns before the equation and the variable, and the coefficient's current dimension
// sizes and values (one flat column-major array in the flagged form; placeholders for a
// constant).
struct mgcsm2_args {
    bool doeq = false;
    int32_t axsun = 0;
    int32_t kstep = 1;
    char needsm = ' ';  // "n": nothing to form in this step
    bool echo1 = false;
    int32_t rbf = 0;
    int32_t cbf = 0;
    int32_t vcno = 0;  // the variable of record B
    int32_t rows = 0;  // the equation's rows
    int32_t ewkun = 0;
    std::array<int32_t, 15> dimarray{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    bool usesingle = false;
    int64_t sizesinglearray = 1;
    std::span<const float> singlearr;
    bool usedouble = false;
    int64_t sizedoublearray = 1;
    std::span<const double> doublearr;
    bool useint = false;
    int64_t sizeintarray = 1;
    std::span<const int32_t> intarr;
    bool kzc = false;
    bool ndewk = false;
    bool svef = true;
    bool strhs = false;
    bool calcnewterr = false;
    int32_t delnewtvcno = 0;
};

// Reads records C and D and, when equations are formed and the variable's submatrix is
// wanted, appends the entries and records the count in ceqrinfo. strhnz counts the
// Equations work file records.
void mgcsm2(const mgcsm2_args& a, int32_t& strhnz, std::string& errmes);
