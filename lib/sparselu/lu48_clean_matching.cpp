#include "sparselu/lu48_clean_matching.h"

#include <cstddef>

namespace lu48 {

namespace {

std::size_t at(int32_t k) { return static_cast<std::size_t>(k); }

// Augmenting paths within one block at a time, from each column that lost its row, through
// the columns the block's matched rows hold, to a row that lost its column.
class block_matching {
public:
    block_matching(int32_t n, std::span<const int32_t> rows, std::span<const int32_t> starts, int32_t entries,
                   std::span<const int32_t> iperm, std::span<const int32_t> order,
                   std::span<const int32_t> block_orders)
        : n_(n), rows_(rows), starts_(starts), entries_(entries), block_of_(at(n) + 1), column_of_(at(n) + 1),
          seen_(at(n) + 1, 0) {
        int32_t position = 0;
        for (std::size_t b = 0; b < block_orders.size(); ++b)
            for (int32_t k = 0; k < block_orders[b]; ++k) block_of_[at(order[at(position++)])] = static_cast<int32_t>(b);
        for (int32_t i = 1; i <= n; ++i) column_of_[at(i)] = iperm[at(i - 1)];
    }

    void lose(int32_t row) { column_of_[at(row)] = 0; }

    // A path from column c (matched to a row of `block` that lost it) to a free row of the
    // block, taken at once; false when there is none.
    bool augment(int32_t c, int32_t block) {
        ++search_;
        stack_.clear();
        stack_.push_back({c, start(c), 0});
        seen_[at(c)] = search_;
        while (!stack_.empty()) {
            step& top = stack_.back();
            if (top.next == end(top.column)) {
                stack_.pop_back();
                continue;
            }
            const int32_t r = rows_[at(top.next++ - 1)];
            if (block_of_[at(r)] != block) continue;
            const int32_t held = column_of_[at(r)];
            if (held == 0) {
                take_path(r);
                return true;
            }
            if (seen_[at(held)] != search_) {
                seen_[at(held)] = search_;
                stack_.push_back({held, start(held), r});
            }
        }
        return false;
    }

    int32_t block_of(int32_t row) const { return block_of_[at(row)]; }

private:
    struct step {
        int32_t column, next, via;  // via: the row that held the column before the path
    };

    int32_t start(int32_t j) const { return starts_[at(j - 1)]; }
    int32_t end(int32_t j) const { return j < n_ ? starts_[at(j)] : entries_ + 1; }

    // The free row r takes the last column of the path, each row before it the column before.
    void take_path(int32_t r) {
        for (std::size_t t = stack_.size(); t-- > 0;) {
            column_of_[at(r)] = stack_[t].column;
            r = stack_[t].via;
        }
    }

    const int32_t n_;
    std::span<const int32_t> rows_, starts_;
    const int32_t entries_;
    std::vector<int32_t> block_of_, column_of_, seen_;
    std::vector<step> stack_;
    int32_t search_ = 0;
};

}  // namespace

bool blocks_keep_full_matchings(int32_t n, std::span<const int32_t> rows, std::span<const int32_t> starts,
                                int32_t entries, std::span<const int32_t> iperm, std::span<const int32_t> order,
                                std::span<const int32_t> block_orders, const std::vector<int32_t>& lost) {
    block_matching m(n, rows, starts, entries, iperm, order, block_orders);
    for (const int32_t i : lost) m.lose(i);
    for (const int32_t i : lost)
        if (!m.augment(iperm[at(i - 1)], m.block_of(i))) return false;
    return true;
}

}  // namespace lu48
