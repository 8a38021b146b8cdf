/*
 * Keeps caller-owned nodes in a red-black tree ordered by cost. Insertion hangs a red node at a
 * free place and climbs while two reds touch; deletion cuts a node out and, when a black left its
 * place, climbs to make up for it. Both repairs rely on the two rotations, which change links but
 * not colours. The one sentinel stands for each absent child and for the root's parent, so
 * reset_sentinel must run before the first tree is built.
 */
#include "sparselu/rb_tree.h"

namespace rb_tree {

rb_node_t nil;
rb_node_t* nilptr = &nil;

// The colour is not set here: it starts black, and the repair loops count on reading black for an
// absent uncle, nephew or parent.
void reset_sentinel() {
    nilptr = &nil;
    nil.left = nil.right = nil.parent = &nil;
}

void leftrotate(rb_node_t*& root, rb_node_t* node) {
    rb_node_t* y = node->right;
    node->right = y->left;
    if (y->left != nilptr) y->left->parent = node;
    y->parent = node->parent;
    if (node->parent == nilptr)
        root = y;
    else if (node == node->parent->left)
        node->parent->left = y;
    else
        node->parent->right = y;
    y->left = node;
    node->parent = y;
}

void rightrotate(rb_node_t*& root, rb_node_t* node) {
    rb_node_t* y = node->left;
    node->left = y->right;
    // The sentinel's parent link must survive this: delete_fixup rotates around w while x may be
    // the sentinel, then reads x->parent again to find the new w.
    if (y->right != nilptr) y->right->parent = node;
    y->parent = node->parent;
    if (node->parent == nilptr)
        root = y;
    else if (node == node->parent->right)
        node->parent->right = y;
    else
        node->parent->left = y;
    y->right = node;
    node->parent = y;
}

void rbinsert(rb_node_t*& root, rb_node_t* node) {
    node->left = node->right = node->parent = nilptr;
    rb_node_t* above = nilptr;
    for (rb_node_t* x = root; x != nilptr; x = node->cost < x->cost ? x->left : x->right) above = x;
    node->parent = above;
    if (above == nilptr)
        root = node;
    else if (node->cost < above->cost)
        above->left = node;
    else
        above->right = node;
    node->color = red;

    rb_node_t* z = node;
    // The root must be black on entry; then a red parent is never the root and grand is a real
    // node. Inserting costs 1, 2, 3 puts 3 under the red 2 with a black sentinel as uncle, so 2
    // turns black, 1 turns red and the left rotation at 1 makes 2 the root.
    while (z->parent->color == red) {
        rb_node_t* grand = z->parent->parent;
        if (z->parent == grand->left) {
            rb_node_t* uncle = grand->right;
            if (uncle->color == red) {
                // Moving grand's black down to both children keeps the black count of each path,
                // but grand's own parent may be red, so the test resumes there.
                z->parent->color = black;
                uncle->color = black;
                grand->color = red;
                z = grand;
                continue;
            }
            // An inner grandchild is first turned into an outer one; otherwise the rotation at
            // grand would leave the two reds adjacent.
            if (z == z->parent->right) {
                z = z->parent;
                leftrotate(root, z);
            }
            z->parent->color = black;
            z->parent->parent->color = red;
            rightrotate(root, z->parent->parent);
        } else {
            rb_node_t* uncle = grand->left;
            if (uncle->color == red) {
                z->parent->color = black;
                uncle->color = black;
                grand->color = red;
                z = grand;
                continue;
            }
            if (z == z->parent->left) {
                z = z->parent;
                rightrotate(root, z);
            }
            z->parent->color = black;
            z->parent->parent->color = red;
            leftrotate(root, z->parent->parent);
        }
    }
    root->color = black;
}

void rbtransplant(rb_node_t*& root, rb_node_t* node, rb_node_t* that) {
    if (node->parent == nilptr)
        root = that;
    else if (node == node->parent->left)
        node->parent->left = that;
    else
        node->parent->right = that;
    that->parent = node->parent;
}

namespace {

// Paths through x are one black short, so its sibling w is never the sentinel, though x itself may
// be. A red x, or the root, ends the climb and is simply blackened.
void delete_fixup(rb_node_t*& root, rb_node_t* x) {
    while (x != root && x->color == black) {
        if (x == x->parent->left) {
            rb_node_t* w = x->parent->right;
            if (w->color == red) {
                w->color = black;
                x->parent->color = red;
                leftrotate(root, x->parent);
                w = x->parent->right;
            }
            if (w->left->color == black && w->right->color == black) {
                w->color = red;
                x = x->parent;
                continue;
            }
            if (w->right->color == black) {
                w->left->color = black;
                w->color = red;
                rightrotate(root, w);
                w = x->parent->right;
            }
            // The far nephew is red by now. The rotation gives x's side the black it lacked, and
            // the nephew turning black makes up for w on the other side, so x = root ends the
            // loop.
            w->color = x->parent->color;
            x->parent->color = black;
            w->right->color = black;
            leftrotate(root, x->parent);
        } else {
            rb_node_t* w = x->parent->left;
            if (w->color == red) {
                w->color = black;
                x->parent->color = red;
                rightrotate(root, x->parent);
                w = x->parent->left;
            }
            if (w->right->color == black && w->left->color == black) {
                w->color = red;
                x = x->parent;
                continue;
            }
            if (w->left->color == black) {
                w->right->color = black;
                w->color = red;
                leftrotate(root, w);
                w = x->parent->left;
            }
            w->color = x->parent->color;
            x->parent->color = black;
            w->left->color = black;
            rightrotate(root, x->parent);
        }
        x = root;
    }
    x->color = black;
}

}  // namespace

void rbdelete(rb_node_t*& root, rb_node_t* node) {
    int8_t removed_color = node->color;
    rb_node_t* x;
    if (node->left == nilptr) {
        x = node->right;
        rbtransplant(root, node, node->right);
    } else if (node->right == nilptr) {
        x = node->left;
        rbtransplant(root, node, node->left);
    } else {
        rb_node_t* y = minimum(node->right);
        removed_color = y->color;
        x = y->right;
        if (y->parent == node) {
            // x may be the sentinel with a parent link left from earlier work; no transplant sets
            // it in this branch, and delete_fixup climbs by it.
            x->parent = y;
        } else {
            rbtransplant(root, y, y->right);
            y->right = node->right;
            y->right->parent = y;
        }
        rbtransplant(root, node, y);
        y->left = node->left;
        y->left->parent = y;
        // With node's colour on y, the only colour lost is that of y's old place, held in
        // removed_color.
        y->color = node->color;
    }
    if (removed_color == black) delete_fixup(root, x);
}

rb_node_t* minimum(rb_node_t* node) {
    if (node == nilptr) return nilptr;
    while (node->left != nilptr) node = node->left;
    return node;
}

rb_node_t* successor(rb_node_t* node) {
    if (node->right != nilptr) return minimum(node->right);
    rb_node_t* up = node->parent;
    // Coming up from a right child means that ancestor precedes the start node, so the climb goes
    // on. Start from a real node: the sentinel's parent link may be stale.
    while (up != nilptr && node == up->right) {
        node = up;
        up = up->parent;
    }
    return up;
}

rb_node_t* predecessor(rb_node_t* node) {
    if (node->left != nilptr) {
        node = node->left;
        while (node->right != nilptr) node = node->right;
        return node;
    }
    rb_node_t* up = node->parent;
    while (up != nilptr && node == up->left) {
        node = up;
        up = up->parent;
    }
    return up;
}

}  // namespace rb_tree
