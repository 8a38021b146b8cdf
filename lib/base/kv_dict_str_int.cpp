/*
 * Adapts the shared hash table of hash_chains to text keys with one integer as value. An operation
 * on a key passes on its joaat_hash_str hash and a comparison that settles equal hashes.
 */
#include "base/kv_dict_str_int.h"

#include "base/hash_chains.h"

namespace kv_dict_str_int {
namespace {

// Equal length and characters without regard to letter case.
auto same_key(const m_str::str& key) {
    // The key is held by reference and must outlive the predicate. Keys that compare equal must
    // also hash alike, or a search would look in the wrong chain.
    return [&key](const dict_item& item) { return item.key == key; };
}

}  // namespace

dict_str_int create_dict(int32_t volume, std::string_view dname) {
    dict_str_int dict;
    hash_chains::init(dict, volume, dname);
    return dict;
}

void dict_str_int_set(dict_str_int& dict, const m_str::str& key, int32_t val) {
    if (hash_chains::refused(dict, "dict_str_int_set")) return;
    const auto fill_key = [&key](dict_item& item) { item.key = key; };
    // Setting a key again overwrites its number.
    hash_chains::item_for(dict, m_str::joaat_hash_str(key), same_key(key), fill_key, "dict_str_int_set").val = val;
}

int32_t dict_str_int_get(dict_str_int& dict, const m_str::str& key,
                         std::optional<int32_t> default_val) {
    // A refused lookup without a default gives 0, which a caller cannot tell from a stored 0.
    if (hash_chains::refused(dict, "dict_str_int_get")) return default_val.value_or(0);
    const int64_t hash = m_str::joaat_hash_str(key);
    if (const dict_item* item = hash_chains::find(dict, hash, same_key(key))) return item->val;
    if (default_val) return *default_val;
    const direct_line::item line[] = {"KEY ERROR: ", key};
    // Does not return. callinfo_push avoids it by entering the name before asking for its id.
    hash_chains::key_error("dict_str_int_get", line);
}

bool dict_str_int_haskey(dict_str_int& dict, const m_str::str& key) {
    if (hash_chains::refused(dict, "dict_str_int_haskey")) return false;
    return hash_chains::find(dict, m_str::joaat_hash_str(key), same_key(key)) != nullptr;
}

void dict_str_int_del(dict_str_int& dict, const m_str::str& key) {
    if (hash_chains::refused(dict, "dict_str_int_del")) return;
    hash_chains::remove(dict, m_str::joaat_hash_str(key), same_key(key));
}

// callinfo_push takes this plus 1 as the next id. That numbering stays unique only while nothing
// is deleted: with ids 1 to 3, a deletion would make the next new name 3 again.
int64_t dict_str_int_size(const dict_str_int& dict) { return dict.dict_size; }

void dict_str_int_items(dict_str_int& dict, std::vector<str_int_key_val>& ki_pairs) {
    if (hash_chains::refused(dict, "dict_str_int_items")) return;
    hash_chains::collect_items(dict, ki_pairs);
}

void dict_str_int_destroy(dict_str_int& dict) {
    hash_chains::destroy(dict);
}

}  // namespace kv_dict_str_int
