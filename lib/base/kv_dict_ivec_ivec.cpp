/*
 * Adapts the shared hash table of hash_chains to keys and values that are vectors of integers. An
 * operation on a key hashes it with ivec_hash and passes the hash on together with a comparison,
 * which tells apart different keys with equal hashes. Access to the items first asks
 * hash_chains::refused, and a refusal ends the call with a neutral result.
 */
#include "base/kv_dict_ivec_ivec.h"

#include <algorithm>

#include "base/hash_chains.h"

namespace kv_dict_ivec_ivec {
namespace {

// The predicate keeps a view, not a copy, so the key must outlive it. Lengths count too: {1, 2}
// and {1, 2, 0} are different keys.
auto same_key(std::span<const int32_t> key) {
    return [key](const dict_item& item) { return std::ranges::equal(item.key, key); };
}

}  // namespace

int64_t ivec_hash(std::span<const int32_t> key) {
    if (key.empty()) return 0;
    // Unsigned arithmetic makes overflow and negative key parts wrap in a defined way. The result,
    // widened to 64 bits, is never negative.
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
    hash_chains::init(dict, volume, dname);
    dict.key_dim = keydim;
    dict.val_dim = valdim;
    return dict;
}

void dict_ivec_ivec_set(dict_ivec_ivec& dict, std::span<const int32_t> key,
                        std::span<const int32_t> val) {
    if (hash_chains::refused(dict, "dict_ivec_ivec_set")) return;
    const auto fill_key = [key](dict_item& item) { item.key.assign(key.begin(), key.end()); };
    // The value is replaced as a whole, whatever length the former one had.
    hash_chains::item_for(dict, ivec_hash(key), same_key(key), fill_key, "dict_ivec_ivec_set")
        .val.assign(val.begin(), val.end());
}

std::vector<int32_t> dict_ivec_ivec_get(dict_ivec_ivec& dict, std::span<const int32_t> key,
                                        std::optional<int32_t> default_val) {
    // A negative val_dim counts as 0, because converting it directly would ask for an enormous
    // vector.
    const std::size_t val_dim = dict.val_dim > 0 ? static_cast<std::size_t>(dict.val_dim) : 0;
    if (hash_chains::refused(dict, "dict_ivec_ivec_get")) return std::vector<int32_t>(val_dim, default_val.value_or(0));
    if (const dict_item* item = hash_chains::find(dict, ivec_hash(key), same_key(key))) {
        return item->val;
    }
    // The default fills the whole value: 0 with a val_dim of 4 gives {0, 0, 0, 0}.
    if (default_val) return std::vector<int32_t>(val_dim, *default_val);
    std::vector<direct_line::item> line{"KEY ERROR: "};
    line.insert(line.end(), key.begin(), key.end());
    // Control does not come back from here, so a caller unsure of its key should give a default or
    // ask haskey first.
    hash_chains::key_error("dict_ivec_ivec_get", line);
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
    // Writes the number of entries as a side effect, before they are collected.
    direct_line::write({dict.dict_size});
    hash_chains::collect_items(dict, ki_pairs);
}

void dict_ivec_ivec_destroy(dict_ivec_ivec& dict) {
    hash_chains::destroy(dict);
}

}  // namespace kv_dict_ivec_ivec
