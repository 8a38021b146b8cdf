/*
 * Keeps a growable list of pointers to texts owned by the caller, each pointer wrapped in a small
 * heap entry that a slot holds. Operations check that the record is initialised and that a given
 * position is in range before they touch a slot, since slot access itself checks nothing. Append
 * reuses an entry that a pop left behind, while insert and delete move whole entries between
 * slots. Growth goes through the local grow_if_full, which keeps list_vol level with the vector.
 */
#include "base/kv_list_ch32.h"

#include "base/list_slots.h"

namespace kv_list_ch32 {
namespace {

using list_slots::outside;
using list_slots::refused;
using list_slots::slot;

// The text an occupied position refers to (a slot emptied through a copy of the record
// refers to none).
std::string* text_at(list_ch32& list, int32_t pos) {
    const auto& entry = slot(list, pos);
    return entry ? entry->list_entry : nullptr;
}

// list_vol follows the capacity.
void grow_if_full(list_ch32& list) {
    list_slots::grow_if_full(list);
    list.list_vol = static_cast<int32_t>(list.list_p->size());
}

// Points the position's entry at val, making the entry when the slot has none.
void refer(list_ch32& list, int32_t pos, std::string* val) {
    auto& entry = slot(list, pos);
    if (!entry) entry = std::make_unique<list_ch32_p>();
    entry->list_entry = val;
}

}  // namespace

list_ch32 create_list_ch32(int32_t volume, std::string_view lname) {
    list_ch32 list = list_slots::created<list_ch32>(volume, lname);
    list.list_vol = static_cast<int32_t>(list.list_p->size());
    return list;
}

void list_ch32_append(list_ch32& list, std::string* val) {
    if (refused(list, "list_ch32_append")) return;
    // Growth comes before the size goes up because the new position may have no slot yet. Starting
    // from volume 0, successive appends take the capacity through 1, 2 and 4.
    grow_if_full(list);
    ++list.list_size;
    refer(list, list.list_size, val);  // an entry left behind by a pop is used again
}

void list_ch32_insert(list_ch32& list, std::string* val, int32_t pos) {
    if (refused(list, "list_ch32_insert")) return;
    if (outside(pos, 1, list.list_size + 1, "list_ch32_insert", "entry out of bounds")) return;
    // insert_at can grow the storage too, but it does not update list_vol. Growing here first
    // leaves it room, so its own check does nothing.
    grow_if_full(list);
    list_slots::insert_at(list, std::make_unique<list_ch32_p>(list_ch32_p{val}), pos);
}

void list_ch32_delete(list_ch32& list, int32_t pos) {
    if (refused(list, "list_ch32_delete")) return;
    if (outside(pos, 1, list.list_size, "list_ch32_delete", "entry out of bounds")) return;
    list_slots::erase_at(list, pos);
}

std::string* list_ch32_get(list_ch32& list, int32_t pos) {
    if (refused(list, "list_ch32_get")) return nullptr;
    if (outside(pos, 1, list.list_size, "list_ch32_get", "list_get out of bounds")) return nullptr;
    return text_at(list, pos);
}

void list_ch32_set(list_ch32& list, std::string* val, int32_t pos) {
    if (refused(list, "list_ch32_set")) return;
    if (outside(pos, 1, list.list_size, "list_ch32_set", "entry out of bounds")) return;
    refer(list, pos, val);
}

std::string* list_ch32_top(list_ch32& list) {
    if (refused(list, "list_ch32_top")) return nullptr;
    // The size lies in 1..size unless the list is empty, where 0 >= 1 fails.
    if (outside(list.list_size, 1, list.list_size, "list_ch32_top", "list out of bounds")) {
        return nullptr;
    }
    return text_at(list, list.list_size);
}

std::string* list_ch32_pop(list_ch32& list) {
    if (refused(list, "list_ch32_pop")) return nullptr;
    if (outside(list.list_size, 1, list.list_size, "list_ch32_pop", "list out of bounds")) {
        return nullptr;
    }
    std::string* val = text_at(list, list.list_size);
    --list.list_size;  // the entry stays for the next append
    return val;
}

int32_t list_ch32_size(const list_ch32& list) { return list.list_size; }

// Frees the entries at 1..list_size; entries that pops left beyond that range stay in their slots.
void list_ch32_clear(list_ch32& list) { list_slots::clear(list); }

void list_ch32_destroy(list_ch32& list) {
    if (!list_slots::release(list)) {
        list_slots::warn_not_in_use();
        return;
    }
    list.list_vol = 0;
}

}  // namespace kv_list_ch32
