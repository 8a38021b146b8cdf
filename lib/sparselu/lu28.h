// The LU28 road: analyse and factorise a sparse unsymmetric matrix given as a
// list of entries (sort by rows, sum duplicates, block triangular form, LU30 on
// the diagonal blocks), refactorise matrices of the same pattern with the same
// pivots, and solve with the factors.
//
// Storage of a factorised matrix, rows in pivotal order 1..N:
// - IP(i): |IP(i)| is the given row in pivotal position i; IP(i) < 0 marks the
//   last row of every diagonal block but the last.
// - IQ(j): |IQ(j)| is the given column in pivotal position j; IQ(j) <= 0 marks a
//   structurally or numerically zero pivot.
// - A/ICN(1 .. IDISP(1)-1): the off-diagonal blocks row after row, LENOFF(i)
//   entries in row i, columns in pivotal numbering; LENOFF(1) = -1 when there
//   are none (one block, or no block form asked).
// - A/ICN(IDISP(1) .. IDISP(2)): the factors row after row, LENRL(i) entries of
//   L (multipliers with their sign changed), the pivot, the rest of U; LENR(i)
//   in all.
// IKEEP(N,5) holds the columns LENR, IP, IQ, LENRL, LENOFF (column c of an
// N-by-k array starts at element (c-1)*N + 1).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "sparselu/lu30.h"
#include "sparselu/one_based.h"

