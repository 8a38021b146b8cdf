#include "sparselu/karp_sipser.h"

#include <algorithm>
#include <limits>

#include "base/kv_output.h"
#include "base/m_str.h"

namespace graphgenbp {

using rb_tree::nilptr;

greedy_state::greedy_state(const graph& g) : vertices(static_cast<std::size_t>(g.n) + 1) {
    int32_t largest = 0;
    for (int32_t v = 1; v <= g.n; ++v) largest = std::max(largest, g.vtx_pointer[v + 1] - g.vtx_pointer[v]);
    first.assign(static_cast<std::size_t>(largest) + 1, 0);
    last.assign(first.size(), 0);
    nodes.resize(first.size());
    in_tree.assign(first.size(), 0);
    for (int32_t d = 0; d <= largest; ++d) {
        nodes[d].column = d;
        nodes[d].cost = static_cast<float>(d);
    }
    rb_tree::reset_sentinel();
    degreetree = nilptr;
    for (int32_t v = 1; v <= g.n; ++v) {
        vertices[v].degree = g.vtx_pointer[v + 1] - g.vtx_pointer[v];
        enqueue(v, vertices[v].degree);
    }
}

void greedy_state::enqueue(int32_t v, int32_t d) {
    vertex& x = vertices[v];
    x.queued_under = d;
    x.previous = last[d];
    x.next = 0;
    if (last[d] != 0) {
        vertices[last[d]].next = v;
    } else {
        first[d] = v;
        if (in_tree[d] == 0) {
            in_tree[d] = 1;
            rb_tree::rbinsert(degreetree, &nodes[d]);
        }
    }
    last[d] = v;
}

void greedy_state::dequeue(int32_t v) {
    const vertex& x = vertices[v];
    const int32_t d = x.queued_under;
    (x.previous != 0 ? vertices[x.previous].next : first[d]) = x.next;
    (x.next != 0 ? vertices[x.next].previous : last[d]) = x.previous;
}

int32_t greedy_state::pop_first() {
    while (degreetree != nilptr) {
        rb_tree::rb_node_t* smallest = rb_tree::minimum(degreetree);
        const int32_t v = first[smallest->column];
        if (v != 0) {
            dequeue(v);
            return v;
        }
        rb_tree::rbdelete(degreetree, smallest);  // a queue left empty since it came first
        in_tree[smallest->column] = 0;
    }
    return 0;
}

void greedy_state::move_listed() {
    for (const int32_t v : modtree) {
        const int32_t d = vertices[v].degree;
        if (d <= 0) continue;  // taken, or without free neighbours
        dequeue(v);
        enqueue(v, d);
    }
    modtree.clear();
}

namespace {

// Takes up u and matches it to its free neighbour of smallest degree (the first in u's list
// among equals), if any; then the frame that lowers the degrees of the pair's neighbours
// goes on the stack. Without a free neighbour u has none to lower.
void take_up(int32_t u, const graph& g, greedy_state& s, std::span<int32_t> mate) {
    s.vertices[u].degree = greedy_state::taken;
    int32_t v = 0;
    int32_t smallest = std::numeric_limits<int32_t>::max();
    for (int32_t k = g.vtx_pointer[u], end = g.vtx_pointer[u + 1]; k < end; ++k) {
        const int32_t w = g.endv[k];
        const int32_t d = s.vertices[w].degree;
        if (d == greedy_state::taken || d >= smallest) continue;
        v = w;
        smallest = d;
        // A free neighbour still counts u, so no degree below 1 can follow.
        if (smallest == 1) break;
    }
    if (v == 0) return;
    s.vertices[v].degree = greedy_state::taken;
    mate[u] = v;
    mate[v] = u;
    s.stack.push_back({g.vtx_pointer[v], g.vtx_pointer[v + 1], u});
}

}  // namespace

void findmatex(int32_t u, const graph& g, greedy_state& s, std::span<int32_t> mate) {
    if (s.vertices[u].degree == greedy_state::taken) return;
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
        greedy_state::vertex& x = s.vertices[w];
        if (x.degree <= 0) continue;  // taken, or without free neighbours
        if (x.degree == x.queued_under) s.modtree.push_back(w);  // its first drop
        if (--x.degree == 1) take_up(w, g, s, mate);  // may move the stack: f is not used again
    }
}

void karpsipserinits(const graph& g, std::span<int32_t> mate) {
    std::fill(mate.begin(), mate.end(), 0);
    greedy_state s(g);
    for (int32_t u = s.pop_first(); u != 0; u = s.pop_first()) {
        findmatex(u, g, s, mate);
        s.move_listed();
    }
    const auto matched = static_cast<int32_t>(
        std::count_if(mate.begin() + 1, mate.begin() + g.nrows + 1, [](int32_t v) { return v != 0; }));
    const float percent = static_cast<float>(matched) * 100.0f / static_cast<float>(g.nrows);
    kv_output::kv_to_out('t', 0, " Karp-Sipser Initialization matched ", m_str::str_from_int(matched),
                         " rows corresponding to ", m_str::str_from_re(percent, "F6.2"), "%");
}

}  // namespace graphgenbp
