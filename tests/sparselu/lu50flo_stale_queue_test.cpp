// The stale set of the pivot search against the red-black tree keyed by count that it stands
// for: after any sequence of insertions and removals both give the columns in one order
// (counts ascending, equal counts in the order they came in).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "sparselu/lu50flo_stale_queue.h"
#include "sparselu/rb_tree.h"

namespace {

std::vector<int32_t> tree_order(rb_tree::rb_node_t* root) {
    std::vector<int32_t> order;
    for (rb_tree::rb_node_t* node = rb_tree::minimum(root); node != rb_tree::nilptr; node = rb_tree::successor(node))
        order.push_back(node->column);
    return order;
}

std::vector<int32_t> queue_order(const m_lu50flo::stale_queue& queue) {
    std::vector<int32_t> order;
    for (int32_t j = queue.first(); j != 0; j = queue.after(j)) order.push_back(j);
    return order;
}

// Counts up to `most` (gaps of many empty counts when it is large, many equal counts when it
// is small), columns in and out at random, the orders compared after every change.
TEST(PivotSearchStaleSet, TakesTheColumnsInTheOrderOfATreeKeyedByCount) {
    std::mt19937 rng(5);
    const int32_t n = 300;
    for (const int32_t most : {0, 3, 63, 64, 200, 5000}) {
        rb_tree::reset_sentinel();
        std::vector<rb_tree::rb_node_t> nodes(n + 1);
        rb_tree::rb_node_t* root = rb_tree::nilptr;
        m_lu50flo::stale_queue queue;
        queue.reset(n, most);
        std::vector<bool> in(n + 1, false);
        std::uniform_int_distribution<int32_t> column(1, n), count(0, most);
        for (int32_t change = 0; change < 3000; ++change) {
            const int32_t j = column(rng);
            if (in[j]) {
                rb_tree::rbdelete(root, &nodes[j]);
                queue.remove(j);
            } else {
                const int32_t c = change % 7 == 0 ? most : count(rng);
                nodes[j].column = j;
                nodes[j].cost = static_cast<float>(c);
                rb_tree::rbinsert(root, &nodes[j]);
                queue.push(j, c);
            }
            in[j] = !in[j];
            ASSERT_EQ(queue_order(queue), tree_order(root)) << "counts to " << most << ", change " << change;
        }
    }
}

TEST(PivotSearchStaleSet, AnEmptySetOffersNoColumn) {
    m_lu50flo::stale_queue queue;
    queue.reset(4, 100);
    EXPECT_EQ(queue.first(), 0);
    queue.push(3, 70);
    queue.push(2, 70);
    EXPECT_EQ(queue_order(queue), (std::vector<int32_t>{3, 2}));
    queue.remove(3);
    queue.remove(2);
    EXPECT_EQ(queue.first(), 0);
}

}  // namespace
