// The greedy start of the maximum matching: take up a free vertex of smallest degree,
// match it to its free neighbour of smallest degree, lower the degrees of both vertices'
// free neighbours, and take up at once every vertex left with one free neighbour.
//
// How the degree tree follows the falling degrees: a vertex whose degree drops leaves the
// tree at its first drop and waits on a list; after each vertex taken from the tree (with
// all the vertices taken up in its wake) the waiting vertices that are still free and
// have free neighbours go back into the tree with their new degree, in the order in which
// their degrees first dropped. So every vertex the tree gives is one of smallest current
// degree, the first in the tree's order among equals; a vertex left without free
// neighbours stays out (it cannot be matched).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sparselu/max_matching.h"
#include "sparselu/rb_tree.h"

namespace graphgenbp {

enum class vertex_place : uint8_t {
    in_tree,  // free, in the degree tree under its current degree
    waiting,  // free, its degree dropped since it left the tree
    taken     // taken up by the greedy step, matched or not
};

struct greedy_state {
    explicit greedy_state(const graph& g);

    std::vector<vertex_place> place;         // by vertex
    std::vector<int32_t> degree;             // free neighbours (with repeats) of each free vertex
    std::vector<rb_tree::rb_node_t> nodes;   // node v: column v, cost its degree in the tree
    rb_tree::rb_node_t* degreetree = nullptr;
    std::vector<int32_t> modtree;            // the waiting vertices, in the order they left the tree

    // Where the lowering of one taken pair's neighbours stands: positions k .. end - 1 of
    // endv are left, then the whole list of vertex `then` (0 when none).
    struct frame {
        int32_t k, end, then;
    };
    std::vector<frame> stack;

    void leave_tree(int32_t v);
    // After a vertex from the tree has been dealt with.
    void return_waiting();
};

// Takes up u (unless already taken) and every vertex left with one free neighbour in its
// wake, depth first in the lists' order, as a recursion would: an explicit stack, so
// that a long chain of such vertices cannot overflow the call stack.
void findmatex(int32_t u, const graph& g, greedy_state& s, std::span<int32_t> mate);

}  // namespace graphgenbp
