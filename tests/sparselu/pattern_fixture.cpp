/*
 * Turns entry lists into 1-based row lists and runs the transversal and block routines on them,
 * supplying their work arrays. block_triangular_form chains the two: it matches rows to columns,
 * reorders the rows by that matching, then finds the blocks and maps positions back to old rows
 * and columns.
 */
#include "pattern_fixture.h"

#include <random>
#include <string>

#include "sparselu/block_triangular.h"
#include "sparselu/transversal.h"

namespace pattern_fixture {

row_lists rows_of(int32_t n, const std::vector<entry>& entries) {
    row_lists p;
    p.n = n;
    p.lenr.assign(n, 0);
    for (const auto& [i, j] : entries) ++p.lenr[i - 1];
    p.ip.assign(n, 1);
    // Each row starts where the one before ends: lengths 2, 0, 1 give starts 1, 3, 3, so an empty
    // row shares its start with the next.
    for (int32_t i = 1; i < n; ++i) p.ip[i] = p.ip[i - 1] + p.lenr[i - 1];
    p.icn.resize(entries.size());
    // A moving copy of the starts, so that p.ip itself stays intact. Duplicate entries are stored
    // twice.
    std::vector<int32_t> next(p.ip);
    for (const auto& [i, j] : entries) p.icn[next[i - 1]++ - 1] = j;
    return p;
}

row_lists rows_of(const lu_bench::sparse_matrix& a) {
    std::vector<entry> entries;
    for (std::size_t k = 0; k < a.value.size(); ++k) entries.emplace_back(a.row[k], a.column[k]);
    return rows_of(a.rows, entries);
}

lu_bench::sparse_matrix random_pattern(int32_t n, double per_row, bool diagonal, int32_t empty, uint64_t seed) {
    std::mt19937_64 engine(seed);
    // The top 53 bits make a fraction in [0, 1), so the result is 0 .. m-1.
    const auto below = [&](int32_t m) { return static_cast<int32_t>((engine() >> 11) * 0x1.0p-53 * m); };
    lu_bench::sparse_matrix a;
    a.name = "random" + std::to_string(n) + "_" + std::to_string(seed);
    a.rows = a.columns = n;
    const auto total = static_cast<int64_t>(per_row * n);
    for (int64_t k = 0; k < total + (diagonal ? n : 0); ++k) {
        const int32_t i = k < n && diagonal ? static_cast<int32_t>(k) + 1 : below(n) + 1;
        const int32_t j = k < n && diagonal ? i : below(n) + 1;
        // Skipped after both draws, so `empty` does not shift the places of the remaining entries.
        if (i <= empty) continue;
        a.row.push_back(i);
        a.column.push_back(j);
        a.value.push_back(1.0);
    }
    return a;
}

transversal maximum_transversal(const row_lists& p) {
    transversal t;
    // A fill that is no valid index, unlike 0 or 1, marks places the routine leaves unset.
    t.iperm.assign(p.n, -7);
    std::vector<int32_t> iw(4 * static_cast<std::size_t>(p.n), -7);
    ms21a(p.n, p.icn, p.ip, p.lenr, t.iperm, t.numnz, iw);
    return t;
}

block_form blocks_of(const row_lists& p) {
    block_form b;
    b.ior.assign(p.n, -7);
    b.ib.assign(p.n, -7);
    std::vector<int32_t> iw(3 * static_cast<std::size_t>(p.n), -7);
    ms13d(p.n, p.icn, p.ip, p.lenr, b.ior, b.ib, b.num, iw);
    b.ib.resize(b.num);
    return b;
}

matrix_blocks block_triangular_form(const row_lists& p) {
    matrix_blocks m;
    m.matching = maximum_transversal(p);
    // Only starts and lengths are reordered; icn stays put. This needs iperm to name a valid row
    // for every column, even when the matching is incomplete.
    row_lists permuted = p;
    for (int32_t j = 1; j <= p.n; ++j) {
        const int32_t old = m.matching.iperm[j - 1];
        permuted.ip[j - 1] = p.ip[old - 1];
        permuted.lenr[j - 1] = p.lenr[old - 1];
    }
    m.blocks = blocks_of(permuted);
    for (const int32_t k : m.blocks.ior) {
        m.row_at.push_back(m.matching.iperm[k - 1]);
        m.column_at.push_back(k);
    }
    return m;
}

}  // namespace pattern_fixture
