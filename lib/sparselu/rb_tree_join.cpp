// The ordered-set operations of the join-based red-black tree. Ranks travel as arguments:
// colour codes (red 1, black 2) enter the rank arithmetic as numbers.
#include "sparselu/rb_tree.h"

namespace rb_tree {

namespace {

// The rank of a subtree `child` just exposed from a root of rank `parent_rank`.
int32_t child_rank(int32_t parent_rank, const rb_node_t* parent, const rb_node_t* child) {
    // Inverts the step from child to parent: a black root of rank 4 has a black child of rank 4 +
    // 2 - 2 - 2 = 2 or a red one of rank 3, and a red root of rank 5 has black children of rank 4.
    return parent_rank + 2 - parent->color - child->color;
}

void hang(rb_node_t* center, rb_node_t* left, rb_node_t* right) {
    center->left = left;
    center->right = right;
    center->parent = nilptr;
    left->parent = center;
    right->parent = center;
}

}  // namespace

int32_t rank(rb_node_t* node) {
    int32_t r = node->color == red ? 1 : 0;
    // One path is enough because all paths hold equally many blacks. If the left child is absent,
    // the right one can only be red or absent, so turning right adds nothing.
    while (node != nilptr) {
        if (node->color == black) r += 2;
        node = node->left != nilptr ? node->left : node->right;
    }
    return r;
}

void expose(rb_node_t* node, rb_node_t*& left, rb_node_t*& right) {
    left = node->left;
    right = node->right;
    node->left = node->right = nilptr;
    left->parent = nilptr;
    right->parent = nilptr;
}

// Takes left apart along its right edge down to the black-rooted subtree with as many blacks per
// path as right, puts center there, and hangs the edge back on while returning. On return center
// points to the root of the result. If the edge is all black and the ranks are 4 and 0, the edge
// ranks run 4, 2, 0 and rcenter goes 1, 2, 4.
void joinrightrb(rb_node_t*& left, rb_node_t*& center, rb_node_t*& right, int32_t& rleft, int32_t& rright,
                 int32_t& rcenter) {
    if (rleft == (rright / 2) * 2) {
        hang(center, left, right);
        // Red keeps the black count of the edge unchanged. If right's root is red too, the two
        // reds are left for the black node further up, or for join.
        center->color = red;
        rcenter = rleft + 1;
        return;
    }
    rb_node_t* top = left;
    rb_node_t* inner;
    rb_node_t* spine;
    expose(top, inner, spine);
    int32_t rspine = child_rank(rleft, top, spine);
    joinrightrb(spine, center, right, rspine, rright, rcenter);
    hang(top, inner, center);
    rcenter += center->color + top->color - 2;
    // Two reds in a row under a black top: with the lower one blackened, the rotation lifts the
    // upper red over two black children. The black count stays, and the red root accounts for the
    // extra 1 in the rank.
    if (top->color == black && top->right->color == red && top->right->right->color == red) {
        top->right->right->color = black;
        rb_node_t* root = top;
        leftrotate(root, top);
        rcenter += 1;
        top = root;
    }
    center = top;
}

void joinleftrb(rb_node_t*& left, rb_node_t*& center, rb_node_t*& right, int32_t& rleft, int32_t& rright,
                int32_t& rcenter) {
    if (rright == (rleft / 2) * 2) {
        hang(center, left, right);
        center->color = red;
        rcenter = rright + 1;
        return;
    }
    rb_node_t* top = right;
    rb_node_t* spine;
    rb_node_t* inner;
    expose(top, spine, inner);
    int32_t rspine = child_rank(rright, top, spine);
    joinleftrb(left, center, spine, rleft, rspine, rcenter);
    hang(top, center, inner);
    rcenter += center->color + top->color - 2;
    if (top->color == black && top->left->color == red && top->left->left->color == red) {
        top->left->left->color = black;
        rb_node_t* root = top;
        rightrotate(root, top);
        rcenter += 1;
        top = root;
    }
    center = top;
}

void join(rb_node_t*& left, rb_node_t*& center, rb_node_t*& right, int32_t& rleft, int32_t& rright,
          int32_t& rcenter) {
    left->parent = nilptr;
    right->parent = nilptr;
    if (rright / 2 < rleft / 2) {
        joinrightrb(left, center, right, rleft, rright, rcenter);
        // No black node was above this pair to rotate it away. Blackening the root adds one black
        // to each path, so an odd rank such as 5 becomes 6.
        if (center->color == red && center->right->color == red) {
            center->color = black;
            rcenter += 1;
        }
    } else if (rleft / 2 < rright / 2) {
        joinleftrb(left, center, right, rleft, rright, rcenter);
        if (center->color == red && center->left->color == red) {
            center->color = black;
            rcenter += 1;
        }
    } else {
        // With equal black counts center can join them directly, but red only over two black
        // roots. Ranks 2 and 2 give a red root of rank 3; ranks 3 and 2 give a black one of rank
        // 4.
        bool both_black = left->color == black && right->color == black;
        hang(center, left, right);
        if (both_black) {
            center->color = red;
            rcenter = rleft + 1;
        } else {
            center->color = black;
            rcenter = (rleft / 2) * 2 + 2;
        }
    }
}

void rbsplit(rb_node_t*& base, rb_node_t* val, rb_node_t*& left, rb_node_t*& right, int32_t& rbase,
             int32_t& rleft, int32_t& rright) {
    if (base == nilptr) {
        left = right = nilptr;
        rleft = rright = 0;
        return;
    }
    rb_node_t* top = base;
    base = nilptr;
    rb_node_t* below;
    rb_node_t* above;
    expose(top, below, above);
    int32_t rbelow = child_rank(rbase, top, below);
    int32_t rabove = child_rank(rbase, top, above);
    // Equal costs go right. The recursion splits the side that val's cost falls in, and top, with
    // its untouched subtree, is joined to the inner piece, so each node on the search path serves
    // as a join's center.
    if (top->cost >= val->cost) {
        rb_node_t* inner;
        int32_t rinner;
        rbsplit(below, val, left, inner, rbelow, rleft, rinner);
        join(inner, top, above, rinner, rabove, rbase);
        right = top;
        rright = rbase;
    } else {
        rb_node_t* inner;
        int32_t rinner;
        rbsplit(above, val, inner, right, rabove, rinner, rright);
        join(below, top, inner, rbelow, rinner, rbase);
        left = top;
        rleft = rbase;
    }
}

void rbmerge(rb_node_t*& base, rb_node_t*& aux, int32_t& rbase, int32_t& raux) {
    if (base == nilptr) {
        base = aux;
        rbase = raux;
        aux = nilptr;
        return;
    }
    if (aux == nilptr) return;
    rb_node_t* top = aux;
    aux = nilptr;
    rb_node_t* aux_below;
    rb_node_t* aux_above;
    // The root of aux is the pivot: base is split at its cost, the lower and upper halves are
    // merged separately, and the pivot joins the results.
    expose(top, aux_below, aux_above);
    int32_t rbelow = child_rank(raux, top, aux_below);
    int32_t rabove = child_rank(raux, top, aux_above);
    rb_node_t* base_below;
    rb_node_t* base_above;
    int32_t rbase_below;
    int32_t rbase_above;
    rbsplit(base, top, base_below, base_above, rbase, rbase_below, rbase_above);
    rbmerge(base_below, aux_below, rbase_below, rbelow);
    rbmerge(base_above, aux_above, rbase_above, rabove);
    join(base_below, top, base_above, rbase_below, rbase_above, rbase);
    base = top;
}

void rbunion(rb_node_t*& base, rb_node_t*& aux) {
    int32_t rbase = rank(base);
    int32_t raux = rank(aux);
    rbmerge(base, aux, rbase, raux);
    // A join can leave a red root, which rbinsert must not meet. For two empty trees this
    // recolours the sentinel black, which it is already.
    base->color = black;
}

}  // namespace rb_tree
