// The stale set of the package's pivot search: the columns whose cost went stale, in the
// order the search takes them (increasing count, equal counts in the order they came in).
// The counts are whole numbers from 0 to the block's rows, so the set is one first-in
// first-out list per count with a bit per count that tells which lists hold columns: a
// column comes in and goes out in a few steps, where a tree keyed by count descends.
#pragma once

#include <cstdint>
#include <vector>

namespace m_lu50flo {

class stale_queue {
public:
    // Empty, for columns 1..n with counts 0..most.
    void reset(int32_t n, int32_t most);
    // Column j, not in the set, after those of its count.
    void push(int32_t j, int32_t count);
    // Column j, in the set, out of it.
    void remove(int32_t j);
    // The column the search takes first, 0 when the set is empty.
    int32_t first() const;
    // The column taken after j (in the set), 0 after the last.
    int32_t after(int32_t j) const;

private:
    // The lowest count from `count` on whose list holds columns, -1 when none.
    int32_t occupied_from(int32_t count) const;

    std::vector<int32_t> before_, after_, count_;  // by column
    std::vector<int32_t> head_, tail_;             // by count
    std::vector<uint64_t> occupied_;               // bit per count
};

}  // namespace m_lu50flo
