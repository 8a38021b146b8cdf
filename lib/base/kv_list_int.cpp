#include "base/kv_list_int.h"

#include "base/direct_line.h"
#include "base/list_slots.h"
#include "base/termination.h"

namespace kv_list_int {
namespace {

bool refused(const list_int& list, std::string_view caller) {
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

int32_t& slot(list_int& list, int32_t pos) { return (*list.list_p)[pos - 1]; }

}  // namespace

list_int create_list_int(int32_t volume, std::string_view lname) {
    list_int list;
    list.list_p = std::make_shared<std::vector<int32_t>>(volume > 0 ? volume : 0);
    list.list_size = 0;
    list.list_name = m_str::str(lname);
    return list;
}

void list_int_append(list_int& list, int32_t val) {
    if (refused(list, "list_int_append")) return;
    list_slots::grow_if_full(*list.list_p, list.list_size);
    ++list.list_size;
    slot(list, list.list_size) = val;
}

void list_int_insert(list_int& list, int32_t val, int32_t pos) {
    if (refused(list, "list_int_insert")) return;
    if (outside(pos, 1, list.list_size + 1, "list_int_insert", "entry out of bounds")) return;
    list_slots::grow_if_full(*list.list_p, list.list_size);
    list_slots::open_gap(*list.list_p, list.list_size, pos);
    slot(list, pos) = val;
    ++list.list_size;
}

void list_int_delete(list_int& list, int32_t pos) {
    if (refused(list, "list_int_delete")) return;
    if (outside(pos, 1, list.list_size, "list_int_delete", "entry out of bounds")) return;
    list_slots::close_gap(*list.list_p, list.list_size, pos);
    --list.list_size;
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
    if (outside(list.list_size, 1, list.list_size, "list_int_pop", "list out of bounds")) return 0;
    const int32_t val = slot(list, list.list_size);
    slot(list, list.list_size) = 0;
    --list.list_size;
    return val;
}

int32_t list_int_size(const list_int& list) { return list.list_size; }

void list_int_clear(list_int& list) {
    if (!list.list_p || list.list_size < 0) return;
    std::fill_n(list.list_p->begin(), list.list_size, 0);
    list.list_size = 0;
}

void list_int_destroy(list_int& list) {
    if (!list.list_p) {
        direct_line::write({"WARNING: list is not in use check code for destructor "});
        return;
    }
    list.list_p.reset();
    list.list_size = -1;
    m_str::str_destroy(list.list_name);
}

}  // namespace kv_list_int
