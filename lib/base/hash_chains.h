// Bucket chains shared by the hash dictionaries. A dictionary record has hash_entries
// (a shared vector of buckets, each with item_entry, the first item of its chain) and
// dict_size; an item has hash and next.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"

namespace hash_chains {

// Load above which a new key doubles the buckets: 0.666 as single precision.
constexpr double growth_load = static_cast<double>(0.666f);
constexpr int64_t max_buckets = 1000000;

// Stops unless the dictionary has its buckets.
template <class Dict>
bool refused(const Dict& dict, std::string_view caller) {
    if (dict.hash_entries) return false;
    termination::stop_with_text(caller, "ERROR: dict is not initialized");
    return true;
}

template <class Dict>
int64_t bucket_count(const Dict& dict) {
    return static_cast<int64_t>(dict.hash_entries->size());
}

template <class Dict>
auto& chain_head(Dict& dict, int64_t hash) {
    return (*dict.hash_entries)[hash % bucket_count(dict)].item_entry;
}

// The first item of the key's chain with the key's hash whose key same_key accepts.
template <class Dict, class SameKey>
auto find(Dict& dict, int64_t hash, SameKey same_key) -> decltype(chain_head(dict, hash).get()) {
    for (auto* item = chain_head(dict, hash).get(); item; item = item->next.get()) {
        if (item->hash == hash && same_key(*item)) return item;
    }
    return nullptr;
}

// Doubles the buckets when the load is too high, moving the items themselves to the
// fronts of their new chains. The shared vector is replaced in place so that every
// copy of the record sees the new buckets.
template <class Dict>
void grow_if_loaded(Dict& dict, std::string_view caller) {
    const int64_t old_count = bucket_count(dict);
    const double load = static_cast<double>(dict.dict_size) / static_cast<double>(old_count);
    if (!(load > growth_load) || 2 * old_count > max_buckets) return;
    const int64_t old_size = dict.dict_size;
    auto old = std::move(*dict.hash_entries);
    *dict.hash_entries = decltype(old)(2 * old_count);
    dict.dict_size = 0;
    for (auto& bucket : old) {
        auto item = std::move(bucket.item_entry);
        while (item) {
            auto rest = std::move(item->next);
            auto& head = chain_head(dict, item->hash);
            item->next = std::move(head);
            head = std::move(item);
            ++dict.dict_size;
            item = std::move(rest);
        }
    }
    if (dict.dict_size != old_size) {
        termination::stop_with_text(caller, "ERROR: somehow old and new have different sizes");
    }
}

// Puts a new item at the front of its chain.
template <class Dict, class Item>
void add_front(Dict& dict, std::unique_ptr<Item> item) {
    auto& head = chain_head(dict, item->hash);
    item->next = std::move(head);
    head = std::move(item);
    ++dict.dict_size;
}

// Unlinks and releases the first matching item; a missing key changes nothing.
template <class Dict, class SameKey>
void remove(Dict& dict, int64_t hash, SameKey same_key) {
    auto* link = &chain_head(dict, hash);
    while (*link && !((*link)->hash == hash && same_key(**link))) link = &(*link)->next;
    if (!*link) return;
    auto doomed = std::move(*link);
    *link = std::move(doomed->next);
    --dict.dict_size;
}

// Visits the items bucket by bucket, each chain from its first item.
template <class Dict, class Visit>
void for_each_item(const Dict& dict, Visit visit) {
    for (const auto& bucket : *dict.hash_entries) {
        for (const auto* item = bucket.item_entry.get(); item; item = item->next.get()) visit(*item);
    }
}

// Gives up the buckets and the name; a dictionary that is not initialised is reported
// and the run goes on.
template <class Dict>
void destroy(Dict& dict) {
    if (!dict.hash_entries) {
        kv_output::kv_to_out_1('t', 0, m_str::str("Check the code. Tried to destroy " +
                                                   dict.dict_name.chars() + " but it did not exist"));
        return;
    }
    dict.hash_entries.reset();
    dict.dict_size = 0;
    m_str::str_destroy(dict.dict_name);
}

// Releases a chain from its head without recursing down it.
template <class Item>
void release_chain(std::unique_ptr<Item>& head) {
    while (head) head = std::move(head->next);
}

}  // namespace hash_chains
