// Chained hash dictionary from a text key, compared without regard to letter case, to a
// 32-bit integer. A record holds references: copies share the buckets and items, which
// are freed once the last copy is destroyed or gone.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/hash_chain_records.h"
#include "base/m_str.h"

namespace kv_dict_str_int {

using dict_item = hash_chains::item<m_str::str, int32_t>;
using dict_item_pointer = hash_chains::bucket<dict_item>;

struct dict_str_int : hash_chains::table<dict_item> {};

struct str_int_key_val {
    m_str::str key;
    int32_t val = 0;
};

dict_str_int create_dict(int32_t volume = 25, std::string_view dname = "UNKNOWN");
void dict_str_int_set(dict_str_int& dict, const m_str::str& key, int32_t val);
int32_t dict_str_int_get(dict_str_int& dict, const m_str::str& key,
                         std::optional<int32_t> default_val = std::nullopt);
bool dict_str_int_haskey(dict_str_int& dict, const m_str::str& key);
void dict_str_int_del(dict_str_int& dict, const m_str::str& key);
int64_t dict_str_int_size(const dict_str_int& dict);
void dict_str_int_items(dict_str_int& dict, std::vector<str_int_key_val>& ki_pairs);
void dict_str_int_destroy(dict_str_int& dict);

}  // namespace kv_dict_str_int
