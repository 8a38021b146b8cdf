// Maximum matching: hand patterns whose greedy start and search the rules fix (the message
// included), the greedy start against a plain form of its rule, a chain of a million forced
// choices, and on random, generated and real patterns the structural rank of SuiteSparse
// BTF with every matched pair an entry of the pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <suitesparse/btf.h>
}

#include "lu_bench/generated_matrices.h"
#include "lu_bench/sparse_matrix.h"
#include "pattern_fixture.h"
#include "sparselu/max_matching.h"
#include "support/run_state.h"

namespace {

using namespace pattern_fixture;
using ms21_methods::graph;
using ints = std::vector<int32_t>;

constexpr int32_t untouched = -7;

struct matched {
    ints iperm;
    int32_t numnz = -1;
    std::string out;  // the greedy start's line
};

// ms21a_interface with every IPERM entry `before` on entry.
matched matching_of(const row_lists& p, int32_t before, const ints& lenr) {
    matched r;
    r.iperm.assign(p.n, before);
    r.out = run_state::run([&] {
                ms21_methods::ms21a_interface(p.n, p.icn, static_cast<int32_t>(p.icn.size()), p.ip, lenr, r.iperm,
                                              r.numnz);
            }).out;
    return r;
}

graph graph_of(const row_lists& p) {
    return ms21_methods::bipartite_graph(p.n, p.icn, static_cast<int32_t>(p.icn.size()), p.ip);
}

ints greedy_start(const graph& g) {
    ints mate(g.n + 1, untouched);
    run_state::run([&] { graphgenbp::karpsipserinits(g, mate); });
    return mate;
}

bool lists(const graph& g, int32_t v, int32_t w) {
    const auto first = g.endv.begin() + g.vtx_pointer[v], last = g.endv.begin() + g.vtx_pointer[v + 1];
    return std::find(first, last, w) != last;
}

// mate pairs rows with columns along edges, both ways.
void expect_matching(const graph& g, const ints& mate) {
    for (int32_t v = 1; v <= g.n; ++v) {
        const int32_t w = mate[v];
        if (w == 0) continue;
        ASSERT_TRUE(w >= 1 && w <= g.n) << "mate(" << v << ") = " << w;
        EXPECT_EQ(mate[w], v) << "mate(mate(" << v << "))";
        EXPECT_NE(v <= g.nrows, w <= g.nrows) << v << " matched on its own side";
        EXPECT_TRUE(lists(g, v, w)) << v << " and " << w << " are not neighbours";
    }
}

struct hand_case {
    std::string name;
    int32_t n;
    std::vector<entry> entries;
    ints iperm;  // from an IPERM cleared on entry
    int32_t numnz;
    std::string out;
};

void PrintTo(const hand_case& c, std::ostream* os) { *os << c.name; }

class HandMatchings : public testing::TestWithParam<hand_case> {};

TEST_P(HandMatchings, GiveTheMatchingAndLineTheRulesFix) {
    const hand_case& c = GetParam();
    const row_lists p = rows_of(c.n, c.entries);
    const matched r = matching_of(p, 0, p.lenr);
    EXPECT_EQ(r.iperm, c.iperm);
    EXPECT_EQ(r.numnz, c.numnz);
    EXPECT_EQ(r.out, c.out);

    const matched kept = matching_of(p, untouched, p.lenr);
    for (int32_t j = 0; j < c.n; ++j)
        EXPECT_EQ(kept.iperm[j], c.iperm[j] == 0 ? untouched : c.iperm[j]) << "an unmatched column keeps its entry";

    ints arbitrary(c.n);
    for (int32_t i = 0; i < c.n; ++i) arbitrary[i] = i % 2 == 0 ? -3 : 1000000;
    const matched other = matching_of(p, 0, arbitrary);
    EXPECT_EQ(other.iperm, c.iperm) << "LENR is not read";
    EXPECT_EQ(other.numnz, c.numnz);
}

std::string greedy_line(const std::string& rows, const std::string& percent) {
    return "  Karp-Sipser Initialization matched " + rows + " rows corresponding to " + percent + "%\n";
}

INSTANTIATE_TEST_SUITE_P(
    MaxMatching, HandMatchings,
    testing::Values(
        hand_case{"diagonal", 4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, {1, 2, 3, 4}, 4, greedy_line("4", "100.00")},
        hand_case{"no_entries", 2, {}, {0, 0}, 0, greedy_line("0", "0.00")},
        // Row 2 is empty, so it never searches. Column 1 (one entry) comes before row 1 (two)
        // and takes it, which leaves column 2 without a free row.
        hand_case{"empty_row", 3, {{1, 1}, {1, 2}, {3, 3}}, {1, 0, 3}, 2, greedy_line("2", "66.67")},
        hand_case{"two_rows_only_in_column_1", 2, {{1, 1}, {2, 1}}, {1, 0}, 1, greedy_line("1", "50.00")},
        // Every vertex has two or three neighbours. The greedy start: row 1 comes first and
        // takes column 2 (its first of two of degree 3), which leaves row 4 with column 3 and
        // row 5 with nothing; column 1 takes row 2, which leaves column 4 with row 3 and column 5
        // with nothing. The search flips the path row 5, column 2, row 1, column 4, row 3,
        // column 5.
        hand_case{"long_augmenting_path",
                  5,
                  {{1, 2}, {1, 4}, {2, 1}, {2, 4}, {2, 5}, {3, 1}, {3, 4}, {3, 5}, {4, 2}, {4, 3}, {5, 2}, {5, 3}},
                  {2, 5, 4, 1, 3},
                  5,
                  greedy_line("4", "80.00")}),
    [](const testing::TestParamInfo<hand_case>& info) { return info.param.name; });

TEST(MaxMatching, GraphListsEveryEntryTwiceInTheEntriesOrder) {
    // Row 1 holds column 2 twice.
    const graph g = graph_of(rows_of(2, {{1, 2}, {1, 1}, {1, 2}, {2, 1}}));
    EXPECT_EQ(g.n, 4);
    EXPECT_EQ(g.nrows, 2);
    EXPECT_EQ(g.m, 8);
    EXPECT_EQ(ints(g.vtx_pointer.begin() + 1, g.vtx_pointer.end()), (ints{1, 4, 5, 7, 9}));
    EXPECT_EQ(ints(g.endv.begin() + 1, g.endv.end()), (ints{4, 3, 4, 3, 1, 2, 1, 1}));
}

// The greedy start as its rule reads, on small graphs: the next vertex by a scan of all
// vertices in the tree for the smallest (degree, time put in), and recursion for the
// vertices left with one free neighbour. Degrees that dropped take effect after each vertex
// from the tree, in the order they first dropped; a vertex without free neighbours stays out.
ints greedy_by_the_rule(const graph& g) {
    ints mate(g.n + 1, 0), degree(g.n + 1), put_in(g.n + 1), dropped;
    std::vector<bool> taken(g.n + 1, false), in_tree(g.n + 1, true);
    int32_t clock = 0;
    for (int32_t v = 1; v <= g.n; ++v) {
        degree[v] = g.vtx_pointer[v + 1] - g.vtx_pointer[v];
        put_in[v] = ++clock;
    }
    const auto lower_neighbours = [&](int32_t x, const std::function<void(int32_t)>& take) {
        for (int32_t k = g.vtx_pointer[x]; k < g.vtx_pointer[x + 1]; ++k) {
            const int32_t w = g.endv[k];
            if (taken[w] || degree[w] == 0) continue;
            if (in_tree[w]) dropped.push_back(w);
            in_tree[w] = false;
            if (--degree[w] == 1) take(w);
        }
    };
    std::function<void(int32_t)> take = [&](int32_t u) {
        if (taken[u]) return;
        taken[u] = true;
        in_tree[u] = false;
        int32_t v = 0;
        for (int32_t k = g.vtx_pointer[u]; k < g.vtx_pointer[u + 1]; ++k) {
            const int32_t w = g.endv[k];
            if (!taken[w] && (v == 0 || degree[w] < degree[v])) v = w;
        }
        if (v == 0) return;
        taken[v] = true;
        in_tree[v] = false;
        mate[u] = v;
        mate[v] = u;
        lower_neighbours(v, take);
        lower_neighbours(u, take);
    };
    while (true) {
        int32_t u = 0;
        for (int32_t v = 1; v <= g.n; ++v)
            if (in_tree[v] && (u == 0 || degree[v] < degree[u] || (degree[v] == degree[u] && put_in[v] < put_in[u])))
                u = v;
        if (u == 0) return mate;
        take(u);
        for (const int32_t w : dropped) {
            if (taken[w] || degree[w] == 0) continue;
            in_tree[w] = true;
            put_in[w] = ++clock;
        }
        dropped.clear();
    }
}

// The degrees that drop while a vertex from the tree is dealt with take effect before the
// next one, after the vertices already in the tree with the same degree, in the order they
// dropped. Rows 1, 2 and columns 1, 3 have degree 2, the others 3. Row 1 comes first and
// takes column 3 (degree 2 against column 2's 3); row 4 and column 2 drop to 2 and go
// behind row 2 and column 1. Row 2 takes column 1; row 3 and column 4 drop to 2 and go
// last. So row 4 comes next and takes column 2 (first of its two of degree 2), which leaves
// row 3 with column 4 alone. Had the tree kept the first degrees, row 3 would have come
// before row 4; had the dropped vertices gone back before the others of their degree, or
// in the reverse order, column 2 would have come first.
TEST(MaxMatching, GreedyStartTakesDroppedDegreesInTheirOrder) {
    const graph g = graph_of(rows_of(4, {{1, 2}, {1, 3}, {2, 1}, {2, 4}, {3, 1}, {3, 2}, {3, 4}, {4, 2}, {4, 3}, {4, 4}}));
    const ints mate = greedy_start(g);
    EXPECT_EQ(mate, (ints{0, 7, 5, 8, 6, 2, 4, 1, 3}));
    EXPECT_EQ(greedy_by_the_rule(g), mate);
}

TEST(MaxMatching, GreedyStartFollowsItsRuleOnRandomPatterns) {
    std::mt19937 engine(11);
    for (int32_t trial = 0; trial < 3000; ++trial) {
        const int32_t n = 1 + static_cast<int32_t>(engine() % 12);
        const uint32_t percent = 10 + engine() % 50;
        std::vector<entry> entries;
        for (int32_t i = 1; i <= n; ++i)
            for (int32_t j = 1; j <= n; ++j)
                if (engine() % 100 < percent) entries.push_back({i, j});
        const graph g = graph_of(rows_of(n, entries));
        const ints mate = greedy_start(g);
        ASSERT_EQ(mate, greedy_by_the_rule(g)) << "trial " << trial;
        expect_matching(g, mate);
    }
}

// The search as its rule reads: phases of one breadth-first step after another from the
// roots (top-down while the frontier is at most a fifth of the columns counted unvisited,
// else bottom-up), the paths to the leaves flipped, then the trees grafted or rebuilt by the
// counts on every 100th vertex; every test of a vertex's tree reads root and leaf afresh.
struct search_by_the_rule {
    const graph& g;
    ints mate, root, parent, leaf, frontier, next, unmatched;
    std::vector<char> visited;
    int32_t unvisited = 0;

