// Storage, checks and slot moves shared by the growable lists. A list record has list_p
// (a shared vector of slots whose size is the capacity), list_size (-1: not initialised)
// and list_name. Slots are 0-based inside; positions 1-based.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "base/direct_line.h"
#include "base/m_str.h"
#include "base/termination.h"

namespace list_slots {

// A new list with room for volume slots (none for a volume below 1).
template <class List>
List created(int32_t volume, std::string_view lname) {
    using slots = typename decltype(List::list_p)::element_type;
    List list;
    list.list_p = std::make_shared<slots>(volume > 0 ? volume : 0);
    list.list_size = 0;
    list.list_name = m_str::str(lname);
    return list;
}

// Stops unless the list was created and not destroyed.
template <class List>
bool refused(const List& list, std::string_view caller) {
    if (list.list_p && list.list_size >= 0) return false;
    termination::stop_with_text(caller, "list is not initialized");
    return true;
}

// Stops with text unless pos lies in first..last.
inline bool outside(int32_t pos, int32_t first, int32_t last, std::string_view caller, std::string_view text) {
    if (pos >= first && pos <= last) return false;
    termination::stop_with_text(caller, text);
    return true;
}

template <class List>
auto& slot(List& list, int32_t pos) {
    return (*list.list_p)[pos - 1];
}

// A full list doubles its storage (an empty storage gets one slot). Slots keep their
// positions; the shared vector is enlarged in place so that every copy of the record
// still sees the same storage.
template <class List>
void grow_if_full(List& list) {
    auto& slots = *list.list_p;
    if (static_cast<std::size_t>(list.list_size) < slots.size()) return;
    slots.resize(std::max<std::size_t>(2 * static_cast<std::size_t>(list.list_size), 1));
}

// Puts value at pos (1..list_size+1), moving the later positions up; a full list grows
// first.
template <class List, class Slot>
void insert_at(List& list, Slot value, int32_t pos) {
    grow_if_full(list);
    auto& slots = *list.list_p;
    std::move_backward(slots.begin() + (pos - 1), slots.begin() + list.list_size,
                       slots.begin() + list.list_size + 1);
    slots[pos - 1] = std::move(value);
    ++list.list_size;
}

// Removes position pos (1..list_size), moving the later positions down and emptying the
// old last slot.
template <class List>
void erase_at(List& list, int32_t pos) {
    using slot_type = typename decltype(List::list_p)::element_type::value_type;
    auto& slots = *list.list_p;
    std::move(slots.begin() + pos, slots.begin() + list.list_size, slots.begin() + (pos - 1));
    slots[list.list_size - 1] = slot_type();
    --list.list_size;
}

// Empties the occupied slots and keeps the storage; a list that is not initialised is left.
template <class List>
void clear(List& list) {
    using slot_type = typename decltype(List::list_p)::element_type::value_type;
    if (!list.list_p || list.list_size < 0) return;
    for (int32_t pos = 1; pos <= list.list_size; ++pos) slot(list, pos) = slot_type();
    list.list_size = 0;
}

// Gives up the storage and the name: the list is no longer initialised. A list without
// storage gives false and is left.
template <class List>
bool release(List& list) {
    if (!list.list_p) return false;
    list.list_p.reset();
    list.list_size = -1;
    m_str::str_destroy(list.list_name);
    return true;
}

// The warning of a list destroyed while not in use.
inline void warn_not_in_use() {
    direct_line::write({"WARNING: list is not in use check code for destructor "});
}

}  // namespace list_slots
