// The tree's printer and invariant checker, both on standard output.
#include <cstdio>
#include <string>

#include "base/direct_line.h"
#include "base/process_exit.h"
#include "sparselu/rb_tree.h"

namespace rb_tree {

namespace {

int32_t depth = 0;  // of the printer's recursion, 0 between calls

std::string cost_text(float cost) {
    char text[32];
    std::snprintf(text, sizeof text, "%15.7E", static_cast<double>(cost));
    return text;
}

std::string int_text(int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%12d", value);
    return text;
}

[[noreturn]] void bad(const std::string& line) {
    direct_line::write_rendered(line);
    process_exit::exit_process(1);
}

}  // namespace

void inorder(rb_node_t* node) {
    // Counting before the sentinel test puts the root at depth 1; the matching decrement runs on
    // both paths, so the count is 0 again after the outermost call.
    ++depth;
    if (node != nilptr) {
        inorder(node->left);
        direct_line::write_rendered(" ELEMENT" + int_text(node->column) + " has cost" + cost_text(node->cost) +
                                    " and color  " + (node->color == red ? "RED  " : "BLACK") + "  at depth" +
                                    int_text(depth));
        inorder(node->right);
    }
    --depth;
}

void verifytree(rb_node_t* base, int32_t& irank) {
    if (base == nilptr) {
        irank = 1;
        return;
    }
    // Only a root clears irank; the recursive calls pass locals that start at 0, because the last
    // statement adds to it. A caller starting inside a tree must pass 0 itself.
    if (base->parent == nilptr) irank = 0;
    if (base->color == red && base->left->color == red)
        bad(" BAD LEFT" + cost_text(base->cost) + int_text(base->column));
    if (base->color == red && base->right->color == red)
        bad(" BAD RIGHT" + cost_text(base->cost) + int_text(base->column));
    int32_t left_height = 0;
    int32_t right_height = 0;
    verifytree(base->left, left_height);
    verifytree(base->right, right_height);
    if (left_height != right_height) bad(" BAD DEPTH" + cost_text(base->cost));
    // The two heights are equal here, since bad does not return. A black root over two red leaves
    // gets 1 from each leaf and adds 1, giving 2.
    irank += left_height + (base->color == black ? 1 : 0);
}

}  // namespace rb_tree
