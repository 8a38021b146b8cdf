#include "sparselu/list_pool.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <new>

namespace lu50flo_types::list_pool {

namespace {

// Blocks above this size come from the general allocator: they are few, and a chunk should
// not be held for them. Under the address sanitizer every block does, so that it sees each
// list on its own.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t largest_pooled = 0;
#else
constexpr std::size_t largest_pooled = std::size_t{1} << 20;
#endif
constexpr std::size_t first_chunk = std::size_t{1} << 16;
// The chunks are kept for the next search when the pool runs empty while together they are
// at most this large: fresh pages cost a fault each at their first touch.
constexpr std::size_t most_kept = std::size_t{1} << 26;

struct free_block {
    free_block* next;
};

struct pool {
    std::array<free_block*, 64> free_lists{};  // by the binary exponent of the block size
    std::vector<std::pair<char*, std::size_t>> chunks;
    std::size_t current = 0;  // the chunk in use
    char* next = nullptr;     // its unused rest
    std::size_t left = 0;
    std::size_t live = 0;  // blocks handed out and not yet returned

    ~pool() {
        for (const auto& chunk : chunks) ::operator delete(chunk.first);
    }

    void* take(unsigned size_class) {
        const std::size_t size = std::size_t{1} << size_class;
        ++live;
        if (free_block* block = free_lists[size_class]) {
            free_lists[size_class] = block->next;
            return block;
        }
        if (left < size) new_chunk(size);
        void* block = next;
        next += size;
        left -= size;
        return block;
    }

    void give_back(void* block, unsigned size_class) {
        auto* freed = static_cast<free_block*>(block);
        freed->next = free_lists[size_class];
        free_lists[size_class] = freed;
        if (--live == 0) start_over();
    }

    // The next kept chunk that is large enough, else a new one.
    void new_chunk(std::size_t size) {
        while (current + 1 < chunks.size()) {
            ++current;
            if (chunks[current].second >= size) {
                use(current);
                return;
            }
        }
        const std::size_t bytes = std::max({size, first_chunk, chunks.empty() ? 0 : 2 * chunks.back().second});
        chunks.emplace_back(static_cast<char*>(::operator new(bytes)), bytes);
        use(chunks.size() - 1);
    }

    void use(std::size_t chunk) {
        current = chunk;
        next = chunks[chunk].first;
        left = chunks[chunk].second;
    }

    // Nothing is handed out: the chunks are used afresh, or given back when they are many.
    void start_over() {
        free_lists.fill(nullptr);
        std::size_t total = 0;
        for (const auto& chunk : chunks) total += chunk.second;
        if (total <= most_kept) {
            use(0);
            return;
        }
        for (const auto& chunk : chunks) ::operator delete(chunk.first);
        chunks.clear();
        current = 0;
        next = nullptr;
        left = 0;
    }
};

thread_local pool lists;

unsigned size_class(std::size_t bytes) {
    return static_cast<unsigned>(std::bit_width(std::max(bytes, sizeof(free_block)) - 1));
}

}  // namespace

void* allocate(std::size_t bytes) {
    if (bytes > largest_pooled) return ::operator new(bytes);
    return lists.take(size_class(bytes));
}

void deallocate(void* block, std::size_t bytes) {
    if (bytes > largest_pooled) {
        ::operator delete(block);
        return;
    }
    lists.give_back(block, size_class(bytes));
}

}  // namespace lu50flo_types::list_pool
