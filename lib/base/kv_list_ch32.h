// Growable list of references to 32-character texts that the caller owns and keeps
// alive; the texts are never copied. Positions count from 1. A record holds references:
// copies share the slots, which are freed once the last copy is destroyed or gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/m_str.h"

namespace kv_list_ch32 {

// An entry stays in its slot after a pop, and the next append at that position reuses it.
struct list_ch32_p {
    std::string* list_entry = nullptr;
};

struct list_ch32 {
    std::shared_ptr<std::vector<std::unique_ptr<list_ch32_p>>> list_p;  // empty slot: null
    int32_t list_size = -1;                                              // -1: not initialised
    int32_t list_vol = 0;                                                // capacity
    m_str::str list_name;
};

list_ch32 create_list_ch32(int32_t volume = 20, std::string_view lname = "UKNOWN");
void list_ch32_append(list_ch32& list, std::string* val);
void list_ch32_insert(list_ch32& list, std::string* val, int32_t pos);
void list_ch32_delete(list_ch32& list, int32_t pos);
std::string* list_ch32_get(list_ch32& list, int32_t pos);
void list_ch32_set(list_ch32& list, std::string* val, int32_t pos);
std::string* list_ch32_top(list_ch32& list);
std::string* list_ch32_pop(list_ch32& list);
int32_t list_ch32_size(const list_ch32& list);
void list_ch32_clear(list_ch32& list);
void list_ch32_destroy(list_ch32& list);

}  // namespace kv_list_ch32
