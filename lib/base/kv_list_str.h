// Growable list of texts, positions counted from 1. A record holds references: copies
// share the slots and items, which are freed once the last copy is destroyed or gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/m_str.h"

namespace kv_list_str {

struct list_str {
    std::shared_ptr<std::vector<m_str::str>> list_p;  // the slots; its size is the capacity
    int32_t list_size = -1;                             // -1: not initialised
    m_str::str list_name;
};

list_str create_list_str(int32_t volume = 20, std::string_view lname = "UKNOWN");
void list_str_append(list_str& list, const m_str::str& val);
void list_str_insert(list_str& list, const m_str::str& val, int32_t pos);
void list_str_delete(list_str& list, int32_t pos);
m_str::str list_str_get(list_str& list, int32_t pos);
void list_str_set(list_str& list, const m_str::str& val, int32_t pos);
m_str::str list_str_top(list_str& list);  // empty text for an empty list
m_str::str list_str_pop(list_str& list);  // empty text for an empty list
int32_t list_str_size(const list_str& list);
void list_str_clear(list_str& list);
void list_str_destroy(list_str& list);
m_str::str join_list_str(list_str& list, char separator);

}  // namespace kv_list_str
