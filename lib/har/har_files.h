// The header index of open header-array files (unit -> headers) and the per-unit flag
// that marks a header-array file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace har_files {

// True when the header-array file on `unitnr` holds `header` (and `subheader` when given);
// `headerpos` receives its position, 0 when absent. A unit without an index is an
// internal error.
bool file_has_header(int32_t unitnr, std::string_view header,
                     std::optional<std::string_view> subheader = std::nullopt,
                     int64_t* headerpos = nullptr);

// Drops the unit's index if it has one.
void remove_har_file_index(int32_t unitnr);

}  // namespace har_files

namespace kvbas1_procedures {

// Sets or reads the header-array flag of a unit that the pool has handed out; any other
// unit is an internal error ("E-Unit not allocated").
void setkvishafile(int32_t unitnumber, bool ishafile, std::string& errmes);
void getkvishafile(int32_t unitnumber, bool& ishafile, std::string& errmes);

}  // namespace kvbas1_procedures
