// Phases of breadth-first searches from all unmatched rows at once, each row the root of
// an alternating tree; a tree stops growing at its first unmatched column (its leaf), and
// the paths to the leaves are flipped at the end of the phase. A large frontier is grown
// bottom-up (each unvisited column looks for a row of a growing tree) rather than by
// scanning every list of the frontier. Between phases the columns of the flipped trees
// are grafted onto the trees still growing, unless few trees still grow: then all trees
// are built again from the unmatched rows.
#include <algorithm>
#include <span>
#include <vector>

#include "sparselu/max_matching.h"

namespace graphgenbp {

namespace {

constexpr int32_t alpha = 5;
// The graft-or-rebuild counts look at every this-many-th vertex only.
constexpr int32_t sample_step = 100;

// leaf_[0]: a vertex whose root is 0 lies in no tree, so neither grows nor was flipped.
constexpr int32_t no_tree = -1;

// Vertices listed in increasing order, each appended without a branch: every push stores at
// the list's end, so at most `capacity` pushes may come between two clears.
class vertex_list {
public:
    explicit vertex_list(std::size_t capacity) : v_(capacity) {}
    void clear() { size_ = 0; }
    void push_unless(int32_t v, bool skip) {
        v_[size_] = v;
        size_ += skip ? 0 : 1;
    }
    std::span<const int32_t> listed() const { return {v_.data(), size_}; }

private:
    std::vector<int32_t> v_;
    std::size_t size_ = 0;
};

class search_forest {
public:
    search_forest(const graph& g, std::span<int32_t> mate)
        : g_(g),
          mate_(mate),
          root_(static_cast<std::size_t>(g.n) + 1, 0),
          parent_(root_.size(), 0),
          leaf_(static_cast<std::size_t>(g.nrows) + 1, 0),
          visited_(root_.size(), 0),
          columns_(static_cast<std::size_t>(g.nrows)) {
        leaf_[0] = no_tree;
        const auto rows = static_cast<std::size_t>(g.nrows);
        frontier_.reserve(rows);
        next_.reserve(rows);
        unmatched_.reserve(rows);
        still_unmatched_.reserve(rows);
        for (int32_t x = 1; x <= g.nrows; ++x) {
            if (mate_[x] != 0 || begin(x) == end(x)) continue;
            root_[x] = x;
            unmatched_.push_back(x);
        }
        frontier_ = unmatched_;
        unvisited_ = g.nrows;
    }

    void search() {
        while (!frontier_.empty()) {
            next_.clear();
            if (static_cast<int32_t>(frontier_.size()) <= unvisited_ / alpha)
                top_down();
            else
                bottom_up();
            unvisited_ -= static_cast<int32_t>(next_.size());
            std::swap(frontier_, next_);
        }
    }

    // Flips the path to every leaf found; returns how many.
    int32_t augment() {
        int32_t flipped = 0;
        still_unmatched_.clear();
        for (const int32_t x : unmatched_) {
            int32_t y = leaf_[x];
            if (y == 0) {
                still_unmatched_.push_back(x);
                continue;
            }
            ++flipped;
            while (y != 0) {
                const int32_t p = parent_[y];
                const int32_t next = mate_[p];
                mate_[y] = p;
                mate_[p] = y;
                y = next;
            }
        }
        std::swap(unmatched_, still_unmatched_);
        return flipped;
    }

    void prepare_next_phase() {
        int32_t active = 0;
        for (int32_t x = 1; x <= g_.nrows; x += sample_step) active += growing(x) ? 1 : 0;
        int32_t renewable = 0;
        for (int32_t y = g_.nrows + 1; y <= g_.n; y += sample_step) renewable += flipped(y) ? 1 : 0;
        if (static_cast<float>(active) < static_cast<float>(renewable) / static_cast<float>(alpha))
            rebuild();
        else
            graft();
    }

private:
    int32_t begin(int32_t v) const { return g_.vtx_pointer[v]; }
    int32_t end(int32_t v) const { return g_.vtx_pointer[v + 1]; }
    // In a tree that has found no leaf yet (a vertex in no tree finds no_tree at leaf_[0]).
    bool growing(int32_t v) const { return leaf_[root_[v]] == 0; }
    // In a tree whose path has been flipped.
    bool flipped(int32_t v) const { return leaf_[root_[v]] > 0; }

