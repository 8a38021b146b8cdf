#include "base/kv_list_ch32.h"

#include "base/direct_line.h"
#include "base/list_slots.h"
#include "base/termination.h"

namespace kv_list_ch32 {
namespace {

bool refused(const list_ch32& list, std::string_view caller) {
    if (list.list_p && list.list_size >= 0) return false;
    termination::stop_with_text(caller, "list is not initialized");
    return true;
}

// Stops with text unless pos lies in first..last.
bool outside(int32_t pos, int32_t first, int32_t last, std::string_view caller,
             std::string_view text) {
    if (pos >= first && pos <= last) return false;
    termination::stop_with_text(caller, text);
    return true;
}

std::unique_ptr<list_ch32_p>& slot(list_ch32& list, int32_t pos) { return (*list.list_p)[pos - 1]; }

// The text an occupied position refers to (a slot emptied through a copy of the record
// refers to none).
std::string* text_at(list_ch32& list, int32_t pos) {
    const auto& entry = slot(list, pos);
    return entry ? entry->list_entry : nullptr;
}

void grow_if_full(list_ch32& list) {
    if (list_slots::grow_if_full(*list.list_p, list.list_size)) {
        list.list_vol = static_cast<int32_t>(list.list_p->size());
    }
}

}  // namespace

list_ch32 create_list_ch32(int32_t volume, std::string_view lname) {
    list_ch32 list;
    list.list_vol = volume > 0 ? volume : 0;
    list.list_p = std::make_shared<std::vector<std::unique_ptr<list_ch32_p>>>(list.list_vol);
    list.list_size = 0;
    list.list_name = m_str::str(lname);
    return list;
}

void list_ch32_append(list_ch32& list, std::string* val) {
    if (refused(list, "list_ch32_append")) return;
    grow_if_full(list);
    ++list.list_size;
    // An entry left behind by a pop is used again.
    auto& entry = slot(list, list.list_size);
    if (!entry) entry = std::make_unique<list_ch32_p>();
    entry->list_entry = val;
}

void list_ch32_insert(list_ch32& list, std::string* val, int32_t pos) {
    if (refused(list, "list_ch32_insert")) return;
    if (outside(pos, 1, list.list_size + 1, "list_ch32_insert", "entry out of bounds")) return;
    grow_if_full(list);
    list_slots::open_gap(*list.list_p, list.list_size, pos);
    slot(list, pos) = std::make_unique<list_ch32_p>(list_ch32_p{val});
    ++list.list_size;
}

void list_ch32_delete(list_ch32& list, int32_t pos) {
    if (refused(list, "list_ch32_delete")) return;
    if (outside(pos, 1, list.list_size, "list_ch32_delete", "entry out of bounds")) return;
    slot(list, pos).reset();
    list_slots::close_gap(*list.list_p, list.list_size, pos);
    --list.list_size;
}

std::string* list_ch32_get(list_ch32& list, int32_t pos) {
    if (refused(list, "list_ch32_get")) return nullptr;
    if (outside(pos, 1, list.list_size, "list_ch32_get", "list_get out of bounds")) return nullptr;
    return text_at(list, pos);
}

void list_ch32_set(list_ch32& list, std::string* val, int32_t pos) {
    if (refused(list, "list_ch32_set")) return;
    if (outside(pos, 1, list.list_size, "list_ch32_set", "entry out of bounds")) return;
    auto& entry = slot(list, pos);
    if (!entry) entry = std::make_unique<list_ch32_p>();
    entry->list_entry = val;
}

std::string* list_ch32_top(list_ch32& list) {
    if (refused(list, "list_ch32_top")) return nullptr;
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

void list_ch32_clear(list_ch32& list) {
    if (!list.list_p || list.list_size < 0) return;
    for (int32_t pos = 1; pos <= list.list_size; ++pos) slot(list, pos).reset();
    list.list_size = 0;
}

void list_ch32_destroy(list_ch32& list) {
    if (!list.list_p) {
        direct_line::write({"WARNING: list is not in use check code for destructor "});
        return;
    }
    list.list_p.reset();
    list.list_size = -1;
    list.list_vol = 0;
    m_str::str_destroy(list.list_name);
}

}  // namespace kv_list_ch32
