// Slot moves shared by the growable lists. Slots are 0-based inside; positions 1-based.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace list_slots {

// A full list doubles its storage (an empty storage gets one slot). Slots keep their
// positions; the shared vector is enlarged in place so that every copy of the record
// still sees the same storage.
template <class Slot>
bool grow_if_full(std::vector<Slot>& slots, int32_t list_size) {
    if (static_cast<std::size_t>(list_size) < slots.size()) return false;
    slots.resize(std::max<std::size_t>(2 * static_cast<std::size_t>(list_size), 1));
    return true;
}

// Moves positions pos..list_size one up, leaving slot pos to be filled.
template <class Slot>
void open_gap(std::vector<Slot>& slots, int32_t list_size, int32_t pos) {
    std::move_backward(slots.begin() + (pos - 1), slots.begin() + list_size,
                       slots.begin() + list_size + 1);
}

// Moves positions pos+1..list_size one down over pos and empties the old last slot.
template <class Slot>
void close_gap(std::vector<Slot>& slots, int32_t list_size, int32_t pos) {
    std::move(slots.begin() + pos, slots.begin() + list_size, slots.begin() + (pos - 1));
    slots[list_size - 1] = Slot();
}

}  // namespace list_slots
