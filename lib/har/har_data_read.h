// Reading one subheader's values into the memory linked to it, by the pair of the type
// on file and the memory type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "har/header_info_types.h"

namespace har_data_read {

// Old-style data records (the unit at the first of them).
void read_data_v1(int32_t unitnr, header_info_types::header_info& hinfo, int64_t& max_rec_len);
// New-style data blocks (the unit at the first of them).
void read_data_v3(int32_t unitnr, header_info_types::header_info& hinfo);

// "   Can not read <file type> into array of type <memory type>", then the end of the run.
[[noreturn]] void print_appropriate_error(std::string_view caller, char memory_type,
                                          std::optional<char> file_type = std::nullopt,
                                          std::optional<std::string_view> v1_code = std::nullopt);

// The 16-character name of a type letter.
std::string char_to_data_str(char letter);

}  // namespace har_data_read
