/*
 * Turns the matrix, KEEP and the factors into lists of labels and numbers and hands each list,
 * with a Fortran format, to lu_messages::write on unit mp_. The block listings go through
 * for_blocks, which rebuilds the column ranges from the block orders, and column, which prints one
 * column's slice; the plain arrays go through list. Both paths cut their length with shown(), so
 * the print level set in the constructor governs every length. Nothing here tests on(), and the
 * arrays are only read.
 */
#include "sparselu/lu48_listings.h"

#include "sparselu/lu_messages.h"

namespace lu48 {

namespace {

using fortran_format::item;

// Count must not exceed values.size(), since it is not checked here; both list overloads obtain it
// by passing that size through shown().
template <class T>
void append_shown(std::vector<item>& items, std::span<const T> values, int32_t count) {
    for (int32_t k = 0; k < count; ++k) items.emplace_back(values[static_cast<std::size_t>(k)]);
}

}  // namespace

void listing::write(std::string_view format, const std::vector<item>& items) const {
    lu_messages::write(mp_, format, items);
}

// Formats with a quoted heading rely on Fortran's reversion: when items remain, output resumes at
// the last inner group, so 25 values under 10I6 give the heading once and then lines of 10, 10 and
// 5.
void listing::list(std::string_view format, std::vector<item> head, std::span<const int32_t> values) const {
    append_shown(head, values, shown(static_cast<int32_t>(values.size())));
    write(format, head);
}

void listing::list(std::string_view format, std::vector<item> head, std::span<const float> values) const {
    append_shown(head, values, shown(static_cast<int32_t>(values.size())));
    write(format, head);
}

void listing::cut_blocks_note() const {
    if (!full_) write("(A)", {" Only first column of up to 10 blocks printed"});
}

// Orders 3, 0, 2 give columns 1..3, nothing, then 4..5. A skipped empty block still counts towards
// the 10 shown at level 3.
template <class F>
void listing::for_blocks(const keep_view& keep, F body) const {
    const int32_t blocks = shown(keep.nb);
    int32_t j2 = 0;
    for (int32_t jb = 1; jb <= blocks; ++jb) {
        const int32_t j1 = j2 + 1;
        j2 += keep(keep.layout.block_order(jb));
        if (j2 < j1) continue;
        body(jb, j1, j2, full_ ? j2 : j1);
    }
}

// The tab stops match the text before them: " Column" and I5 fill 12 positions, hence T13, and a
// five-character label such as " of U" moves that to T18. A label needs values, as the format for
// indices alone has no place for it.
void listing::column(std::string_view label, int32_t j, const float* a, const int32_t* irn, int32_t from,
                     int32_t to) const {
    std::vector<item> items{" Column", j};
    if (!label.empty()) items.emplace_back(label);
    const int32_t count = shown(to - from);
    for (int32_t k = from; k < from + count; ++k) {
        if (a != nullptr) items.emplace_back(a[k - 1]);
        items.emplace_back(irn[k - 1]);
    }
    if (a == nullptr) write("(A,I5,(T13,10I6))", items);
    else if (label.empty()) write("(A,I5,(T13,3(1PE12.4,I5)))", items);
    else write("(A,I5,A,(T18,3(1PE12.4,I5)))", items);
}

void listing::blocks(const keep_view& keep, const float* a, const int32_t* irn) const {
    write("(A)", {" Diagonal blocks"});
    for_blocks(keep, [&](int32_t jb, int32_t j1, int32_t, int32_t last) {
        write("(A,I6)", {" Block", jb});
        for (int32_t j = j1; j <= last; ++j) column({}, j, a, irn, keep.iptrd(j), keep.iptrd(j + 1));
    });
    const int32_t n = keep.layout.n();
    // Off-diagonal entries lie behind the diagonal blocks' entries, so equal end pointers mean
    // there are none.
    if (keep.iptrd(n + 1) >= keep.iptro(n + 1)) return;
    write("(A)", {" Off-diagonal entries"});
    for_blocks(keep, [&](int32_t, int32_t j1, int32_t, int32_t last) {
        for (int32_t j = j1; j <= last; ++j) {
            // Columns without off-diagonal entries are left out, so at level 3 the heading can
            // stand alone when the first columns shown have none.
            if (keep.iptro(j) < keep.iptro(j + 1)) column({}, j, a, irn, keep.iptro(j), keep.iptro(j + 1));
        }
    });
}

void listing::map(std::span<const int32_t> jcn) const { list("(' JCN (MAP) ='/ (6X,10I6))", {}, jcn); }

void listing::keep_contents(const keep_view& keep, keep_extras extras) const {
    const keep_layout& l = keep.layout;
    const int32_t m = l.m(), n = l.n();
    // A section offset s serves directly as a zero-based index, because the section starts at
    // KEEP(s + 1).
    auto section = [&](int32_t offset, int32_t count) {
        return std::span<const int32_t>(keep.first + offset, static_cast<std::size_t>(count));
    };
    // One word of every block, from KEEP(first + 3).
    auto per_block = [&](std::string_view format, int32_t first) {
        // The three block words are interleaved in KEEP, so one kind is gathered with stride 3
        // before list can take it as a contiguous span.
        std::vector<int32_t> words;
        for (int32_t jb = 1; jb <= keep.nb; ++jb) words.push_back(keep(first + 3 * jb));
        list(format, {}, words);
    };
    write("(A)", {" Contents of KEEP array"});
    list("(' Positions of original rows in the permuted matrix'/ (10I6))", {}, section(0, m));
    list("(' Positions of columns of permuted matrix in original matrix '/ (10I6))", {}, section(m, n));
    write("(A)", {" Pointer information from KEEP"});
    // The extra pointer, N + 1, marks the end of the last column.
    list("(' IPTRD ='/ (8X,10I6))", {}, section(l.iptrd(), n + 1));
    list("(' IPTRO ='/ (8X,10I6))", {}, section(l.iptro(), n + 1));
    if (extras.lu_pointers) {
        list("(' IPTRL ='/ (8X,10I6))", {}, section(l.iptrl(), n));
        list("(' IPTRU ='/ (8X,10I6))", {}, section(l.iptru(), n));
    }
    write("(A)", {" Block structure information from KEEP"});
    per_block("(' NBLOCK (order blocks) ='/ (8X,10I6))", l.nblock());
    per_block("(' MBLOCK (triangular flag and number packed rows) ='/ (8X,10I6))", l.mblock());
    if (extras.factor_starts) per_block("(' KBLOCK (position of beginning of block) ='/ (8X,10I6))", l.kblock());
    if (extras.changed_columns)
        list("(' LBLOCK (number of changed columns) ='/ (8X,10I6))", {}, section(l.lblock(keep.nb), keep.nb));
}

void listing::factors(const keep_view& keep, const float* fact, const int32_t* irnf,
                      std::string_view rows_heading) const {
    const keep_layout& l = keep.layout;
    write("(A)", {" Factorized matrix by blocks"});
    for_blocks(keep, [&](int32_t jb, int32_t j1, int32_t j2, int32_t last) {
        const int32_t np = keep(l.block_np(jb));
        if (np < 0) return;
        write("(A,I6)", {" Block", jb});
        // The block's factors from factor position p; its pointers count from there.
        const int32_t p = jb == 1 ? 1 : keep(l.block_factor_start(jb));
        // Block 1 takes position 1 without reading KEEP, because its KBLOCK word holds NB outside
        // the factorisation.
        const float* f = fact + (p - 1);
        const int32_t* ix = irnf + (p - 1);
        auto iptrl = [&](int32_t j) { return j < j1 ? 2 : keep(l.iptrl() + j); };
        for (int32_t j = j1; j <= last; ++j) {
            const int32_t u_end = keep(l.iptru() + j);
            // Each column stores U and then L. With IPTRL(j-1) = 6, IPTRU(j) = 8 and IPTRL(j) =
            // 11, U is 7..8 and L is 9..11.
            if (j > j1) column(" of U", j, f, ix, iptrl(j - 1) + 1, u_end + 1);
            column(" of L", j, f, ix, u_end + 1, iptrl(j) + 1);
        }
        const int32_t nc = j2 - j1 + 1;
        const int32_t nf = nc - np;
        if (nf < 1) return;
        // The full block's rows, the kernel's interchanges and its values, by columns.
        const int32_t mf = ix[1];
        // The full block follows the last column's L part, found through j2 even when only column
        // j1 was listed. With if1 = 20, mf = 4 and nf = 3, the rows are at 20..23 and the pivots
        // at 24..26 of the indices, while the reals fill 20..31 of the values.
        const int32_t if1 = iptrl(j2) + 1;
        const auto rows_or_pivots = [&](int32_t from, int32_t count) {
            return std::span<const int32_t>(ix + (from - 1), static_cast<std::size_t>(count));
        };
        write("(A)", {" Full block"});
        write("(A)", {rows_heading});
        list("(10I6)", {}, rows_or_pivots(if1, mf));
        write("(A)", {" Column pivoting information"});
        list("(10I6)", {}, rows_or_pivots(if1 + mf, nf));
        write("(A)", {" Reals by columns"});
        list("(1P,5E12.4)", {}, std::span<const float>(f + (if1 - 1), static_cast<std::size_t>(mf) * nf));
    });
}

}  // namespace lu48
