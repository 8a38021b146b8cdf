/*
 * Keeps a growable list of texts held by value in the shared slots. A bad position in insert,
 * delete, get or set is reported with the list's name, the position and the size before the run is
 * stopped, whereas top and pop answer an empty list with an empty text. Storage, growth and
 * shifting come from list_slots, and joining builds one text from the entries in order.
 */
#include "base/kv_list_str.h"

#include <string>

#include "base/direct_line.h"
#include "base/list_slots.h"
#include "base/termination.h"

namespace kv_list_str {
namespace {

using list_slots::refused;
using list_slots::slot;

// Writes the direct line that names the list and the position; returns it.
std::string position_line(const list_str& list, std::string_view what, int32_t pos) {
    const std::string line = direct_line::render(
        {what, " List '", list.list_name, "' out of bounds at pos ", pos, " size=", list.list_size});
    direct_line::write_rendered(line);
    return line;
}

// The direct line, then the end of the run. The fatal-error exit carries the line's words
// so that the run does not end silently with status 0.
[[noreturn]] void position_stop(const list_str& list, std::string_view what, int32_t pos,
                                std::string_view caller) {
    const std::string line = position_line(list, what, pos);
    // The first character of the rendered line is dropped and "E-" put in front, so the exit text
    // has the same words as the line already written.
    termination::error_stop(caller, "E-" + line.substr(1), termination::internal_error);
}

bool within(const list_str& list, int32_t pos) { return pos >= 1 && pos <= list.list_size; }

}  // namespace

list_str create_list_str(int32_t volume, std::string_view lname) {
    return list_slots::created<list_str>(volume, lname);
}

void list_str_append(list_str& list, const m_str::str& val) {
    if (refused(list, "list_str_append")) return;
    // insert_at takes its own copy of the text before it grows the storage, so val may even refer
    // to a slot of this same list.
    list_slots::insert_at(list, val, list.list_size + 1);
}

void list_str_insert(list_str& list, const m_str::str& val, int32_t pos) {
    if (refused(list, "list_str_insert")) return;
    if (pos < 1 || pos > list.list_size + 1) {
        // position_stop does not return, so the insertion below is reached only with pos in
        // 1..list_size + 1.
        position_stop(list, "Insert", pos, "list_str_insert");
    }
    list_slots::insert_at(list, val, pos);
}

void list_str_delete(list_str& list, int32_t pos) {
    if (refused(list, "list_str_delete")) return;
    if (!within(list, pos)) {
        position_stop(list, "Delete", pos, "list_str_delete");
    }
    list_slots::erase_at(list, pos);
}

m_str::str list_str_get(list_str& list, int32_t pos) {
    if (refused(list, "list_str_get")) return m_str::str("");
    if (!within(list, pos)) {
        position_stop(list, "Get", pos, "list_str_get");
    }
    return slot(list, pos);
}

void list_str_set(list_str& list, const m_str::str& val, int32_t pos) {
    if (refused(list, "list_str_set")) return;
    if (!within(list, pos)) {
        position_line(list, "Set", pos);
        termination::stop_with_text("list_str_set", "entry out of bounds");
    }
    slot(list, pos) = val;
}

m_str::str list_str_top(list_str& list) {
    if (refused(list, "list_str_top")) return m_str::str("");
    if (list.list_size == 0) return m_str::str("");
    return slot(list, list.list_size);
}

m_str::str list_str_pop(list_str& list) {
    if (refused(list, "list_str_pop")) return m_str::str("");
    if (list.list_size == 0) return m_str::str("");
    m_str::str val = std::move(slot(list, list.list_size));
    // The text was moved out, so the slot gets a fresh one instead of keeping whatever the move
    // left there.
    slot(list, list.list_size) = m_str::str();
    --list.list_size;
    return val;
}

int32_t list_str_size(const list_str& list) { return list.list_size; }

void list_str_clear(list_str& list) { list_slots::clear(list); }

void list_str_destroy(list_str& list) { list_slots::release(list); }  // a second destroy is silent

m_str::str join_list_str(list_str& list, char separator) {
    if (list.list_size == 0) return m_str::str("");
    // A list that is not initialised has size -1 and passes the test for 0; the check inside
    // list_str_get catches it here. The loop can then read slots directly, as 2..list_size is in
    // range. With ',' the entries a, b give "a,b", and a single entry gets no separator.
    std::string joined = list_str_get(list, 1).chars();
    for (int32_t pos = 2; pos <= list.list_size; ++pos) {
        joined += separator;
        joined += slot(list, pos).chars();
    }
    return m_str::str(joined);
}

}  // namespace kv_list_str
