// Chained hash dictionary from a vector of key_dim integers to a vector of val_dim
// integers. A record holds references: copies share the buckets and items, which are
// freed once the last copy is destroyed or gone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/hash_chain_records.h"

namespace kv_dict_ivec_ivec {

using dict_item = hash_chains::item<std::vector<int32_t>, std::vector<int32_t>>;
using dict_item_pointer = hash_chains::bucket<dict_item>;

struct dict_ivec_ivec : hash_chains::table<dict_item> {
    int32_t key_dim = 0;
    int32_t val_dim = 0;
};

struct ivec_ivec_key_val {
    std::vector<int32_t> key;
    std::vector<int32_t> val;
};

// One-at-a-time hash over whole 32-bit integers; 0 for an empty key.
int64_t ivec_hash(std::span<const int32_t> key);

dict_ivec_ivec create_dict(int32_t keydim, int32_t valdim, int32_t volume = 25,
                           std::string_view dname = "UNKNOWN");
void dict_ivec_ivec_set(dict_ivec_ivec& dict, std::span<const int32_t> key,
                        std::span<const int32_t> val);
std::vector<int32_t> dict_ivec_ivec_get(dict_ivec_ivec& dict, std::span<const int32_t> key,
                                        std::optional<int32_t> default_val = std::nullopt);
bool dict_ivec_ivec_haskey(dict_ivec_ivec& dict, std::span<const int32_t> key);
void dict_ivec_ivec_del(dict_ivec_ivec& dict, std::span<const int32_t> key);
int64_t dict_ivec_ivec_size(const dict_ivec_ivec& dict);
void dict_ivec_ivec_items(dict_ivec_ivec& dict, std::vector<ivec_ivec_key_val>& ki_pairs);
void dict_ivec_ivec_destroy(dict_ivec_ivec& dict);

}  // namespace kv_dict_ivec_ivec
