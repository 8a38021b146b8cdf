/*
 * Keeps a growable list of integers stored directly in the shared slots. Operations that touch a
 * slot first check the record, then the position where one is given or implied, and leave growth
 * and shifting to list_slots. Slots given up by delete, pop or clear are set back to 0.
 */
#include "base/kv_list_int.h"

#include "base/list_slots.h"

namespace kv_list_int {
namespace {

using list_slots::outside;
using list_slots::refused;
using list_slots::slot;

}  // namespace

list_int create_list_int(int32_t volume, std::string_view lname) {
    return list_slots::created<list_int>(volume, lname);
}

void list_int_append(list_int& list, int32_t val) {
    if (refused(list, "list_int_append")) return;
    // Position list_size + 1 leaves nothing to shift, so the value is just stored; a full list of
    // 20 slots grows to 40 first.
    list_slots::insert_at(list, val, list.list_size + 1);
}

void list_int_insert(list_int& list, int32_t val, int32_t pos) {
    if (refused(list, "list_int_insert")) return;
    if (outside(pos, 1, list.list_size + 1, "list_int_insert", "entry out of bounds")) return;
    list_slots::insert_at(list, val, pos);
}

void list_int_delete(list_int& list, int32_t pos) {
    if (refused(list, "list_int_delete")) return;
    if (outside(pos, 1, list.list_size, "list_int_delete", "entry out of bounds")) return;
    // Deleting position 2 of 5, 7, 9 moves 9 down, zeroes the third slot and leaves size 2.
    list_slots::erase_at(list, pos);
}

int32_t list_int_get(list_int& list, int32_t pos) {
    if (refused(list, "list_int_get")) return 0;
    if (outside(pos, 1, list.list_size, "list_int_get", "list_get out of bounds")) return 0;
    return slot(list, pos);
}

void list_int_set(list_int& list, int32_t val, int32_t pos) {
    if (refused(list, "list_int_set")) return;
    if (outside(pos, 1, list.list_size, "list_int_set", "entry out of bounds")) return;
    slot(list, pos) = val;
}

int32_t list_int_top(list_int& list) {
    if (refused(list, "list_int_top")) return 0;
    if (outside(list.list_size, 1, list.list_size, "list_int_top", "list out of bounds")) return 0;
    return slot(list, list.list_size);
}

int32_t list_int_pop(list_int& list) {
    if (refused(list, "list_int_pop")) return 0;
    // Only an empty list fails this test, since its size 0 is below the lower bound 1.
    if (outside(list.list_size, 1, list.list_size, "list_int_pop", "list out of bounds")) return 0;
    const int32_t val = slot(list, list.list_size);
    slot(list, list.list_size) = 0;
    --list.list_size;
    return val;
}

int32_t list_int_size(const list_int& list) { return list.list_size; }

void list_int_clear(list_int& list) { list_slots::clear(list); }

void list_int_destroy(list_int& list) {
    if (!list_slots::release(list)) list_slots::warn_not_in_use();
}

}  // namespace kv_list_int
