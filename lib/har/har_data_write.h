// Writing one registered header at the end of its file, in the old-style layout (type
// codes 1C, 2I, 2R, RE, RL) or the new-style one (keyed subheaders), as the header's
// version says.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "har/header_info_types.h"

namespace har_data_write {

// Appends the header (registered through create_header_methods) to the file on `unitnr`;
// `forced_hversion` (1 or 3) sets its layout first.
void write_header_to_file(int32_t unitnr, std::string_view header, std::optional<int32_t> forced_hversion = std::nullopt);

// Records where the subheader's data go (the unit's position) and with which dimensions.
void set_hinfo_data_onfile(int32_t unitnr, header_info_types::header_info& hinfo);

}  // namespace har_data_write