    search_by_the_rule(const graph& graph, const ints& start)
        : g(graph), mate(start), root(g.n + 1, 0), parent(g.n + 1, 0), leaf(g.nrows + 1, 0),
          visited(g.n + 1, 0) {
        for (int32_t x = 1; x <= g.nrows; ++x)
            if (mate[x] == 0 && g.vtx_pointer[x + 1] > g.vtx_pointer[x]) {
                root[x] = x;
                unmatched.push_back(x);
            }
        frontier = unmatched;
        unvisited = g.nrows;
    }
    bool growing(int32_t v) const { return root[v] != 0 && leaf[root[v]] == 0; }
    bool flipped(int32_t v) const { return root[v] != 0 && leaf[root[v]] != 0; }
    int32_t first(int32_t v) const { return g.vtx_pointer[v]; }
    int32_t last(int32_t v) const { return g.vtx_pointer[v + 1] - 1; }
    // Column y into the tree of row x; a matched column's mate joins `to`.
    void join(int32_t y, int32_t x, ints& to) {
        visited[y] = 1;
        root[y] = root[x];
        parent[y] = x;
        if (mate[y] == 0) {
            leaf[root[x]] = y;
        } else {
            root[mate[y]] = root[x];
            to.push_back(mate[y]);
        }
    }
    int32_t last_growing_row(int32_t y) const {
        for (int32_t k = last(y); k >= first(y); --k)
            if (growing(g.endv[k])) return g.endv[k];
        return 0;
    }
    ints run() {
        while (true) {
            while (!frontier.empty()) {
                next.clear();
                if (static_cast<int32_t>(frontier.size()) <= unvisited / 5) {
                    for (const int32_t x : frontier) {
                        for (int32_t k = first(x); k <= last(x) && growing(x); ++k)
                            if (visited[g.endv[k]] == 0) join(g.endv[k], x, next);
                    }
                } else {
                    for (int32_t y = g.nrows + 1; y <= g.n; ++y)
                        if (visited[y] == 0)
                            if (const int32_t x = last_growing_row(y)) join(y, x, next);
                }
                unvisited -= static_cast<int32_t>(next.size());
                frontier = next;
            }
            ints left;
            int32_t paths = 0;
            for (const int32_t x : unmatched) {
                if (leaf[x] == 0) {
                    left.push_back(x);
                    continue;
                }
                ++paths;
                for (int32_t y = leaf[x]; y != 0;) {
                    const int32_t p = parent[y], after = mate[p];
                    mate[y] = p;
                    mate[p] = y;
                    y = after;
                }
            }
            unmatched = left;
            if (paths == 0) return mate;
            int32_t active = 0, renewable = 0;
            for (int32_t x = 1; x <= g.nrows; x += 100) active += growing(x) ? 1 : 0;
            for (int32_t y = g.nrows + 1; y <= g.n; y += 100) renewable += flipped(y) ? 1 : 0;
            frontier.clear();
            if (static_cast<float>(active) < static_cast<float>(renewable) / 5.0f) {
                for (int32_t y = g.nrows + 1; y <= g.n; ++y)
                    if (root[y] != 0) visited[y] = 0, root[y] = 0;
                for (int32_t x = 1; x <= g.nrows; ++x)
                    if (growing(x)) root[x] = 0;
                for (const int32_t x : unmatched) root[x] = x;
                frontier = unmatched;
                unvisited = g.nrows;
            } else {
                for (int32_t y = g.nrows + 1; y <= g.n; ++y) {
                    if (!flipped(y)) continue;
                    visited[y] = 0;
                    root[y] = 0;
                    if (const int32_t x = last_growing_row(y)) join(y, x, frontier);
                }
                unvisited = g.nrows - static_cast<int32_t>(frontier.size());
            }
        }
    }
};

// Patterns of a few hundred to a few thousand rows, thin enough that the search takes many
// phases with both directions, grafts and rebuilds, from the greedy start, from nothing and
// from a start that matches every third row the greedy start matched.
TEST(MaxMatching, SearchFollowsItsRuleOnRandomPatterns) {
    uint64_t seed = 100;
    for (const int32_t n : {60, 300, 1500, 4000}) {
        for (const double per_row : {1.2, 1.6, 2.2, 3.5}) {
            const graph g = graph_of(rows_of(random_pattern(n, per_row, false, 0, seed++)));
            const ints greedy = greedy_start(g);
            ints partial(g.n + 1, 0);
            for (int32_t x = 1; x <= g.nrows; x += 3)
                if (greedy[x] != 0) partial[x] = greedy[x], partial[greedy[x]] = x;
            for (const ints& start : {greedy, ints(g.n + 1, 0), partial}) {
                ints mate(g.n + 1, untouched);
                int32_t matched_rows = -1;
                graphgenbp::ms_bfs_graft(g, start, mate, matched_rows);
                const ints expected = search_by_the_rule(g, start).run();
                ASSERT_EQ(mate, expected) << "n " << n << ", " << per_row << " a row";
                EXPECT_EQ(matched_rows, std::count_if(expected.begin() + 1, expected.begin() + g.nrows + 1,
                                                      [](int32_t v) { return v != 0; }));
            }
        }
    }
}

// Row i has columns i and i + 1: row n has one neighbour, and each match leaves the row
// before with one, so the greedy start goes a million levels deep.
TEST(MaxMatching, ChainOfAMillionForcedChoices) {
    const int32_t n = 1000000;
    std::vector<entry> entries;
    for (int32_t i = 1; i <= n; ++i) {
        entries.push_back({i, i});
        if (i < n) entries.push_back({i, i + 1});
    }
    const row_lists p = rows_of(n, entries);
    const matched r = matching_of(p, 0, p.lenr);
    EXPECT_EQ(r.numnz, n);
    for (int32_t j = 1; j <= n; ++j) ASSERT_EQ(r.iperm[j - 1], j);
    EXPECT_EQ(r.out, greedy_line("1000000", "100.00"));
}

int32_t suitesparse_rank(const lu_bench::sparse_matrix& a) {
    auto c = lu_bench::by_columns<int32_t>(a);
    std::vector<int> match(a.rows), work(5 * static_cast<std::size_t>(a.columns) + 1);
    double done = 0.0;
    return btf_maxtrans(a.rows, a.columns, c.start.data(), c.index.data(), 0.0, &done, match.data(), work.data());
}

// The structural rank of SuiteSparse BTF, each matched column on an entry of its row and no
// row twice; at the graph, the greedy start and the search from it or from nothing give
// matchings, the searches of that rank.
void expect_maximum(const lu_bench::sparse_matrix& a) {
    SCOPED_TRACE(a.name);
    const row_lists p = rows_of(a);
    const int32_t rank = suitesparse_rank(a);
    const matched r = matching_of(p, untouched, p.lenr);
    EXPECT_EQ(r.numnz, rank);
    std::vector<bool> row_taken(p.n + 1, false);
    int32_t columns_matched = 0;
    for (int32_t j = 1; j <= p.n; ++j) {
        const int32_t i = r.iperm[j - 1];
        if (i == untouched) continue;
        ++columns_matched;
        ASSERT_TRUE(i >= 1 && i <= p.n) << "column " << j;
        const auto first = p.icn.begin() + (p.ip[i - 1] - 1), last = first + p.lenr[i - 1];
        EXPECT_NE(std::find(first, last, j), last) << "(" << i << "," << j << ") is no entry";
        EXPECT_FALSE(row_taken[i]) << "row " << i << " matched twice";
        row_taken[i] = true;
    }
    EXPECT_EQ(columns_matched, r.numnz);

    const graph g = graph_of(p);
    const ints greedy = greedy_start(g);
    expect_matching(g, greedy);
    for (const ints& start : {greedy, ints(g.n + 1, 0)}) {
        ints mate(g.n + 1, untouched);
        int32_t matched_rows = -1;
        graphgenbp::ms_bfs_graft(g, start, mate, matched_rows);
        EXPECT_EQ(matched_rows, rank);
        expect_matching(g, mate);
    }
}

TEST(MaxMatchingAgainstSuiteSparse, RandomPatternsOfEveryRank) {
    uint64_t seed = 1;
    for (const int32_t n : {1, 2, 3, 5, 8, 13, 40, 100, 333, 2000}) {
        for (const double per_row : {0.5, 1.0, 1.5, 3.0}) {
            for (const bool diagonal : {false, true}) {
                for (const int32_t empty : {0, 1}) expect_maximum(random_pattern(n, per_row, diagonal, empty, seed++));
            }
        }
    }
}

TEST(MaxMatchingAgainstSuiteSparse, GeneratedEquilibriumPatterns) {
    for (const int32_t order : {1000, 10000, 100000}) {
        for (const uint64_t seed : {1U, 2U}) {
            lu_bench::equilibrium_shape shape;
            shape.order = order;
            shape.seed = seed;
            expect_maximum(lu_bench::equilibrium_matrix(shape));
        }
    }
}

TEST(MaxMatchingAgainstSuiteSparse, RealMatrices) {
    const std::filesystem::path folder = SHARED_MATRICES_DIR;
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no folder of real matrices at " << folder;
    int32_t files = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".mtx") continue;
        expect_maximum(lu_bench::read_matrix_market(file.path()));
        ++files;
    }
    EXPECT_GE(files, 3);
}

}  // namespace
