// Bucket chains shared by the hash dictionaries. A dictionary record has hash_entries
// (a shared vector of buckets, each with item_entry, the first item of its chain) and
// dict_size; an item has hash and next (see hash_chain_records.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/direct_line.h"
#include "base/hash_chain_records.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"

namespace hash_chains {

// Load above which a new key doubles the buckets: 0.666 as single precision.
constexpr double growth_load = static_cast<double>(0.666f);
constexpr int64_t max_buckets = 1000000;

// Gives the dictionary its buckets and its name. The bucket rule divides by the count,
// so there is always at least one bucket.
template <class Dict>
void init(Dict& dict, int32_t volume, std::string_view dname) {
    using buckets = typename decltype(Dict::hash_entries)::element_type;
    dict.hash_entries = std::make_shared<buckets>(volume > 1 ? volume : 1);
    dict.dict_name = m_str::str(dname);
}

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

// The item of the key, for its value to be set. A new key first grows the buckets when
// they are loaded, then gets a new item (fill gives it its key) at the front of its chain;
// a key already there never grows them.
template <class Dict, class SameKey, class Fill>
auto& item_for(Dict& dict, int64_t hash, SameKey same_key, Fill fill_key, std::string_view caller) {
    if (auto* found = find(dict, hash, same_key)) return *found;
    grow_if_loaded(dict, caller);
    using item_type = std::remove_pointer_t<decltype(find(dict, hash, same_key))>;
    auto fresh = std::make_unique<item_type>();
    fill_key(*fresh);
    fresh->hash = hash;
    auto& made = *fresh;
    add_front(dict, std::move(fresh));
    return made;
}

// The line "KEY ERROR: " and the key, then the end of the run.
[[noreturn]] inline void key_error(std::string_view caller, std::span<const direct_line::item> line) {
    direct_line::write(line);
    termination::stop_with_text(
        caller, "ERROR: key not in dict, check before use with the haskey function or provide default");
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

// Every (key, value) pair, bucket by bucket.
template <class Dict, class Pair>
void collect_items(const Dict& dict, std::vector<Pair>& pairs) {
    pairs.clear();
    pairs.reserve(static_cast<std::size_t>(dict.dict_size));
    for_each_item(dict, [&pairs](const auto& item) { pairs.push_back({item.key, item.val}); });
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

}  // namespace hash_chains
