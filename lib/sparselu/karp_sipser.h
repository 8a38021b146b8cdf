// The greedy start of the maximum matching: take up a free vertex of smallest degree,
// match it to its free neighbour of smallest degree, lower the degrees of both vertices'
// free neighbours, and take up at once every vertex left with one free neighbour.
//
// How the degree tree follows the falling degrees: a vertex whose degree drops is put on a
// list at its first drop; after each vertex taken from the tree (with all the vertices
// taken up in its wake) the listed vertices that are still free and have free neighbours
// move to their new degree (out of the tree and in again: after those already there with
// that degree), in the order in which their degrees first dropped. Every free vertex with
// free neighbours is then in the tree under its current degree, so the first free vertex
// the tree gives is one of smallest degree. The tree moves no other vertex: one taken up,
// or left without free neighbours (it cannot be matched), stays under its old degree until
// it comes first, and is then passed over. The matching is the same as if such vertices left
// the tree at once; leaving them costs only removals of the first node, which are cheap.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sparselu/max_matching.h"
#include "sparselu/rb_tree.h"

namespace graphgenbp {

struct greedy_state {
    explicit greedy_state(const graph& g);

    // By vertex: while it is free, its number of free neighbours (with repeats); `taken`
    // once the greedy step has taken it up, matched or not. One array, so that the test of
    // a neighbour reads one word.
    static constexpr int32_t taken = -1;
    std::vector<int32_t> degree;
    std::vector<uint8_t> listed;            // by vertex: 1 while on modtree
    std::vector<rb_tree::rb_node_t> nodes;  // node v: column v, cost v's degree when it went in
    rb_tree::rb_node_t* degreetree = nullptr;
    std::vector<int32_t> modtree;          // the vertices whose degree dropped, in that order

    // Where the lowering of one taken pair's neighbours stands: positions k .. end - 1 of
    // endv are left, then the whole list of vertex `then` (0 when none).
    struct frame {
        int32_t k, end, then;
    };
    std::vector<frame> stack;

    // Takes the first vertex out of the tree.
    int32_t pop_first();
    // Moves the listed vertices that are still free and have free neighbours to their new
    // degree, and empties the list.
    void move_listed();
};

// Takes up u (unless already taken) and every vertex left with one free neighbour in its
// wake, depth first in the lists' order, as a recursion would: an explicit stack, so
// that a long chain of such vertices cannot overflow the call stack.
void findmatex(int32_t u, const graph& g, greedy_state& s, std::span<int32_t> mate);

}  // namespace graphgenbp
