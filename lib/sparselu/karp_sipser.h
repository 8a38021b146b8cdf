// The greedy start of the maximum matching: take up a free vertex of smallest degree,
// match it to its free neighbour of smallest degree, lower the degrees of both vertices'
// free neighbours, and take up at once every vertex left with one free neighbour.
//
// The vertices wait in one queue per degree, in the order they went in; the red-black
// tree holds one node per degree whose queue is not empty, so its minimum names the
// queue of the smallest degree and the tree stays as small as the number of distinct
// degrees. A queue that runs empty keeps its node until the node comes first (it is then
// taken out), so that a queue emptied and filled again costs the tree nothing. This is the order of a tree holding every vertex by degree, equal degrees in
// the order they went in, at a fraction of its cost: the vertex taken next is the first
// of the smallest degree's queue.
//
// How the order follows the falling degrees: a vertex whose degree drops is put on a list
// at its first drop; after each vertex taken (with all the vertices taken up in its wake)
// the listed vertices that are still free and have free neighbours move to the back of
// their new degree's queue, in the order in which their degrees first dropped. Every free
// vertex with free neighbours is then queued under its current degree, so the first vertex
// of the smallest degree is one of smallest degree. No other vertex moves: one taken up, or
// left without free neighbours (it cannot be matched), stays in its old queue until it
// comes first, and is then passed over. The matching is the same as if such vertices left
// the queues at once.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sparselu/max_matching.h"
#include "sparselu/rb_tree.h"

namespace graphgenbp {

struct greedy_state {
    explicit greedy_state(const graph& g);

    // By vertex, in one place so that a look at a neighbour costs one cache miss: while it
    // is free, its number of free neighbours (with repeats), `taken` once the greedy step has
    // taken it up, matched or not; the degree it is queued under (its degree has dropped
    // since, and it is on modtree, when the two differ) and its neighbours in that queue (0
    // at the ends).
    static constexpr int32_t taken = -1;
    struct vertex {
        int32_t degree, queued_under, next, previous;
    };
    std::vector<vertex> vertices;
    std::vector<int32_t> first, last;  // by degree: the queue's first and last vertex, 0 when empty
    // Node d: column d, cost d; in the tree (in_tree(d) = 1) at least while queue d is not empty.
    std::vector<rb_tree::rb_node_t> nodes;
    std::vector<uint8_t> in_tree;
    rb_tree::rb_node_t* degreetree = nullptr;
    std::vector<int32_t> modtree;  // the vertices whose degree dropped, in that order

    // Where the lowering of one taken pair's neighbours stands: positions k .. end - 1 of
    // endv are left, then the whole list of vertex `then` (0 when none).
    struct frame {
        int32_t k, end, then;
    };
    std::vector<frame> stack;

    // Takes the first vertex of the smallest degree out of its queue; 0 when all are empty.
    int32_t pop_first();
    // Moves the listed vertices that are still free and have free neighbours to their new
    // degree, and empties the list.
    void move_listed();

private:
    void enqueue(int32_t v, int32_t d);
    void dequeue(int32_t v);
};

// Takes up u (unless already taken) and every vertex left with one free neighbour in its
// wake, depth first in the lists' order, as a recursion would: an explicit stack, so
// that a long chain of such vertices cannot overflow the call stack.
void findmatex(int32_t u, const graph& g, greedy_state& s, std::span<int32_t> mate);

}  // namespace graphgenbp
