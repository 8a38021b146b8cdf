// The records of a chained hash dictionary: an item holds its key, value, hash and the
// next item of its chain; a bucket holds the first item of a chain; a table holds the
// buckets, the number of items and the name. A table record holds references: copies
// share the buckets and items, which are freed once the last copy is destroyed or gone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/m_str.h"

namespace hash_chains {

// Releases a chain from its head without recursing down it.
template <class Item>
void release_chain(std::unique_ptr<Item>& head) {
    while (head) head = std::move(head->next);
}

template <class Key, class Val>
struct item {
    Key key{};
    Val val{};
    int64_t hash = 0;
    std::unique_ptr<item> next;
    item() = default;
    item(const item&) = delete;
    item& operator=(const item&) = delete;
    ~item() { release_chain(next); }
};

template <class Item>
struct bucket {
    std::unique_ptr<Item> item_entry;
};

template <class Item>
struct table {
    std::shared_ptr<std::vector<bucket<Item>>> hash_entries;  // null: not initialised
    int64_t dict_size = 0;
    m_str::str dict_name;
};

}  // namespace hash_chains
