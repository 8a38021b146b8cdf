#include "sparselu/karp_sipser.h"

#include <algorithm>
#include <limits>

#include "base/kv_output.h"
#include "base/m_str.h"

namespace graphgenbp {

using rb_tree::nilptr;

greedy_state::greedy_state(const graph& g)
    : degree(static_cast<std::size_t>(g.n) + 1), listed(degree.size(), 0), nodes(degree.size()) {
    int32_t largest = 0;
    for (int32_t v = 1; v <= g.n; ++v) {
        degree[v] = g.vtx_pointer[v + 1] - g.vtx_pointer[v];
        largest = std::max(largest, degree[v]);
        nodes[v].column = v;
        nodes[v].cost = static_cast<float>(degree[v]);
    }
    // Inserted by increasing degree, each vertex goes in at the right end: the same order as
    // inserting 1 .. 2N (equal degrees by vertex), along one path that stays in the cache.
    std::vector<int32_t> first(static_cast<std::size_t>(largest) + 2, 0);
    for (int32_t v = 1; v <= g.n; ++v) ++first[degree[v] + 1];
    for (int32_t d = 1; d <= largest + 1; ++d) first[d] += first[d - 1];
    std::vector<int32_t> by_degree(static_cast<std::size_t>(g.n));
    for (int32_t v = 1; v <= g.n; ++v) by_degree[first[degree[v]]++] = v;
    rb_tree::reset_sentinel();
    degreetree = nilptr;
    for (const int32_t v : by_degree) rb_tree::rbinsert(degreetree, &nodes[v]);
}

int32_t greedy_state::pop_first() {
    rb_tree::rb_node_t* first = rb_tree::minimum(degreetree);
    rb_tree::rbdelete(degreetree, first);
    return first->column;
}

void greedy_state::move_listed() {
    for (const int32_t v : modtree) {
        listed[v] = 0;
        if (degree[v] <= 0) continue;  // taken, or without free neighbours
        rb_tree::rbdelete(degreetree, &nodes[v]);
        nodes[v].cost = static_cast<float>(degree[v]);
        rb_tree::rbinsert(degreetree, &nodes[v]);
    }
    modtree.clear();
}

namespace {

// Takes up u and matches it to its free neighbour of smallest degree (the first in u's list
// among equals), if any; then the frame that lowers the degrees of the pair's neighbours
// goes on the stack. Without a free neighbour u has none to lower.
void take_up(int32_t u, const graph& g, greedy_state& s, std::span<int32_t> mate) {
    s.degree[u] = greedy_state::taken;
    int32_t v = 0;
    int32_t smallest = std::numeric_limits<int32_t>::max();
    for (int32_t k = g.vtx_pointer[u]; k < g.vtx_pointer[u + 1]; ++k) {
        const int32_t w = g.endv[k];
        const int32_t d = s.degree[w];
        if (d == greedy_state::taken || d >= smallest) continue;
        v = w;
        smallest = d;
        // A free neighbour still counts u, so no degree below 1 can follow.
        if (smallest == 1) break;
    }
    if (v == 0) return;
    s.degree[v] = greedy_state::taken;
    mate[u] = v;
    mate[v] = u;
    s.stack.push_back({g.vtx_pointer[v], g.vtx_pointer[v + 1], u});
}

}  // namespace

void findmatex(int32_t u, const graph& g, greedy_state& s, std::span<int32_t> mate) {
    if (s.degree[u] == greedy_state::taken) return;
    take_up(u, g, s, mate);
    while (!s.stack.empty()) {
        greedy_state::frame& f = s.stack.back();
        if (f.k == f.end) {
            if (f.then == 0) {
                s.stack.pop_back();
            } else {
                f = {g.vtx_pointer[f.then], g.vtx_pointer[f.then + 1], 0};
            }
            continue;
        }
        const int32_t w = g.endv[f.k++];
        if (s.degree[w] <= 0) continue;  // taken, or without free neighbours
        if (s.listed[w] == 0) {
            s.listed[w] = 1;
            s.modtree.push_back(w);
        }
        if (--s.degree[w] == 1) take_up(w, g, s, mate);  // may move the stack: f is not used again
    }
}

void karpsipserinits(const graph& g, std::span<int32_t> mate) {
    std::fill(mate.begin(), mate.end(), 0);
    greedy_state s(g);
    while (rb_tree::rb_nequals(s.degreetree, nilptr)) {
        findmatex(s.pop_first(), g, s, mate);
        s.move_listed();
    }
    const auto matched = static_cast<int32_t>(
        std::count_if(mate.begin() + 1, mate.begin() + g.nrows + 1, [](int32_t v) { return v != 0; }));
    const float percent = static_cast<float>(matched) * 100.0f / static_cast<float>(g.nrows);
    kv_output::kv_to_out('t', 0, " Karp-Sipser Initialization matched ", m_str::str_from_int(matched),
                         " rows corresponding to ", m_str::str_from_re(percent, "F6.2"), "%");
}

}  // namespace graphgenbp
