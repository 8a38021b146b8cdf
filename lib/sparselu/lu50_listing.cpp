/*
 * Prints the arguments, permutations and factors of the LU50 routines through lu_messages::write
 * with Fortran formats, and changes none of them. Each public function first asks listing_unit for
 * a unit and returns when that is not positive, so below print level 3 no matrix or factor array
 * is read. Above that, full() decides whether the long arrays follow. Labels and numbers are
 * collected into one item list per write, and the format does the line breaking. Matrix columns go
 * through entry_columns and packed factors through factor_listing, which lu50b's exit and lu50c's
 * entry share.
 */
#include "sparselu/lu50_listing.h"

#include <vector>

#include "base/fortran_format.h"
#include "sparselu/lu_messages.h"
#include "sparselu/one_based.h"

namespace {

using fortran_format::item;
using sparselu::one_based;

// Gives 0 below print level 3, which the callers take as no output; a unit of zero or less in
// ICNTL(2) silences them in the same way.
int32_t listing_unit(const int32_t* icntl) { return icntl[2] > 2 ? icntl[1] : 0; }
bool full(const int32_t* icntl) { return icntl[2] > 3; }

template <class T>
void numbers(int32_t mp, std::string_view format, std::string_view label, const T* values, int32_t count) {
    std::vector<item> items;
    // An empty label must add no item, or it would take the first edit descriptor, which in a
    // format such as ((6I12)) is meant for a number.
    if (!label.empty()) items.emplace_back(label);
    for (int32_t k = 0; k < count; ++k) items.emplace_back(values[k]);
    lu_messages::write(mp, format, items);
}

// The first `columns` of the n columns of a matrix held by columns (column j from position
// start[j-1], the last one up to ne), each with its values and row numbers.
void entry_columns(int32_t mp, int32_t columns, int32_t n, int32_t ne, const int32_t* start, const float* values,
                   const int32_t* rows) {
    // The start array has no closing entry, so the last column ends at ne. With n = 3, starts 1,
    // 4, 4 and ne = 6, column 1 lists positions 1 to 3, column 2 is skipped and column 3 lists 4
    // to 6.
    for (int32_t j = 1; j <= columns; ++j) {
        const int32_t from = start[j - 1];
        const int32_t to = j < n ? start[j] : ne + 1;
        if (to <= from) continue;
        std::vector<item> column{" Column", j};
        for (int32_t k = from; k < to; ++k) {
            column.emplace_back(values[k - 1]);
            column.emplace_back(rows[k - 1]);
        }
        // After three value and row pairs the format returns to the group that begins with T13, so
        // continuation lines align with the first.
        lu_messages::write(mp, "(A,I5,(T13,3(1P,E12.4,I5)))", column);
    }
}

// The U and L parts of every step that has them, then the dense block: its interchanges and
// each of its rows with the row's values.
void factor_listing(int32_t mp, const lu50_factors& f) {
    const one_based<const float> FACT(f.fact);
    const one_based<const int32_t> IRNF(f.irnf), IPTRL(f.iptrl), IPTRU(f.iptru);
    const auto part = [&](int32_t j, std::string_view which, int32_t from, int32_t to) {
        // Both ends are inclusive: an empty part arrives as to = from - 1.
        if (to < from) return;
        std::vector<item> items{" Column", j, which};
        for (int32_t p = from; p <= to; ++p) {
            items.emplace_back(FACT(p));
            items.emplace_back(IRNF(p));
        }
        lu_messages::write(mp, "(A,I5,A,(T18,3(1P,E12.4,I5)))", items);
    };
    for (int32_t j = 1; j <= f.n; ++j) {
        // Step 1 has no U part, and IPTRL(j - 1) would lie before the array.
        if (j >= 2) part(j, " of U", IPTRL(j - 1) + 1, IPTRU(j));
        part(j, " of L", IPTRU(j) + 1, IPTRL(j));
    }
    const int32_t mf = IRNF(2), nf = f.n - f.np, if1 = IPTRL(f.n) + 1;
    lu_messages::write(mp, "(A)", {" Full part"});
    // The interchanges follow the mf row numbers and number one per dense column, hence nf.
    numbers(mp, "((6I12))", {}, IRNF.at(if1 + mf), nf);
    for (int32_t i = 1; i <= mf; ++i) {
        std::vector<item> row{IRNF(if1 + i - 1)};
        // The block is held by columns, so a row is read with stride mf: if1 = 41, mf = 3, i = 2
        // and k = 3 give 40 + 2 + 6 = 48. The product is formed in 64 bits so that it cannot
        // overflow int32_t.
        for (int32_t k = 1; k <= nf; ++k) row.emplace_back(FACT(if1 - 1 + i + int64_t{k - 1} * mf));
        lu_messages::write(mp, "(I4,1P,6E12.4:/(4X,1P,6E12.4))", row);
    }
}

}  // namespace