namespace sparselu {

// Controls of the road.
struct lu28e_block {
    int32_t lp = 6;       // copied into the block form's and LU30's LP
    int32_t mp = 6;       // copied into LU30's LP by the refactorisation
    bool lblock = true;   // permute to block triangular form before factorising
    bool grow = true;     // growth estimate into W(1)
};

struct lu28f_block {
    float eps = 1.0e-4f;  // stability threshold of the refactorisation
    float rmin = 0.0f;    // smallest stability ratio of the last refactorisation
    float resid = 0.0f;   // largest residual discarded by the last solve of a singular system
    int32_t irncp = 0;    // compactions of the column file in the last analysis
    int32_t icncp = 0;    // compactions of the row file in the last analysis
    int32_t minirn = 0;   // smallest LIRN that would have sufficed (at least NZ)
    int32_t minicn = 0;   // smallest LICN that would have sufficed (at least NZ)
    int32_t irank = 0;    // estimated rank
    bool abort1 = true;   // stop on structural singularity
    bool abort2 = true;   // stop on numerical singularity
};

struct lu28h_block {
    float tol = 0.0f;     // drop tolerance of the factorisation
    float themax = 0.0f;  // largest absolute value of the last given matrix
    float big = 0.0f;     // largest absolute value met in the last analysis (when lbig)
    // Kept for the solve driver's iterative refinement; the LU28 routines do not read them.
    float dxmax = 0.0f;
    float errmax = 0.0f;
    float dres = 0.0f;
    float cgce = 0.5f;
    int32_t ndrop = 0;    // entries dropped by tol in the last analysis
    int32_t maxit = 16;
    int32_t noiter = 0;
    int32_t nsrch = 32768;  // pivot search limit
    int32_t istart = 0;
    bool lbig = true;     // track big
};

struct lu30g_block {
    float eps = 1.0e-4f;  // stability threshold of lu30bx
    float rmin = 0.0f;    // smallest stability ratio lu30bx met
};

// Control and information of the block triangularisation.
struct ms23b_block {
    int32_t lp = 6;
    int32_t numnz = 0;    // structural rank
    int32_t num = 0;      // number of diagonal blocks
    int32_t large = 0;    // order of the largest block
    bool abort = false;   // stop when structurally singular
};

// The shared state of the road: one analysis, refactorisation or solve at a time.
struct lu28_common {
    lu28e_block lu28e;
    lu28f_block lu28f;
    std::array<int32_t, 2> idisp{};  // IDISP(1), IDISP(2) of the last factorisation
    lu28h_block lu28h;
    lu30_controls lu30;          // LU30's LP, ABORT1..3, TOL, NSRCH, LBIG
    lu30_info lu30_results;      // LU30's IRNCP, ICNCP, IRANK, MINIRN, MINICN, NDROP, BIG
    lu30g_block lu30g;
    float lu30_resid = 0.0f;     // largest value discarded by the last lu30c
    ms23b_block ms23b;
    lu30_block_statistics mglu28a;
    void reset() { *this = lu28_common(); }
};

lu28_common& lu28_blocks();

// Defaults of the controls: bdlu28 those of lu28e, lu28f (eps, abort1, abort2) and lu28h
// (tol, cgce, maxit, nsrch, istart, lbig); bdlu30 LU30's (LP, aborts, tol, big, nsrch, lbig,
// eps); bdms23 the block form's lp and abort. (bdms19 is in scaling.h.)
void bdlu28();
void bdlu30();
void bdms23();

// Analyses and factorises the N x N matrix of NZ entries A(k) at (IRN(k), ICN(k)). A/ICN
// have LICN elements, IRN LIRN; U is the pivot threshold (the caller's value is left as
// it is). IKEEP(N,5), IW(N,8) and W(N) as in the storage layout above; W(1) (and W(2) when
// N > 1) hold the growth estimate and THEMAX when lu28e.grow. iflag: 0; 1 or 2 (singular,
// continued); -14 (duplicates summed, factors valid); -8 .. -12, -1 .. -7 (errors).
// errmes is handed on and not written.
void lu28ax(int32_t n, int32_t nz, one_based<float> a, int32_t licn, one_based<int32_t> irn, int32_t lirn,
            one_based<int32_t> icn, float u, one_based<int32_t> ikeep, one_based<int32_t> iw, one_based<float> w,
            int32_t& iflag, std::string& errmes);

// Refactorises with the pivots of the last lu28ax: NZ new entries A(k) at (IVECT(k),
// JVECT(k)) of the same pattern (or part of it). IW(N,5) and W(N) work; W(1..2) as lu28ax
// with grow. iflag: 0, or the row of the least stable pivot when its ratio is below eps;
// -14 duplicates summed; -15 the analysis dropped entries; -11/-10/-9 N, NZ, LICN; -12/-13
// new entries out of range or off the pattern; -2 a pivot cannot be reused.
void lu28bx(int32_t n, int32_t nz, one_based<float> a, int32_t licn, one_based<const int32_t> ivect,
            one_based<const int32_t> jvect, one_based<int32_t> icn, one_based<int32_t> ikeep, one_based<int32_t> iw,
            one_based<float> w, int32_t& iflag, std::string& errmes);

// Solves A x = b (mtype 1) or A^T x = b (any other mtype) with the factors: rhs holds b on
// entry and x on return, w(N) work. A singular part is solved as far as it is consistent;
// lu28f.resid receives the largest value discarded (0 when none).
void lu28c(int32_t n, one_based<const float> a, int32_t licn, one_based<const int32_t> icn,
           one_based<const int32_t> ikeep, one_based<float> rhs, one_based<float> w, int32_t mtype);

// The parts of the road, each usable on its own.

// Block triangularisation of the NZ = sum LENR entries stored by rows from A/ICN(1),
// iw(N,5) and iw1(N,2) work. On return the diagonal-block rows lie from IDISP(2) to LICN
// (new order and column numbers, LENR(i) entries) and the off-diagonal entries in
// 1 .. IDISP(1)-1 (input rows and columns, LENOFF by input row). IDISP(1) = -1 when
// structurally singular with ms23b.abort, -2 when LICN is too short.
void ms23ax(int32_t n, one_based<int32_t> icn, one_based<float> a, int32_t licn, one_based<int32_t> lenr,
            one_based<int32_t> idisp, one_based<int32_t> ip, one_based<int32_t> iq, one_based<int32_t> lenoff,
            one_based<int32_t> iw, one_based<int32_t> iw1, std::string& errmes);

// Permutes in place the NZ entries stored row after row (LENROW(i) in row i) so that new
// row i is old row |IP(i)|, and renumbers every column j to the k with |IQ(k)| = j.
// iw(N,2) and iw1(NZ) work.
void ms22a(int32_t n, one_based<int32_t> icn, one_based<float> a, int32_t nz, one_based<int32_t> lenrow,
           one_based<const int32_t> ip, one_based<const int32_t> iq, one_based<int32_t> iw, one_based<int32_t> iw1);

// Growth estimate of factors stored from A(1): W(1) = (largest sum of |L| over a row) x
// (largest |U| off the diagonal); W(2..N) work.
void ms24a(int32_t n, one_based<const int32_t> icn, one_based<const float> a, int32_t licn,
           one_based<const int32_t> lenr, one_based<const int32_t> lenrl, one_based<float> w);

// Puts the new values into the places of the stored factorisation; places of the pattern
// without a value become 0; w1 the largest absolute value placed. iflag N+1 when
// duplicates were summed, -12/-13 on errors. iw1(N,3), iw(N,2) work.
void lu28dx(int32_t n, one_based<float> a, int32_t licn, one_based<const int32_t> ivect,
            one_based<const int32_t> jvect, int32_t nz, one_based<int32_t> icn, one_based<const int32_t> lenr,
            one_based<const int32_t> lenrl, one_based<const int32_t> lenoff, one_based<const int32_t> ip,
            one_based<const int32_t> iq, one_based<int32_t> iw1, one_based<int32_t> iw, float& w1, int32_t& iflag,
            std::string& errmes);

// Recomputes the factors with the old pivot sequence; lu30g.rmin the smallest stability
// ratio. iflag 0, i (least stable pivot below eps) or -i (pivot of row i cannot be reused).
// w(N) and iw(N) work.
void lu30bx(int32_t n, one_based<const int32_t> icn, one_based<float> a, int32_t licn,
            one_based<const int32_t> lenr, one_based<const int32_t> lenrl, one_based<const int32_t> idisp,
            one_based<const int32_t> ip, one_based<const int32_t> iq, one_based<float> w, one_based<int32_t> iw,
            int32_t& iflag, std::string& errmes);

// The solve of lu28c; lu30_resid the largest value discarded.
void lu30c(int32_t n, one_based<const int32_t> icn, one_based<const float> a, int32_t licn,
           one_based<const int32_t> lenr, one_based<const int32_t> lenrl, one_based<const int32_t> lenoff,
           one_based<const int32_t> idisp, one_based<const int32_t> ip, one_based<const int32_t> iq,
           one_based<float> x, one_based<float> w, int32_t mtype);

}  // namespace sparselu
