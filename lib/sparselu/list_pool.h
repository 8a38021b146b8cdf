// Storage of the pivot search's row and column lists. A search allocates and frees lists of
// power-of-two capacities all the time (fill-in, growth, lists of taken rows and columns
// freed); the pool serves them from large chunks with one free list per size, so that a
// list costs a few instructions instead of a call of the general allocator, and keeps one
// chunk from one search to the next, so that small blocks do not fault in fresh pages every
// time. Per thread; a list must be freed by the thread that allocated it.
#pragma once

#include <cstddef>
#include <vector>

namespace lu50flo_types {

namespace list_pool {
void* allocate(std::size_t bytes);
void deallocate(void* block, std::size_t bytes);
}  // namespace list_pool

template <class T>
struct pooled {
    using value_type = T;
    pooled() = default;
    template <class U>
    pooled(const pooled<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(list_pool::allocate(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) { list_pool::deallocate(block, n * sizeof(T)); }
    friend bool operator==(const pooled&, const pooled&) { return true; }
};

template <class T>
using pooled_vector = std::vector<T, pooled<T>>;

}  // namespace lu50flo_types