    // Column y joins x's tree: its mate goes to `to`, or it is the tree's leaf.
    void attach(int32_t y, int32_t x, std::vector<int32_t>& to) {
        const int32_t r = root_[x];
        visited_[y] = 1;
        root_[y] = r;
        parent_[y] = x;
        if (mate_[y] == 0) {
            leaf_[r] = y;
            return;
        }
        root_[mate_[y]] = r;
        to.push_back(mate_[y]);
    }

    // The last row of y's list in a growing tree, 0 when none.
    int32_t last_growing_neighbour(int32_t y) const {
        for (int32_t k = end(y) - 1; k >= begin(y); --k)
            if (growing(g_.endv[k])) return g_.endv[k];
        return 0;
    }

    void top_down() {
        for (const int32_t x : frontier_) {
            if (!growing(x)) continue;
            for (int32_t k = begin(x); k < end(x); ++k) {
                const int32_t y = g_.endv[k];
                if (visited_[y] != 0) continue;
                attach(y, x, next_);
                if (mate_[y] == 0) break;
            }
        }
    }

    // Only the column at hand changes its visited_ mark, so the columns to take can be
    // listed first, without a branch on each.
    void bottom_up() {
        columns_.clear();
        for (int32_t y = g_.nrows + 1; y <= g_.n; ++y) columns_.push_unless(y, visited_[y] != 0);
        for (const int32_t y : columns_.listed())
            if (const int32_t x = last_growing_neighbour(y)) attach(y, x, next_);
    }

    void rebuild() {
        for (int32_t y = g_.nrows + 1; y <= g_.n; ++y) {
            if (root_[y] == 0) continue;
            visited_[y] = 0;
            root_[y] = 0;
        }
        for (int32_t x = 1; x <= g_.nrows; ++x)
            if (growing(x)) root_[x] = 0;
        for (const int32_t x : unmatched_) root_[x] = x;
        frontier_ = unmatched_;
        unvisited_ = g_.nrows;
    }

    void graft() {
        frontier_.clear();
        // Grafting changes the root of no column but the one at hand (nor any leaf: the
        // columns taken are matched), so those to take can be listed first.
        columns_.clear();
        for (int32_t y = g_.nrows + 1; y <= g_.n; ++y) columns_.push_unless(y, !flipped(y));
        for (const int32_t y : columns_.listed()) {
            visited_[y] = 0;
            root_[y] = 0;
            if (const int32_t x = last_growing_neighbour(y)) attach(y, x, frontier_);
        }
        unvisited_ = g_.nrows - static_cast<int32_t>(frontier_.size());
    }

    const graph& g_;
    std::span<int32_t> mate_;
    std::vector<int32_t> root_;    // by vertex: the root row of its tree, 0 when none
    std::vector<int32_t> parent_;  // by column vertex: the row it was reached from
    std::vector<int32_t> leaf_;    // by root row: the unmatched column its tree found
    std::vector<uint8_t> visited_;  // by column vertex
    vertex_list columns_;           // the columns a step takes
    std::vector<int32_t> frontier_, next_;
    std::vector<int32_t> unmatched_, still_unmatched_;
    int32_t unvisited_ = 0;  // columns not yet visited, as the direction switch counts them
};

}  // namespace

void ms_bfs_graft(const graph& g, std::span<const int32_t> matei, std::span<int32_t> mate, int32_t& matched_rows) {
    std::copy(matei.begin(), matei.end(), mate.begin());
    search_forest forest(g, mate);
    while (true) {
        forest.search();
        if (forest.augment() == 0) break;
        forest.prepare_next_phase();
    }
    matched_rows = static_cast<int32_t>(
        std::count_if(mate.begin() + 1, mate.begin() + g.nrows + 1, [](int32_t v) { return v != 0; }));
}

}  // namespace graphgenbp
