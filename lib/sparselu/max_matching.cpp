/*
 * Finds a maximum transversal of a sparse pattern by turning its rows and columns into one graph,
 * matching greedily, and then enlarging that matching to a maximum one. The graph stays unchanged
 * through both matching steps.
 */
#include "sparselu/max_matching.h"

#include "sparselu/one_based.h"

using sparselu::one_based;

namespace ms21_methods {

graph bipartite_graph(int32_t n, std::span<const int32_t> icn, int32_t licn, std::span<const int32_t> ip) {
    const one_based column_of(icn), start(ip);
    const auto row_end = [&](int32_t i) { return i < n ? start(i + 1) - 1 : licn; };

    graph g;
    g.n = 2 * n;
    g.nrows = n;
    g.m = 2 * licn;
    std::vector<int32_t>& pointer = g.vtx_pointer;
    pointer.assign(static_cast<std::size_t>(g.n) + 2, 0);
    // Degrees first, kept one place up so that the sums below turn them into list starts.
    for (int32_t i = 1; i <= n; ++i) {
        // Row degrees go to places 2 to n + 1 and column degrees to n + 2 and up, so this
        // assignment never erases a column count.
        pointer[i + 1] = row_end(i) - start(i) + 1;
        for (int32_t k = start(i); k <= row_end(i); ++k) ++pointer[n + column_of(k) + 1];
    }
    // With n = 2, row 1 holding columns 1 and 2 and row 2 holding column 2, the starts become 1,
    // 3, 4, 5 and the end mark 7.
    pointer[1] = 1;
    for (int32_t v = 1; v <= g.n; ++v) pointer[v + 1] += pointer[v];

    g.endv.resize(static_cast<std::size_t>(g.m) + 1);
    // A separate copy advances as the columns fill, because pointer must keep the list starts.
    std::vector<int32_t> next(pointer.begin() + n + 1, pointer.begin() + g.n + 1);  // column c at c - 1
    for (int32_t i = 1; i <= n; ++i) {
        int32_t in_row = pointer[i];
        for (int32_t k = start(i); k <= row_end(i); ++k) {
            const int32_t c = column_of(k);
            g.endv[in_row++] = n + c;
            g.endv[next[c - 1]++] = i;
        }
    }
    return g;
}

void ms21a_interface(int32_t n, std::span<const int32_t> icn, int32_t licn, std::span<const int32_t> ip,
                     std::span<const int32_t> /*lenr*/, std::span<int32_t> iperm, int32_t& numnz) {
    const graph g = bipartite_graph(n, icn, licn, ip);
    std::vector<int32_t> greedy(static_cast<std::size_t>(g.n) + 1), mate(greedy.size());
    graphgenbp::karpsipserinits(g, greedy);
    graphgenbp::ms_bfs_graft(g, greedy, mate, numnz);
    const one_based row_of_column(iperm);
    for (int32_t r = 1; r <= n; ++r)
        if (mate[r] != 0) row_of_column(mate[r] - n) = r;
}

}  // namespace ms21_methods
