// The dictionary from a text key (compared without regard to letter case) to a shared
// record, of which the header-array index is built: a chained hash table that can also
// keep its items in insertion order, and that is itself shared through counted holders.
// The three members (subheaders of a header, headers of a file, files by unit) are this
// template with their value holder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/hash_chains.h"
#include "base/m_str.h"
#include "har/counted_ref.h"

namespace har {

template <class V>
struct dict_item {
    m_str::str key;  // as first stored
    V val;           // the dictionary's own holding of the value
    int64_t hash = 0;
    dict_item* ord_prev = nullptr;
    dict_item* ord_next = nullptr;
    std::unique_ptr<dict_item> next;  // next item of the same bucket
    dict_item() = default;
    dict_item(const dict_item&) = delete;
    dict_item& operator=(const dict_item&) = delete;
    ~dict_item() { hash_chains::release_chain(next); }
};

template <class V>
struct dict_item_pointer {
    std::unique_ptr<dict_item<V>> item_entry;
};

template <class V>
struct key_val {
    m_str::str key;
    V val;
};

template <class V>
class str_dict {
public:
    using item = dict_item<V>;

    int32_t ref_count = 1;
    bool ordereddict = false;
    std::shared_ptr<std::vector<dict_item_pointer<V>>> hash_entries;  // null: not initialised
    int32_t dict_size = 0;
    m_str::str dict_name;
    item* ord_first = nullptr;
    item* ord_last = nullptr;

    // Stores `val` under `key`: a present key keeps its text, bucket place and order and
    // gets the new value; a new key goes to the front of its bucket (and the end of the
    // order), after the table has grown if it was loaded above two thirds.
    void set(const m_str::str& key, const V& val, std::optional<int64_t> hash = std::nullopt) {
        if (hash_chains::refused(*this, "dict_set")) return;
        const int64_t h = hash.value_or(m_str::joaat_hash_str(key));
        if (item* found = hash_chains::find(*this, h, same_key(key))) {
            found->val = val;
            return;
        }
        hash_chains::grow_if_loaded(*this, "dict_set");
        auto fresh = std::make_unique<item>();
        fresh->key = key;
        fresh->val = val;
        fresh->hash = h;
        item* added = fresh.get();
        hash_chains::add_front(*this, std::move(fresh));
        if (!ordereddict) return;
        added->ord_prev = ord_last;
        if (ord_last != nullptr) {
            ord_last->ord_next = added;
        } else {
            ord_first = added;
        }
        ord_last = added;
    }

    // `val` receives the stored value, or refers to nothing when the key is missing.
    void get(const m_str::str& key, V& val, std::optional<int64_t> hash = std::nullopt) {
        if (hash_chains::refused(*this, "dict_get")) return;
        item* found = hash_chains::find(*this, hash.value_or(m_str::joaat_hash_str(key)), same_key(key));
        val = found != nullptr ? found->val : V();
    }

    bool haskey(const m_str::str& key, std::optional<int64_t> hash = std::nullopt) {
        if (hash_chains::refused(*this, "dict_haskey")) return false;
        return hash_chains::find(*this, hash.value_or(m_str::joaat_hash_str(key)), same_key(key)) != nullptr;
    }

    // Removes the key's item, if any, releasing its value.
    void del(const m_str::str& key) {
        if (hash_chains::refused(*this, "dict_del")) return;
        const int64_t h = m_str::joaat_hash_str(key);
        item* found = hash_chains::find(*this, h, same_key(key));
        if (found == nullptr) return;
        if (ordereddict) unlink_order(*found);
        hash_chains::remove(*this, h, same_key(key));
    }

    int32_t size() const { return dict_size; }

    // Copies of the keys: insertion order when ordered, else bucket by bucket.
    void keys(std::vector<m_str::str>& out) {
        if (hash_chains::refused(*this, "dict_keys")) return;
        out.clear();
        out.reserve(static_cast<std::size_t>(dict_size));
        visit([&out](const item& i) { out.push_back(i.key); });
    }

    // Key copies and further holdings of the values, in the order of keys().
    void items(std::vector<key_val<V>>& out) {
        if (hash_chains::refused(*this, "dict_items")) return;
        out.clear();
        out.reserve(static_cast<std::size_t>(dict_size));
        visit([&out](const item& i) { out.push_back({i.key, i.val}); });
    }

    // Sets every item of `other`, taken bucket by bucket, with its stored hash.
    void extend(str_dict& other) {
        if (hash_chains::refused(*this, "dict_extend") || hash_chains::refused(other, "dict_extend")) return;
        std::vector<key_val<V>> pairs;
        std::vector<int64_t> hashes;
        hash_chains::for_each_item(other, [&](const item& i) {
            pairs.push_back({i.key, i.val});
            hashes.push_back(i.hash);
        });
        for (std::size_t k = 0; k < pairs.size(); ++k) set(pairs[k].key, pairs[k].val, hashes[k]);
    }

    // Removes every item; the buckets and the name stay.
    void clear() {
        if (!hash_entries) {
            report_missing();
            return;
        }
        for (auto& bucket : *hash_entries) hash_chains::release_chain(bucket.item_entry);
        dict_size = 0;
        ord_first = nullptr;
        ord_last = nullptr;
    }

    // For a dictionary without buckets: the "Check the code" line, nothing else.
    void report_missing() { hash_chains::destroy(*this); }

private:
    static auto same_key(const m_str::str& key) {
        return [&key](const item& i) { return i.key == key; };
    }

    template <class Visit>
    void visit(Visit f) const {
        if (ordereddict) {
            for (const item* i = ord_first; i != nullptr; i = i->ord_next) f(*i);
        } else {
            hash_chains::for_each_item(*this, f);
        }
    }

    void unlink_order(item& i) {
        (i.ord_prev != nullptr ? i.ord_prev->ord_next : ord_first) = i.ord_next;
        (i.ord_next != nullptr ? i.ord_next->ord_prev : ord_last) = i.ord_prev;
    }
};

template <class V>
using dict_ref = counted_ref<str_dict<V>>;

// A new dictionary in `dict` (what it held is given up first): `volume` buckets (25 when
// absent, at least 1), the name `dname` ("UNKNOWN"), insertion order kept when `ordered`.
template <class V>
void dict_init(dict_ref<V>& dict, std::optional<int32_t> volume = std::nullopt,
               std::optional<std::string_view> dname = std::nullopt, bool ordered = false) {
    auto* d = new str_dict<V>;
    const int32_t buckets = volume.value_or(25);
    d->hash_entries = std::make_shared<std::vector<dict_item_pointer<V>>>(buckets > 1 ? buckets : 1);
    d->dict_name = m_str::str(dname.value_or("UNKNOWN"));
    d->ordereddict = ordered;
    dict = dict_ref<V>::adopt(d);
}

// Releases every value, the buckets and the name; the record itself stays with its holders.
template <class V>
void dict_destroy(str_dict<V>& dict) {
    if (!dict.hash_entries) {
        dict.report_missing();
        return;
    }
    dict.clear();
    hash_chains::destroy(dict);
}

}  // namespace har
