/*
 * Threads one doubly linked list per count through arrays indexed by column, so push and remove
 * allocate nothing. Columns start at 1, which leaves 0 to mean no neighbour or an empty list.
 * count_ holds the count a column was pushed with, so remove finds the right list even after the
 * column itself has changed. A bit of occupied_ is set exactly while its list has a head.
 */
#include "sparselu/lu50flo_stale_queue.h"

#include <bit>
#include <cstddef>

namespace m_lu50flo {

namespace {

std::size_t at(int32_t position) { return static_cast<std::size_t>(position); }

}  // namespace

void stale_queue::reset(int32_t n, int32_t most) {
    before_.assign(at(n) + 1, 0);
    after_.assign(at(n) + 1, 0);
    count_.assign(at(n) + 1, 0);
    head_.assign(at(most) + 1, 0);
    tail_.assign(at(most) + 1, 0);
    occupied_.assign(at(most) / 64 + 1, 0);
}

void stale_queue::push(int32_t j, int32_t count) {
    count_[at(j)] = count;
    const int32_t last = tail_[at(count)];
    before_[at(j)] = last;
    after_[at(j)] = 0;
    if (last == 0) {
        head_[at(count)] = j;
        occupied_[at(count) / 64] |= uint64_t{1} << (count % 64);
    } else {
        after_[at(last)] = j;
    }
    tail_[at(count)] = j;
}

void stale_queue::remove(int32_t j) {
    const int32_t count = count_[at(j)];
    const int32_t before = before_[at(j)];
    const int32_t after = after_[at(j)];
    if (before == 0)
        head_[at(count)] = after;
    else
        after_[at(before)] = after;
    if (after == 0)
        tail_[at(count)] = before;
    else
        before_[at(after)] = before;
    if (head_[at(count)] == 0) occupied_[at(count) / 64] &= ~(uint64_t{1} << (count % 64));
}

int32_t stale_queue::occupied_from(int32_t count) const {
    std::size_t word = at(count) / 64;
    // after() may ask for one past the highest count, which can lie beyond the last word.
    if (word >= occupied_.size()) return -1;
    // Drops the counts below the start: from 70, word 1 keeps bits 6 and up, and a hit at bit 9
    // gives 64 + 9 = 73.
    uint64_t bits = occupied_[word] & (~uint64_t{0} << (count % 64));
    while (bits == 0) {
        if (++word == occupied_.size()) return -1;
        bits = occupied_[word];
    }
    return static_cast<int32_t>(word * 64) + std::countr_zero(bits);
}

int32_t stale_queue::first() const {
    const int32_t count = occupied_from(0);
    return count < 0 ? 0 : head_[at(count)];
}

// Ask before removing j, as its links are not kept up once it is out.
int32_t stale_queue::after(int32_t j) const {
    if (after_[at(j)] != 0) return after_[at(j)];
    const int32_t count = occupied_from(count_[at(j)] + 1);
    return count < 0 ? 0 : head_[at(count)];
}

}  // namespace m_lu50flo
