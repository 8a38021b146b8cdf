#include "base/kv_dict_str_int.h"

#include <string>

#include "base/direct_line.h"
#include "base/hash_chains.h"
#include "base/termination.h"

namespace kv_dict_str_int {
namespace {

// Equal length and characters without regard to letter case.
auto same_key(const m_str::str& key) {
    return [&key](const dict_item& item) { return item.key == key; };
}

}  // namespace

dict_item::~dict_item() { hash_chains::release_chain(next); }

dict_str_int create_dict(int32_t volume, std::string_view dname) {
    dict_str_int dict;
    // The bucket rule divides by the count, so there is always at least one bucket.
    dict.hash_entries = std::make_shared<std::vector<dict_item_pointer>>(volume > 1 ? volume : 1);
    dict.dict_name = m_str::str(dname);
    return dict;
}

void dict_str_int_set(dict_str_int& dict, const m_str::str& key, int32_t val) {
    if (hash_chains::refused(dict, "dict_str_int_set")) return;
    const int64_t hash = m_str::joaat_hash_str(key);
    if (dict_item* item = hash_chains::find(dict, hash, same_key(key))) {
        item->val = val;
        return;
    }
    hash_chains::grow_if_loaded(dict, "dict_str_int_set");
    auto item = std::make_unique<dict_item>();
    item->key = key;
    item->val = val;
    item->hash = hash;
    hash_chains::add_front(dict, std::move(item));
}

int32_t dict_str_int_get(dict_str_int& dict, const m_str::str& key,
                         std::optional<int32_t> default_val) {
    if (hash_chains::refused(dict, "dict_str_int_get")) return default_val.value_or(0);
    const int64_t hash = m_str::joaat_hash_str(key);
    if (const dict_item* item = hash_chains::find(dict, hash, same_key(key))) return item->val;
    if (default_val) return *default_val;
    direct_line::write({"KEY ERROR: ", key});
    termination::stop_with_text(
        "dict_str_int_get",
        "ERROR: key not in dict, check before use with the haskey function or provide default");
    return 0;
}

bool dict_str_int_haskey(dict_str_int& dict, const m_str::str& key) {
    if (hash_chains::refused(dict, "dict_str_int_haskey")) return false;
    return hash_chains::find(dict, m_str::joaat_hash_str(key), same_key(key)) != nullptr;
}

void dict_str_int_del(dict_str_int& dict, const m_str::str& key) {
    if (hash_chains::refused(dict, "dict_str_int_del")) return;
    hash_chains::remove(dict, m_str::joaat_hash_str(key), same_key(key));
}

int64_t dict_str_int_size(const dict_str_int& dict) { return dict.dict_size; }

void dict_str_int_items(dict_str_int& dict, std::vector<str_int_key_val>& ki_pairs) {
    if (hash_chains::refused(dict, "dict_str_int_items")) return;
    ki_pairs.clear();
    ki_pairs.reserve(static_cast<std::size_t>(dict.dict_size));
    hash_chains::for_each_item(dict, [&ki_pairs](const dict_item& item) {
        ki_pairs.push_back({item.key, item.val});
    });
}

void dict_str_int_destroy(dict_str_int& dict) {
    hash_chains::destroy(dict);
}

}  // namespace kv_dict_str_int
