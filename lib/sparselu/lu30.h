// The LU30 factorisation of the diagonal blocks of a matrix in block triangular
// form: Markowitz pivoting with threshold partial pivoting in a row file
// (A/ICN) and a column file (IRN) that the caller provides, fill-in dropped
// below a tolerance, the files compacted when they run short, singularity
// recorded or reported by the controls.
#pragma once

#include <cstdint>

#include "sparselu/one_based.h"

namespace sparselu {

// The inputs of the factorisation (defaults as the LU28 road sets them).
struct lu30_controls {
    int32_t lp = 6;         // messages on the terminal when positive
    bool abort1 = true;     // stop on structural singularity
    bool abort2 = true;     // stop on numerical singularity
    bool abort3 = true;     // stop once earlier factors had to be given up for room
    float tol = 0.0f;       // entries below it are dropped
    int32_t nsrch = 32768;  // rows searched per pivot; above the order columns are searched too
    bool lbig = true;       // track the largest absolute value met
};

// What the factorisation reports besides its flag.
struct lu30_info {
    int32_t irncp = 0;   // compactions of the column file
    int32_t icncp = 0;   // compactions of the row file
    int32_t irank = 0;   // rank estimate
    int32_t minirn = 0;  // smallest LIRN that would have sufficed
    int32_t minicn = 0;  // smallest LICN that would have sufficed
    int32_t ndrop = 0;   // entries dropped by tol
    float big = 0.0f;    // largest absolute value met (when lbig), starting from the caller's
};

// Statistics of the diagonal blocks for the step's report.
struct lu30_block_statistics {
    int32_t maxdiagnumrows = 0;
    int32_t maxdiagnumnz = -1;
    int32_t totdiagnumnz = 0;
    int32_t maxdiagblocknumber = -1;
};

// Factorises the diagonal blocks in place. On entry A/ICN hold the off-diagonal
// entries in 1 .. IDISP(1)-1 and the diagonal-block rows from IDISP(2) to LICN
// (LENR(i) entries in row i, columns in block order), IP(i) < 0 marks the last
// row of every block but the last. On success IDISP(2) is the last position of
// the factors, rows in pivotal order, each its LENRL(i) multipliers (sign
// changed), its pivot, the rest of U; columns in pivotal numbering;
// LENR/LENRL/IP/IQ permuted to the pivotal order, IQ(j) <= 0 marking singular
// pivots. U is clamped to [0, 0.9999]. Returns IFLAG (0, 1, 2 or -1 .. -6; on
// an error IDISP(2) is the lowest position of the active part).
int32_t lu30ax(int32_t nn, one_based<int32_t> icn, one_based<float> a, int32_t licn, one_based<int32_t> lenr,
               one_based<int32_t> lenrl, one_based<int32_t> idisp, one_based<int32_t> ip, one_based<int32_t> iq,
               one_based<int32_t> irn, int32_t lirn, float& u, const lu30_controls& controls, lu30_info& info,
               lu30_block_statistics& statistics);

// Compacts positions iactiv .. itop of a file towards itop, entries in order,
// free slots (index 0) dropped; iptr(j) follows the first entry of every row
// (column) j of the n that start at or above iactiv. With reals the values move
// too. iactiv becomes the lowest occupied position (itop + 1 when none is).
void lu30d(one_based<float> a, one_based<int32_t> icn, one_based<int32_t> iptr, int32_t n, int32_t& iactiv,
           int32_t itop, bool reals);

}  // namespace sparselu
