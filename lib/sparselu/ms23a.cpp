// Block triangularisation for the LU28 road: a maximum transversal, the strongly
// connected components of the permuted pattern, and the diagonal-block rows moved
// to the top of A/ICN in the new order while the off-diagonal entries stay below
// in their input rows.
#include <algorithm>
#include <span>

#include "sparselu/block_triangular.h"
#include "sparselu/lu28.h"
#include "sparselu/lu28_support.h"
#include "sparselu/transversal.h"

namespace sparselu {

namespace {

using lu28_support::column;

std::span<int32_t> whole(one_based<int32_t> v, int32_t length) { return {v.at(1), static_cast<size_t>(length)}; }

void ms23_line(const std::string& text) {
    lu28_support::terminal_line("Error return from MS23A since   " + text);
}

// Moves the entries of 1 .. end-1 from `lowest` on down over the emptied slots
// (column 0), in order; returns the first position after them.
int32_t compact_below(one_based<int32_t> icn, one_based<float> a, int32_t lowest, int32_t end) {
    // `to` never gets ahead of `p`, so copying upward in place is safe. For instance, icn =
    // 4,0,5,0,6 with lowest 2 and end 6 becomes 4,5,6 in positions 1 to 3 and returns 4; what lies
    // from there on is left over and not cleared.
    int32_t to = lowest;
    for (int32_t p = lowest; p < end; ++p) {
        if (icn(p) == 0) continue;
        icn(to) = icn(p);
        a(to) = a(p);
        ++to;
    }
    return to;
}

// An empty row gets the same start as its successor: lengths 2,0,3 give 1,3,3.
void row_starts(int32_t n, one_based<const int32_t> lengths, one_based<int32_t> start) {
    for (int32_t i = 1, p = 1; i <= n; p += lengths(i), ++i) start(i) = p;
}

}  // namespace

// On success idisp(1) is the first position after the off-diagonal entries and idisp(2) the first
// of the diagonal blocks; idisp(1) = -1 reports a singular pattern and -2 too little room. The
// columns of iw are reused from step to step, but column 4 (ib) has to survive until the last
// block is moved.
void ms23ax(int32_t n, one_based<int32_t> icn, one_based<float> a, int32_t licn, one_based<int32_t> lenr,
            one_based<int32_t> idisp, one_based<int32_t> ip, one_based<int32_t> iq, one_based<int32_t> lenoff,
            one_based<int32_t> iw, one_based<int32_t> iw1, std::string&) {
    ms23b_block& m = lu28_blocks().ms23b;
    const one_based<int32_t> start = column(iw1, n, 1);
    row_starts(n, lenr, start);
    int32_t nz = 0;
    for (int32_t i = 1; i <= n; ++i) {
        lenoff(i) = lenr(i);
        nz += lenr(i);
    }
    idisp(1) = nz + 1;

    ms21a(n, whole(icn, licn), whole(start, n), whole(lenr, n), whole(ip, n), m.numnz, whole(iw, 4 * n));
    if (m.numnz < n && m.abort) {
        ms23_line("MATRIX IS STRUCTURALLY SINGULAR, RANK = " + lu28_support::right_aligned(m.numnz, 6));
        idisp(1) = -1;
        return;
    }

    // The rows permuted by the transversal, then their components.
    const one_based<int32_t> permuted_start = column(iw, n, 1), permuted_length = column(iw, n, 2);
    for (int32_t i = 1; i <= n; ++i) {
        permuted_start(i) = start(ip(i));
        permuted_length(i) = lenoff(ip(i));
    }
    const one_based<int32_t> ib = column(iw, n, 4);
    ms13e(n, whole(icn, licn), whole(permuted_start, n), whole(permuted_length, n), whole(iq, n), whole(ib, n),
          m.num, whole(column(iw, n, 3), n), whole(column(iw, n, 5), n), whole(column(iw1, n, 2), n));

    // With a single block there is nothing off the diagonal, so the transversal is dropped for
    // identity permutations and lenoff(1) = -1 marks the case.
    if (m.num == 1) {
        for (int32_t i = 1; i <= n; ++i) {
            ip(i) = i;
            iq(i) = i;
        }
        lenoff(1) = -1;
        m.large = n;
        idisp(1) = 1;
        idisp(2) = licn - nz + 1;
        // Copied from the last entry down, because the target lies higher in the same arrays: with
        // nz = 3 and licn = 5, entry 3 goes to 5 before entry 1 overwrites position 3.
        if (nz != licn)
            for (int32_t k = nz; k >= 1; --k) {
                a(licn - nz + k) = a(k);
                icn(licn - nz + k) = icn(k);
            }
        return;
    }

    // Rows follow the symmetric permutation; new_position maps an old index to its place.
    const one_based<int32_t> new_position = column(iw, n, 2), row_of = column(iw, n, 3);
    for (int32_t k = 1; k <= n; ++k) {
        new_position(iq(k)) = k;
        row_of(k) = ip(iq(k));
    }
    // The composed permutation goes through row_of since writing ip(k) directly would destroy
    // values that later k still read.
    for (int32_t k = 1; k <= n; ++k) ip(k) = row_of(k);

    m.large = 0;
    int32_t top = licn + 1;
    int32_t lowest_emptied = licn + 1;
    // Blocks, rows and entries are all taken last to first, so the region filled downwards from
    // licn ends up in ascending order.
    for (int32_t block = m.num; block >= 1; --block) {
        const int32_t first = ib(block);
        const int32_t last = block == m.num ? n : ib(block + 1) - 1;
        m.large = std::max(m.large, last - first + 1);
        for (int32_t k = last; k >= first; --k) {
            const int32_t row = ip(k);
            const int32_t length = lenoff(row);
            // The free gap is idisp(1) .. top-1. The test asks for room for the whole row, though
            // some of its entries may stay: top = 21 and idisp(1) = 18 leave 3 slots, so a row of
            // 4 forces a compaction.
            if (top - idisp(1) < length) {
                if (lowest_emptied < idisp(1)) idisp(1) = compact_below(icn, a, lowest_emptied, idisp(1));
                lowest_emptied = licn + 1;
                // Compaction shifts the rows, so their starts are recomputed from lenoff, which
                // already holds the reduced lengths of the rows handled.
                row_starts(n, lenoff, start);
                if (top - idisp(1) < length) {
                    ms23_line("LICN NOT BIG ENOUGH INCREASE BY " + lu28_support::right_aligned(n, 6));
                    idisp(1) = -2;
                    return;
                }
            }
            int32_t moved = 0;
            for (int32_t p = start(row) + length - 1; p >= start(row); --p) {
                const int32_t j = new_position(icn(p));
                // A column placed before this block is off-diagonal and keeps its input number; in
                // a block starting at 4, place 5 moves and place 2 stays.
                if (j < first) continue;
                --top;
                icn(top) = j;
                a(top) = a(p);
                icn(p) = 0;
                lowest_emptied = std::min(lowest_emptied, p);
                ++moved;
            }
            // lenoff is indexed by input row, lenr by new position.
            lenoff(row) = length - moved;
            lenr(k) = moved;
        }
        ip(last) = -ip(last);
    }
    // A negative ip marks the last row of a block, except for the final block, whose mark is
    // undone here: blocks 1..2 and 3..5 leave only ip(2) negative.
    ip(n) = -ip(n);
    idisp(2) = top;
    if (lowest_emptied < idisp(1)) idisp(1) = compact_below(icn, a, lowest_emptied, idisp(1));
}

}  // namespace sparselu
