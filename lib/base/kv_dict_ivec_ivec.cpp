#include "base/kv_dict_ivec_ivec.h"

#include <algorithm>
#include <string>

#include "base/direct_line.h"
#include "base/hash_chains.h"
#include "base/termination.h"

namespace kv_dict_ivec_ivec {
namespace {

auto same_key(std::span<const int32_t> key) {
    return [key](const dict_item& item) { return std::ranges::equal(item.key, key); };
}

}  // namespace

dict_item::~dict_item() { hash_chains::release_chain(next); }

int64_t ivec_hash(std::span<const int32_t> key) {
    if (key.empty()) return 0;
    uint32_t h = 0;
    for (const int32_t k : key) {
        h += static_cast<uint32_t>(k);
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

dict_ivec_ivec create_dict(int32_t keydim, int32_t valdim, int32_t volume, std::string_view dname) {
    dict_ivec_ivec dict;
    // The bucket rule divides by the count, so there is always at least one bucket.
    dict.hash_entries = std::make_shared<std::vector<dict_item_pointer>>(volume > 1 ? volume : 1);
    dict.dict_name = m_str::str(dname);
    dict.key_dim = keydim;
    dict.val_dim = valdim;
    return dict;
}

void dict_ivec_ivec_set(dict_ivec_ivec& dict, std::span<const int32_t> key,
                        std::span<const int32_t> val) {
    if (hash_chains::refused(dict, "dict_ivec_ivec_set")) return;
    const int64_t hash = ivec_hash(key);
    if (dict_item* item = hash_chains::find(dict, hash, same_key(key))) {
        item->val.assign(val.begin(), val.end());
        return;
    }
    hash_chains::grow_if_loaded(dict, "dict_ivec_ivec_set");
    auto item = std::make_unique<dict_item>();
    item->key.assign(key.begin(), key.end());
    item->val.assign(val.begin(), val.end());
    item->hash = hash;
    hash_chains::add_front(dict, std::move(item));
}

std::vector<int32_t> dict_ivec_ivec_get(dict_ivec_ivec& dict, std::span<const int32_t> key,
                                        std::optional<int32_t> default_val) {
    const std::size_t val_dim = dict.val_dim > 0 ? static_cast<std::size_t>(dict.val_dim) : 0;
    if (hash_chains::refused(dict, "dict_ivec_ivec_get")) return std::vector<int32_t>(val_dim, default_val.value_or(0));
    if (const dict_item* item = hash_chains::find(dict, ivec_hash(key), same_key(key))) {
        return item->val;
    }
    if (default_val) return std::vector<int32_t>(val_dim, *default_val);
    std::vector<direct_line::item> line{"KEY ERROR: "};
    line.insert(line.end(), key.begin(), key.end());
    direct_line::write(line);
    termination::stop_with_text(
        "dict_ivec_ivec_get",
        "ERROR: key not in dict, check before use with the haskey function or provide default");
    return std::vector<int32_t>(val_dim, 0);
}

bool dict_ivec_ivec_haskey(dict_ivec_ivec& dict, std::span<const int32_t> key) {
    if (hash_chains::refused(dict, "dict_ivec_ivec_haskey")) return false;
    return hash_chains::find(dict, ivec_hash(key), same_key(key)) != nullptr;
}

void dict_ivec_ivec_del(dict_ivec_ivec& dict, std::span<const int32_t> key) {
    if (hash_chains::refused(dict, "dict_ivec_ivec_del")) return;
    hash_chains::remove(dict, ivec_hash(key), same_key(key));
}

int64_t dict_ivec_ivec_size(const dict_ivec_ivec& dict) { return dict.dict_size; }

void dict_ivec_ivec_items(dict_ivec_ivec& dict, std::vector<ivec_ivec_key_val>& ki_pairs) {
    if (hash_chains::refused(dict, "dict_ivec_ivec_items")) return;
    direct_line::write({dict.dict_size});
    ki_pairs.clear();
    ki_pairs.reserve(static_cast<std::size_t>(dict.dict_size));
    hash_chains::for_each_item(dict, [&ki_pairs](const dict_item& item) {
        ki_pairs.push_back({item.key, item.val});
    });
}

void dict_ivec_ivec_destroy(dict_ivec_ivec& dict) {
    hash_chains::destroy(dict);
}

}  // namespace kv_dict_ivec_ivec
