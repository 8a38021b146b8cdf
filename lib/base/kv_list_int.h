// Growable list of 32-bit integers, positions counted from 1. A record holds references:
// copies share the slots, which are freed once the last copy is destroyed or gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/m_str.h"

namespace kv_list_int {

struct list_int {
    std::shared_ptr<std::vector<int32_t>> list_p;  // the slots; its size is the capacity
    int32_t list_size = -1;                          // -1: not initialised
    m_str::str list_name;
};

list_int create_list_int(int32_t volume = 20, std::string_view lname = "UKNOWN");
void list_int_append(list_int& list, int32_t val);
void list_int_insert(list_int& list, int32_t val, int32_t pos);
void list_int_delete(list_int& list, int32_t pos);
int32_t list_int_get(list_int& list, int32_t pos);
void list_int_set(list_int& list, int32_t val, int32_t pos);
int32_t list_int_top(list_int& list);
int32_t list_int_pop(list_int& list);
int32_t list_int_size(const list_int& list);
void list_int_clear(list_int& list);
void list_int_destroy(list_int& list);

}  // namespace kv_list_int
