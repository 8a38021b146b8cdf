#include "sparselu/karp_sipser.h"

#include <algorithm>
#include <limits>

#include "base/kv_output.h"
#include "base/m_str.h"

namespace graphgenbp {

using rb_tree::nilptr;

greedy_state::greedy_state(const graph& g)
    : place(static_cast<std::size_t>(g.n) + 1, vertex_place::in_tree),
      degree(place.size()),
      nodes(place.size()) {
    rb_tree::reset_sentinel();
    degreetree = nilptr;
    for (int32_t v = 1; v <= g.n; ++v) {
        degree[v] = g.vtx_pointer[v + 1] - g.vtx_pointer[v];
        nodes[v].column = v;
        nodes[v].cost = static_cast<float>(degree[v]);
        rb_tree::rbinsert(degreetree, &nodes[v]);
    }
}

void greedy_state::leave_tree(int32_t v) {
    if (place[v] == vertex_place::in_tree) rb_tree::rbdelete(degreetree, &nodes[v]);
}

void greedy_state::return_waiting() {
    for (const int32_t v : modtree) {
        if (place[v] != vertex_place::waiting || degree[v] == 0) continue;
        nodes[v].cost = static_cast<float>(degree[v]);
        rb_tree::rbinsert(degreetree, &nodes[v]);
        place[v] = vertex_place::in_tree;
    }
    modtree.clear();
}

namespace {

// Takes up u and matches it to its free neighbour of smallest degree (the first in u's list
// among equals), if any; then the frame that lowers the degrees of the pair's neighbours
// goes on the stack. Without a free neighbour u has none to lower.
void take_up(int32_t u, const graph& g, greedy_state& s, std::span<int32_t> mate) {
    s.leave_tree(u);
    s.place[u] = vertex_place::taken;
    int32_t v = 0;
    int32_t smallest = std::numeric_limits<int32_t>::max();
    for (int32_t k = g.vtx_pointer[u]; k < g.vtx_pointer[u + 1]; ++k) {
        const int32_t w = g.endv[k];
        if (s.place[w] == vertex_place::taken || s.degree[w] >= smallest) continue;
        v = w;
        smallest = s.degree[w];
        // A free neighbour still counts u, so no degree below 1 can follow.
        if (smallest == 1) break;
    }
    if (v == 0) return;
    s.leave_tree(v);
    s.place[v] = vertex_place::taken;
    mate[u] = v;
    mate[v] = u;
    s.stack.push_back({g.vtx_pointer[v], g.vtx_pointer[v + 1], u});
}

}  // namespace

void findmatex(int32_t u, const graph& g, greedy_state& s, std::span<int32_t> mate) {
    if (s.place[u] == vertex_place::taken) return;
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
        if (s.place[w] == vertex_place::taken || s.degree[w] == 0) continue;
        if (s.place[w] == vertex_place::in_tree) {
            rb_tree::rbdelete(s.degreetree, &s.nodes[w]);
            s.place[w] = vertex_place::waiting;
            s.modtree.push_back(w);
        }
        if (--s.degree[w] == 1) take_up(w, g, s, mate);  // may move the stack: f is not used again
    }
}

void karpsipserinits(const graph& g, std::span<int32_t> mate) {
    std::fill(mate.begin(), mate.end(), 0);
    greedy_state s(g);
    while (rb_tree::rb_nequals(s.degreetree, nilptr)) {
        findmatex(rb_tree::minimum(s.degreetree)->column, g, s, mate);
        s.return_waiting();
    }
    const auto matched = static_cast<int32_t>(
        std::count_if(mate.begin() + 1, mate.begin() + g.nrows + 1, [](int32_t v) { return v != 0; }));
    const float percent = static_cast<float>(matched) * 100.0f / static_cast<float>(g.nrows);
    kv_output::kv_to_out('t', 0, " Karp-Sipser Initialization matched ", m_str::str_from_int(matched),
                         " rows corresponding to ", m_str::str_from_re(percent, "F6.2"), "%");
}

}  // namespace graphgenbp
