// Intrusive red-black tree of nodes ordered by a single-precision cost, with the ordered-set
// operations of the join-based tree (join, split, union). The tree allocates nothing: the
// nodes live in the caller's arrays and every empty subtree is the shared sentinel `nil`.
// The sentinel's parent link is scratch space of the deletion, so no two threads may change
// trees at the same time.
#pragma once

#include <cstdint>

namespace rb_tree {

constexpr int8_t red = 1;
constexpr int8_t black = 2;

struct rb_node_t {
    int32_t column = -100;  // payload: a column or vertex number
    float cost = -100.0f;   // the key
    int8_t color = black;
    rb_node_t* left = nullptr;
    rb_node_t* right = nullptr;
    rb_node_t* parent = nullptr;
};

extern rb_node_t nil;
extern rb_node_t* nilptr;

// Points nilptr at nil and nil's three links at nil itself; every user calls it before it
// builds a tree.
void reset_sentinel();

// Equal costs: a new node goes after those already in, so the minimum is the first inserted.
void rbinsert(rb_node_t*& root, rb_node_t* node);
// The node must be in the tree; its own fields are left as they were.
void rbdelete(rb_node_t*& root, rb_node_t* node);
// Puts subtree `that` in the place of subtree `node`; sets that's parent also for the sentinel.
void rbtransplant(rb_node_t*& root, rb_node_t* node, rb_node_t* that);
void leftrotate(rb_node_t*& root, rb_node_t* node);
void rightrotate(rb_node_t*& root, rb_node_t* node);

// The leftmost node of the subtree (the sentinel for an empty one).
rb_node_t* minimum(rb_node_t* node);
// In-order neighbours, the sentinel past the ends.
rb_node_t* successor(rb_node_t* node);
rb_node_t* predecessor(rb_node_t* node);

// 2 x black nodes on the leftmost downward path (the sentinel not counted), + 1 for a red root.
int32_t rank(rb_node_t* node);
// Detaches the two subtrees of `node` into `left` and `right`.
void expose(rb_node_t* node, rb_node_t*& left, rb_node_t*& right);
// One tree from `left`, the single node `center` and `right` (costs left <= center <= right),
// given the ranks of the two trees; `center` returns the root and `rcenter` its rank.
void join(rb_node_t*& left, rb_node_t*& center, rb_node_t*& right, int32_t& rleft, int32_t& rright,
          int32_t& rcenter);
void joinrightrb(rb_node_t*& left, rb_node_t*& center, rb_node_t*& right, int32_t& rleft, int32_t& rright,
                 int32_t& rcenter);
void joinleftrb(rb_node_t*& left, rb_node_t*& center, rb_node_t*& right, int32_t& rleft, int32_t& rright,
                int32_t& rcenter);
// Consumes `base` (of rank rbase, used as work space): `left` gets the costs below val's cost,
// `right` the others.
void rbsplit(rb_node_t*& base, rb_node_t* val, rb_node_t*& left, rb_node_t*& right, int32_t& rbase,
             int32_t& rleft, int32_t& rright);
// Multiset union of two trees of given ranks into base and rbase; both inputs are consumed.
void rbmerge(rb_node_t*& base, rb_node_t*& aux, int32_t& rbase, int32_t& raux);
// rbmerge with the ranks computed, the result's root coloured black.
void rbunion(rb_node_t*& base, rb_node_t*& aux);

// One line per node in order on standard output: "ELEMENT", column, "has cost", cost,
// "and color ", "RED  " or "BLACK", " at depth", depth (the root at depth 1).
void inorder(rb_node_t* node);
// Checks the subtree; `irank` returns its black height (the sentinel counting 1). A red node
// with a red child ("BAD LEFT", "BAD RIGHT") or unequal black heights ("BAD DEPTH") is printed
// and ends the program with exit status 1.
void verifytree(rb_node_t* base, int32_t& irank);

inline bool rb_equals(const rb_node_t* a, const rb_node_t* b) { return a != nullptr && a == b; }
inline bool rb_nequals(const rb_node_t* a, const rb_node_t* b) { return !rb_equals(a, b); }

}  // namespace rb_tree
