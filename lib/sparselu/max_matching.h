// Maximum matching of a sparse pattern, taken as the bipartite graph of its rows and
// columns: a greedy Karp-Sipser start that keeps the free vertices ordered by degree in a
// red-black tree, then multi-source breadth-first searches for augmenting paths that graft
// the search trees of one phase onto the next (MS-BFS-Graft). Only the pattern counts,
// never the values; the size found is the structural rank, as ms21a (transversal.h) finds
// it, though the matching itself may differ.
//
// Vertices are 1-based: rows 1..nrows, then the columns as nrows + 1 .. n. The arrays
// indexed by vertex (vtx_pointer, mate) keep element 0 unused, so element v is vertex v.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ms21_methods {

struct graph {
    int32_t n = 0;      // 2N vertices
    int32_t nrows = 0;  // N: vertex v is a row when v <= nrows
    int32_t m = 0;      // 2 x entries: each entry is in its row's list and in its column's
    // The list of vertex v is endv(vtx_pointer(v) .. vtx_pointer(v+1) - 1); vtx_pointer(1) = 1.
    std::vector<int32_t> vtx_pointer;
    // A row lists column vertices N + c, a column lists row numbers; both in the entries'
    // order, a repeated entry twice. Element 0 unused.
    std::vector<int32_t> endv;
};

// The graph of the pattern by rows: row i occupies icn(ip(i)) .. icn(ip(i+1) - 1), row n
// icn(ip(n)) .. icn(licn), with ip(1) = 1. Spans as in transversal.h: element 0 is entry 1.
graph bipartite_graph(int32_t n, std::span<const int32_t> icn, int32_t licn, std::span<const int32_t> ip);

// The maximum transversal in ms21a's arguments: iperm(j) = the row matched to column j;
// the entries of unmatched columns keep their values. numnz = the structural rank. lenr is
// not read (the rows lie contiguously, as bipartite_graph takes them). Writes the one line
// of the greedy start.
void ms21a_interface(int32_t n, std::span<const int32_t> icn, int32_t licn, std::span<const int32_t> ip,
                     std::span<const int32_t> lenr, std::span<int32_t> iperm, int32_t& numnz);

}  // namespace ms21_methods

namespace graphgenbp {

using ms21_methods::graph;

// The greedy start into mate (2N + 1 elements, cleared first): mate(v) the vertex matched
// to v, 0 when none. Writes " Karp-Sipser Initialization matched N rows corresponding to P%".
void karpsipserinits(const graph& g, std::span<int32_t> mate);

// A maximum matching into mate, starting from the matching matei (both 2N + 1 elements);
// matched_rows = the rows matched.
void ms_bfs_graft(const graph& g, std::span<const int32_t> matei, std::span<int32_t> mate, int32_t& matched_rows);

}  // namespace graphgenbp
