// Reading header-array files: the index of a whole file built in one pass when it is
// opened, the parsing of one header (old-style or new-style), the read of a subheader's
// values into the memory linked to it, and the copy of a header from one file to another.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "har/header_index_types.h"

namespace read_header_methods {

// Indexes the file on `unitnr` (a stream unit, at its start): any earlier index of the
// unit is dropped; every header is parsed and entered in file order.
void create_har_file_index(int32_t unitnr);

// Parses the header at the unit's position into `hindex` (a new record) and passes over
// its data; the unit is left at the next header, `at_end` true when there is none.
void parse_next_header(int32_t unitnr, const header_index_types::header_index_ref& hindex, bool& at_end);

// The subheaders of a new-style header, up to and including its END record.
void parse_header_v3(int32_t unitnr, header_index_types::header_index& hindex);

// Reads the subheader's values ("DATA" when absent) into the memory linked to it.
void read_header_data(int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader = std::nullopt);

// Appends a copy of the header's records to the output file and indexes it there.
void transfer_header(std::string_view header, int32_t inunit, int32_t outunit);

}  // namespace read_header_methods
