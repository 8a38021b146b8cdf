// Small look-ups in the model tables that the READ and WRITE services share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rwd_tables {

// Argument i (from 1) of coefficient csno / variable vcno.
int32_t cs_argument_set(int32_t csno, int32_t i);
int32_t vc_argument_set(int32_t vcno, int32_t i);

// Name of the k-th element (from 1) of set setno in the element store.
std::string element_name(int32_t setno, int64_t k);

// Equal without regard to case or trailing blanks.
bool same_name(std::string_view a, std::string_view b);

}  // namespace rwd_tables
