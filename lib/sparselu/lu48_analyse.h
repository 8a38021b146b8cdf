// The analysis of a sparse M by N matrix given as entries (value, row, column): out-of-range
// entries left out, duplicates summed, the permutation to block upper triangular form
// (maximum transversal and strong components, square matrices with JOB = 1), triangular
// diagonal blocks recognised and a pivot sequence chosen in every other block by the LU50
// analysis. The result is KEEP (lu48_keep.h), the kept pattern in IRN and the map of each
// entry to its kept position in JCN, for lu48b.
#pragma once

#include <cstdint>
#include <string>

#include "sparselu/lu48_controls.h"

// Arrays by their element 1 (lengths in brackets). JOB: 1 pivots chosen freely; 2 the
// permutations given in KEEP(1:M+N) kept, one block; 3 diagonal pivots only, one block.
//   A [LA]     in: A(1:NE) the values (unchanged); the rest work space
//   IRN [LA]   in: rows; out: IRN(1:IPTRO(N+1)-1) the kept pattern as permuted row positions
//   JCN [LA]   in: columns; out: JCN(K) the kept position of entry K (NE for an
//              out-of-range entry); JCN(1) negated when duplicates were summed
//   KEEP       M+5N+3NB+2 words (NB more with ICNTL(8)); M+8N+2 always suffices
//   IW [6M+3N] work; with ICNTL(8) not 0, IW(1:N) = 0 marks the changed columns on entry
// LA must be at least 2*NE; INFO(3) tells the LA needed after INFO(1) = -3.
void lu48a(int32_t m, int32_t n, int32_t ne, int32_t job, int32_t la, float* a, int32_t* irn, int32_t* jcn,
           int32_t* keep, const lu48::cntl_array& cntl, const lu48::icntl_array& icntl, int32_t* iw,
           lu48::info_array& info, float& rinfo);

// The same on the nonzero store (mgmnz: A is eqcoef, IRN eqrow, JCN eqcol, LA the shortest
// of the three): when a block's LU50 analysis runs short it suspends, the store grows
// through mgsvramnz and the analysis resumes where it stopped; the policy
// kvbas1_variables::compresslu48a (which mgsvramnz may turn to "yes" instead of growing) lets
// the blocks compact their files.
// Faulty arguments, an out-of-range entry and a duplicate met by the block triangular form
// end the run. The statistics go to mglu48a1 and mglu48a2 as with lu48a; every return
// writes the lengths needed (INFO(3), INFO(4)). Debug switches read here: 112 (a line per
// block), 113 and 178 (the compactions' and enlargements' CPU time, when the run knows CPU
// times), 117 and 127 (block CPU times), 128 (grow by exactly the shortfall); lu50ag reads
// 109, 121 and 122.
void lu48ag(int32_t m, int32_t n, int32_t ne, int32_t job, int32_t* keep, const lu48::cntl_array& cntl,
            const lu48::icntl_array& icntl, int32_t* iw, lu48::info_array& info, float& rinfo, int32_t mmdebg_loc,
            const int32_t* debg_loc, std::string& errmes);
