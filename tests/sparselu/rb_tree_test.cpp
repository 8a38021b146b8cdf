/*
 * Red-black trees are driven through insertion, deletion, split, join and union, and after the
 * steps the trees are compared with sequences kept by standard containers. Nodes live in a pool,
 * and the trees only link them, so a pool has to outlive the trees built from it. Expected
 * sequences come from a multimap, whose equal keys stay in insertion order, which also fixes the
 * expected order of ties. The structural check recomputes black heights independently and then
 * compares them with the rank function, the ranks that split and join carry, and the package's own
 * verifier. The last tests break the colours on purpose and compare the printed listing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/process_exit.h"
#include "sparselu/rb_tree.h"
#include "support/run_state.h"

namespace {

using namespace rb_tree;
using entry = std::pair<float, int32_t>;  // (cost, column) in order

// The invariants checked from scratch: parent links, order, no red child of a red node,
// one black height everywhere. Returns the black height (the sentinel counting 1).
int32_t checked_height(const rb_node_t* node, const rb_node_t* parent) {
    // The sentinel stands for every absent child, so it has no single parent to compare and is
    // left before the link check.
    if (node == nilptr) return 1;
    EXPECT_EQ(node->parent, parent) << "column " << node->column;
    if (node->color == red) {
        EXPECT_NE(node->left->color, red) << "column " << node->column;
        EXPECT_NE(node->right->color, red) << "column " << node->column;
    }
    // Equality is allowed on both sides, since rebalancing can leave a tie on either side of its
    // equal. Only direct children are compared here; the order across the whole tree is
    // established by the in-order walk in contents.
    if (node->left != nilptr) {
        EXPECT_LE(node->left->cost, node->cost);
    }
    if (node->right != nilptr) {
        EXPECT_GE(node->right->cost, node->cost);
    }
    const int32_t left = checked_height(node->left, node);
    const int32_t right = checked_height(node->right, node);
    EXPECT_EQ(left, right) << "column " << node->column;
    // A red node adds nothing to the height. A black root over two red leaves gives 1 for each
    // leaf and 2 for itself.
    return left + (node->color == black ? 1 : 0);
}

// In-order walk through successor, checked backwards through predecessor.
std::vector<entry> contents(rb_node_t* root) {
    std::vector<entry> forward;
    // Stays the sentinel for an empty tree, so the backward loop does not run and both lists are
    // empty.
    rb_node_t* last = nilptr;
    for (rb_node_t* n = minimum(root); n != nilptr; n = successor(n)) {
        forward.emplace_back(n->cost, n->column);
        last = n;
    }
    std::vector<entry> backward;
    for (rb_node_t* n = last; n != nilptr; n = predecessor(n)) backward.emplace_back(n->cost, n->column);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward);
    return forward;
}

// Checks a whole tree (its root may be red after join and split) and its carried rank.
void check_tree(rb_node_t* root, const std::vector<entry>& expected, int32_t carried_rank) {
    // Passing the sentinel as the expected parent also demands that the root's own parent link was
    // reset, which a subtree cut out by a split would otherwise still carry.
    const int32_t height = checked_height(root, nilptr);
    EXPECT_EQ(contents(root), expected);
    EXPECT_EQ(rank(root), carried_rank);
    // Rank is twice the black height without the sentinel, plus one for a red root. A single black
    // node has height 2 and rank 2; a single red one has height 1 and rank 1.
    EXPECT_EQ(rank(root), 2 * (height - 1) + (root->color == red ? 1 : 0));
    if (root == nilptr || testing::Test::HasFailure()) return;  // verifytree would end the run
    // A start value that no height can equal, so the comparison below fails unless verifytree sets
    // it.
    int32_t irank = -7;
    verifytree(root, irank);
    EXPECT_EQ(irank, height);
}

std::vector<entry> oracle_contents(const std::multimap<float, int32_t>& oracle) {
    return {oracle.begin(), oracle.end()};
}

// The vector is sized once and never grows, so the pointers handed out stay valid while trees link
// the nodes. Each column equals the node's index, which lets a test get from a node found in a
// tree back to its slot.
struct node_pool {
    std::vector<rb_node_t> nodes;
    explicit node_pool(std::size_t n) : nodes(n) {
        reset_sentinel();
        for (std::size_t i = 0; i < n; ++i) nodes[i].column = static_cast<int32_t>(i);
    }
    rb_node_t* at(std::size_t i) { return &nodes[i]; }
};

// A tree of the given costs inserted in order; node i carries column first + i.
rb_node_t* build(node_pool& pool, std::size_t first, const std::vector<float>& costs) {
    rb_node_t* root = nilptr;
    for (std::size_t i = 0; i < costs.size(); ++i) {
        // The cost has to be in place before the insertion, which orders the node by it.
        pool.at(first + i)->cost = costs[i];
        rbinsert(root, pool.at(first + i));
    }
    return root;
}

// Takes costs from the argument and only the columns from the pool, so the result does not depend
// on the state of any tree. Costs {3, 1, 3} from first = 0 give (1, 1), (3, 0), (3, 2).
std::vector<entry> sorted_entries(node_pool& pool, std::size_t first, const std::vector<float>& costs) {
    std::multimap<float, int32_t> m;
    for (std::size_t i = 0; i < costs.size(); ++i) m.emplace(costs[i], pool.at(first + i)->column);
    return oracle_contents(m);
}

TEST(RbTree, RandomInsertDeleteMinimumFollowsMultimap) {
    const struct {
        uint32_t seed;
        int nodes;
        int cost_range;  // small ranges give many ties
        int steps;
    } cases[] = {{1, 8, 3, 400}, {2, 40, 5, 2000}, {3, 200, 1000, 4000}, {4, 300, 2, 4000}, {5, 1, 1, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        node_pool pool(static_cast<std::size_t>(c.nodes));
        std::mt19937 rng(c.seed);
        std::multimap<float, int32_t> oracle;
        std::vector<bool> in_tree(pool.nodes.size(), false);
        rb_node_t* root = nilptr;
        for (int step = 0; step < c.steps; ++step) {
            // A node outside the tree is inserted with a new cost. One inside is itself deleted
            // about one time in three, and otherwise the minimum is deleted in its place. A node
            // in the tree implies a non-empty tree, so the oracle has a first element to compare.
            const std::size_t i = rng() % pool.nodes.size();
            const unsigned op = rng() % 3;
            if (!in_tree[i]) {
                pool.at(i)->cost = static_cast<float>(rng() % static_cast<unsigned>(c.cost_range)) * 0.5f;
                rbinsert(root, pool.at(i));
                oracle.emplace(pool.at(i)->cost, pool.at(i)->column);
                in_tree[i] = true;
            } else if (op == 0) {
                auto [lo, hi] = oracle.equal_range(pool.at(i)->cost);
                // Erasing by key would drop every tie, so the one entry with this column is looked
                // up among the equal costs.
                oracle.erase(std::find_if(lo, hi, [&](const auto& e) { return e.second == pool.at(i)->column; }));
                rbdelete(root, pool.at(i));
                in_tree[i] = false;
            } else {
                rb_node_t* least = minimum(root);
                ASSERT_TRUE(rb_nequals(least, nilptr));
                // Among equal costs the minimum must be the one inserted earliest, as it is in the
                // multimap.
                EXPECT_EQ(least->column, oracle.begin()->second);
                EXPECT_EQ(least->cost, oracle.begin()->first);
                oracle.erase(oracle.begin());
                rbdelete(root, least);
                in_tree[static_cast<std::size_t>(least->column)] = false;
            }
            // This also runs when the last node has gone, so the sentinel itself has to read as
            // black.
            EXPECT_EQ(root->color, black);
            // No rank is carried by insertion or deletion, so the first rank comparison is trivial
            // here and the one against the measured height does the work.
            check_tree(root, oracle_contents(oracle), rank(root));
            if (HasFailure()) return;
        }
    }
}

TEST(RbTree, EmptyTreeSingleNodeAndTies) {
    node_pool pool(3);
    rb_node_t* root = nilptr;
    EXPECT_EQ(minimum(root), nilptr);
    EXPECT_FALSE(rb_nequals(root, nilptr));
    EXPECT_TRUE(rb_equals(root, nilptr));
    // A null pointer is not the sentinel, and two null pointers do not count as equal nodes.
    EXPECT_FALSE(rb_equals(nullptr, nullptr));
    EXPECT_EQ(rank(root), 0);

    rb_node_t* a = pool.at(0);
    a->cost = 3.0f;
    rbinsert(root, a);
    EXPECT_EQ(rank(root), 2);
    EXPECT_EQ(successor(a), nilptr);
    EXPECT_EQ(predecessor(a), nilptr);
    rbdelete(root, a);
    EXPECT_EQ(root, nilptr);

    root = build(pool, 0, {3.0f, 3.0f, 3.0f});
    // Three equal costs leave in insertion order, columns 0, 1, 2.
    for (int32_t expected = 0; expected < 3; ++expected) {
        rb_node_t* least = minimum(root);
        EXPECT_EQ(least->column, expected);
        rbdelete(root, least);
    }
    EXPECT_FALSE(rb_nequals(root, nilptr));
}

// The key node is not part of the tree being split. Costs strictly below its cost go left and
// equal ones go right: 1, 2, 2, 3 split at 2 gives {1} and {2, 2, 3}.
TEST(RbTree, SplitThenJoinRestoresTheSequence) {
    const struct {
        const char* name;
        std::vector<float> costs;
        float key;
        std::size_t left_size;
    } cases[] = {
        {"worked example", {1, 2, 2, 3}, 2, 1},
        {"empty tree", {}, 5, 0},
        {"key below all", {4, 5, 6, 7, 8}, 1, 0},
        {"key above all", {4, 5, 6, 7, 8}, 9, 5},
        {"key equal to the least", {4, 4, 5}, 4, 0},
        {"all equal", {2, 2, 2, 2, 2, 2, 2}, 2, 0},
        {"single node below", {1}, 2, 1},
        {"single node at key", {2}, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node_pool pool(c.costs.size() + 1);
        rb_node_t* base = build(pool, 0, c.costs);
        const std::vector<entry> all = sorted_entries(pool, 0, c.costs);
        // The extra slot at the end of the pool holds the key, so its column is larger than those
        // of the tree.
        rb_node_t* key = pool.at(c.costs.size());
        key->cost = c.key;
        rb_node_t* left;
        rb_node_t* right;
        int32_t rbase = rank(base), rleft = -1, rright = -1;
        rbsplit(base, key, left, right, rbase, rleft, rright);
        const auto cut = all.begin() + static_cast<std::ptrdiff_t>(c.left_size);
        check_tree(left, {all.begin(), cut}, rleft);
        check_tree(right, {cut, all.end()}, rright);

        std::vector<entry> joined(all.begin(), cut);
        // The key rejoins ahead of its equals, because those went to the right part.
        joined.emplace_back(key->cost, key->column);
        joined.insert(joined.end(), cut, all.end());
        // join takes the middle node through this pointer and hands back the root of the joined
        // tree in it, hence the copy that leaves key pointing at its own node.
        rb_node_t* center = key;
        int32_t rcenter = -1;
        join(left, center, right, rleft, rright, rcenter);
        check_tree(center, joined, rcenter);
    }
}

TEST(RbTree, RandomSplitJoinAndUnionFollowSortedOracle) {
    for (uint32_t seed : {11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const std::size_t n_base = rng() % 120, n_aux = rng() % 120;
        std::vector<float> base_costs(n_base), aux_costs(n_aux);
        for (float& c : base_costs) c = static_cast<float>(rng() % 30);
        for (float& c : aux_costs) c = static_cast<float>(rng() % 30);
        node_pool pool(n_base + n_aux + 1);
        rb_node_t* base = build(pool, 0, base_costs);
        rb_node_t* aux = build(pool, n_base, aux_costs);

        // Split by a random key, join back around a new node of the key's cost.
        const std::vector<entry> all = sorted_entries(pool, 0, base_costs);
        rb_node_t* key = pool.at(n_base + n_aux);
        // Ranges from -1 to 30 while the costs range from 0 to 29, so either side of the split can
        // come out empty.
        key->cost = static_cast<float>(rng() % 32) - 1.0f;
        rb_node_t* left;
        rb_node_t* right;
        int32_t rbase = rank(base), rleft = -1, rright = -1;
        rbsplit(base, key, left, right, rbase, rleft, rright);
        // Pairs compare by cost and then column, so the smallest possible column places the cut
        // before the first entry whose cost equals the key's.
        const auto cut =
            std::lower_bound(all.begin(), all.end(), entry{key->cost, INT32_MIN});
        check_tree(left, {all.begin(), cut}, rleft);
        check_tree(right, {cut, all.end()}, rright);
        rb_node_t* center = key;
        int32_t rcenter = -1;
        join(left, center, right, rleft, rright, rcenter);
        std::vector<entry> joined(all.begin(), cut);
        joined.emplace_back(key->cost, key->column);
        joined.insert(joined.end(), cut, all.end());
        check_tree(center, joined, rcenter);

        // Union keeps every node of both; the order among equal costs is not fixed.
        base = center;
        rbunion(base, aux);
        EXPECT_EQ(base->color, black);
        std::vector<entry> expected = joined;
        const std::vector<entry> aux_entries = sorted_entries(pool, n_base, aux_costs);
        expected.insert(expected.end(), aux_entries.begin(), aux_entries.end());
        // Sorting is needed even for the joined part, where the key's high column stands before
        // equal costs with lower columns.
        std::sort(expected.begin(), expected.end());
        checked_height(base, nilptr);
        std::vector<entry> got = contents(base);
        // Cost order has to be tested before the sort below, which would hide a misplaced node.
        for (std::size_t i = 1; i < got.size(); ++i) EXPECT_LE(got[i - 1].first, got[i].first);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        int32_t irank = 0;
        // The key node is in the tree whatever the random sizes, so the verifier is not given an
        // empty one.
        verifytree(base, irank);
        if (HasFailure()) return;
    }
}

TEST(RbTree, JoinOfUnequalRanksWalksTheSpine) {
    // A tall tree joined with an empty one and with a single node, on both sides.
    for (bool tall_left : {true, false}) {
        SCOPED_TRACE(tall_left ? "tall left" : "tall right");
        for (std::size_t small : {0u, 1u, 2u}) {
            node_pool pool(64 + small + 1);
            std::vector<float> tall_costs(64), small_costs(small);
            // The tall tree holds 0 to 63 or 100 to 163 and the small one starts at the opposite
            // end, so the centre's cost of 80 lies between them in both cases.
            for (std::size_t i = 0; i < 64; ++i) tall_costs[i] = static_cast<float>(tall_left ? i : 100 + i);
            for (std::size_t i = 0; i < small; ++i) small_costs[i] = static_cast<float>(tall_left ? 100 + i : i);
            rb_node_t* tall = build(pool, 0, tall_costs);
            rb_node_t* other = build(pool, 64, small_costs);
            rb_node_t* center = pool.at(64 + small);
            center->cost = 80.0f;
            std::vector<entry> expected = sorted_entries(pool, 0, tall_costs);
            const std::vector<entry> rest = sorted_entries(pool, 64, small_costs);
            expected.insert(expected.end(), rest.begin(), rest.end());
            expected.emplace_back(center->cost, center->column);
            std::sort(expected.begin(), expected.end());
            int32_t rtall = rank(tall), rother = rank(other), rcenter = -1;
            // join expects the lower costs first, so the arguments and their ranks swap together.
            if (tall_left)
                join(tall, center, other, rtall, rother, rcenter);
            else
                join(other, center, tall, rother, rtall, rcenter);
            check_tree(center, expected, rcenter);
        }
    }
}

TEST(RbTree, VerifytreeStopsOnTheFirstBrokenInvariant) {
    // The tree 5 (black) over 4 and 6 (both red), then recoloured.
    const struct {
        const char* name;
        int8_t root, left, right;
        const char* message;
    } cases[] = {{"red left", red, red, red, "BAD LEFT"},
                 {"red right", red, black, red, "BAD RIGHT"},
                 {"uneven depth", black, black, red, "BAD DEPTH"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node_pool pool(3);
        rb_node_t* root = build(pool, 0, {5.0f, 4.0f, 6.0f});
        root->color = c.root;
        root->left->color = c.left;
        root->right->color = c.right;
        run_state::reset_all();
        // The verifier ends the process on a fault, so the exit is made a throw that must_stop can
        // turn into a status and output.
        process_exit::throw_on_exit();
        int32_t irank = 0;
        const auto o = run_state::must_stop([&] { verifytree(root, irank); });
        EXPECT_EQ(o.status, 1);
        EXPECT_NE(o.out.find(c.message), std::string::npos) << o.out;
        run_state::reset_all();
    }
}

TEST(RbTree, InorderPrintsEveryNodeWithItsDepth) {
    node_pool pool(3);
    rb_node_t* root = build(pool, 0, {5.0f, 4.0f, 6.0f});
    testing::internal::CaptureStdout();
    inorder(root);
    const std::string out = testing::internal::GetCapturedStdout();
    // Cost order puts column 1 (cost 4) before the root, column 0. Depth counts from 1 at the
    // root.
    const std::string lines[] = {
        " ELEMENT           1 has cost  4.0000000E+00 and color  RED    at depth           2",
        " ELEMENT           0 has cost  5.0000000E+00 and color  BLACK  at depth           1",
        " ELEMENT           2 has cost  6.0000000E+00 and color  RED    at depth           2"};
    EXPECT_EQ(out, lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");
}

}  // namespace