void lu50a_entry_listing(const lu50a_arguments& x) {
    const int32_t mp = listing_unit(x.ICNTL);
    if (mp <= 0) return;
    std::vector<item> head{" Entering LU50A with M =", x.M, " N =", x.N, " NE =", x.NE, " LA =", x.LA, " CNTL ="};
    for (int32_t k = 0; k < 4; ++k) head.emplace_back(x.CNTL[k]);
    head.emplace_back(" ICNTL =");
    for (int32_t k = 0; k < 7; ++k) head.emplace_back(x.ICNTL[k]);
    lu_messages::write(mp, "(/2(A,I6),A,I8,A,I8/A,1P,4E10.2/A,7I4)", head);
    const int32_t columns = x.N == 1 || full(x.ICNTL) ? x.N : 1;
    // On entry IQ holds the column starts; at exit the same array is listed as a permutation.
    entry_columns(mp, columns, x.N, x.NE, x.IQ, x.A, x.IRN);
    if (x.ICNTL[6] == 2) {
        numbers(mp, "(A,(T10,10(I7)))", " IP = ", x.IP, x.M);
        numbers(mp, "(A,(T10,10(I7)))", " IFIRST = ", x.IFIRST, x.N);
    }
}

void lu50a_exit_listing(const lu50a_arguments& x) {
    const int32_t mp = listing_unit(x.ICNTL);
    if (mp <= 0) return;
    std::vector<item> result{" Leaving LU50A with NP =", x.NP, " RINFO =", x.RINFO, " INFO ="};
    for (int32_t k = 0; k < 7; ++k) result.emplace_back(x.INFO[k]);
    lu_messages::write(mp, "(A,I6,A,F12.1/A,7I8)", result);
    if (!full(x.ICNTL)) return;
    numbers(mp, "(A,(T6,10(I7)))", " IP = ", x.IP, x.M);
    numbers(mp, "(A,(T6,10(I7)))", " IQ = ", x.IQ, x.N);
}

void lu50b_entry_listing(const lu50b_arguments& x) {
    const int32_t mp = listing_unit(x.ICNTL);
    if (mp <= 0) return;
    std::vector<item> head{" Entering LU50B with M =", x.M, " N =", x.N, " NE =", x.NE, " JOB =", x.JOB,
                           " LFACT =", x.LFACT, " NP =", x.NP, " CNTL ="};
    for (int32_t k = 0; k < 4; ++k) head.emplace_back(x.CNTL[k]);
    head.emplace_back(" ICNTL =");
    for (int32_t k = 0; k < 7; ++k) head.emplace_back(x.ICNTL[k]);
    lu_messages::write(mp, "(/2(A,I6),A,I8,A,I3/A,I8,A,I7/A,1P,4E10.2/A,7I8)", head);
    if (!full(x.ICNTL)) return;
    numbers(mp, "(A,(T6,10(I7)))", " IP = ", x.IP, x.M);
    // A first element of zero or less means that no column order is given, so only that element is
    // read.
    if (x.IQ[0] > 0)
        numbers(mp, "(A,(T6,10(I7)))", " IQ = ", x.IQ, x.N);
    else
        numbers(mp, "(A,(T6,I7))", " IQ = ", x.IQ, 1);
    entry_columns(mp, x.N, x.N, x.NE, x.IPTRA, x.AA, x.IRNA);
}

void lu50b_exit_listing(const lu50b_arguments& x) {
    const int32_t mp = listing_unit(x.ICNTL);
    if (mp <= 0) return;
    lu_messages::write(mp, "(A,I6,A,F12.1/A,I3,A,4I8)",
                       {" Leaving LU50B with IRNF(2) =", x.IRNF[1], " RINFO =", x.RINFO, " INFO(1) =", x.INFO[0],
                        " INFO(4:7) =", x.INFO[3], x.INFO[4], x.INFO[5], x.INFO[6]});
    if (!full(x.ICNTL)) return;
    if (x.JOB != 2) numbers(mp, "(A,(T6,10(I7)))", " IP = ", x.IP, x.M);
    // The dense block is found through IPTRL(N) and IRNF(2), so both must be final by now.
    factor_listing(mp, {x.N, x.NP, x.FACT, x.IRNF, x.IPTRL, x.IPTRU});
}

void lu50c_entry_listing(const int32_t* icntl, int32_t m, const lu50_factors& factors, bool trans, const float* b) {
    const int32_t mp = listing_unit(icntl);
    if (mp <= 0) return;
    lu_messages::write(mp, "(/2(A,I6),A,I4,A,L2)",
                       {" Entering LU50C with M=", m, " N =", factors.n, " NP =", factors.np, " TRANS =", trans});
    lu_messages::write(mp, "(A,I5,A,I5)", {" Size of full submatrix", factors.irnf[1], " by", factors.n - factors.np});
    if (!full(icntl)) return;
    factor_listing(mp, factors);
    // The colon in the format ends the output when the values run out, so five or fewer leave no
    // empty continuation line.
    numbers(mp, "(A4,5F10.4:/(4X,5F10.4))", " B =", b, trans ? factors.n : m);
}

void lu50c_exit_listing(const int32_t* icntl, const float* x, int32_t count) {
    const int32_t mp = listing_unit(icntl);
    if (mp <= 0 || !full(icntl)) return;
    numbers(mp, "(A/(4X,5F10.4))", " Leaving LU50C with X =", x, count);
}
